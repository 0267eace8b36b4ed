// The tool's command model: every subcommand describes its arguments, options, examples
// and action here, without the command-line library. main() turns the model into the
// parser (cli_parse.cc, the one file that sees the parser library), prints help from it,
// and generates the shell completions and the man page from it, so all of them agree.
#ifndef KTVU_TOOLS_KTVU_COMMAND_H_
#define KTVU_TOOLS_KTVU_COMMAND_H_

#include <functional>
#include <string>
#include <vector>

namespace ktvu {
namespace cli {

// What a shell offers when completing an argument's value.
enum class Completion {
  kNone,       // free text
  kFile,       // any file
  kDirectory,  // a directory
  kScript,     // a .usr file or a directory holding one
  kChoices,    // one of Option::choices
};

// One argument (SCRIPT) or option (--settings FILE, --json) of a subcommand. A positional
// argument's name has no leading '-'.
struct Option {
  std::string name;
  std::string value_name;  // "FILE"; empty for a flag
  std::string help;
  std::string* value = nullptr;  // where a value goes
  // Where the values of a positional argument that may be given many times go (PATH...);
  // `value` is then null.
  std::vector<std::string>* values = nullptr;
  bool* flag = nullptr;   // where a flag goes
  bool* given = nullptr;  // set when the option or argument appears
  bool required = false;
  Completion completion = Completion::kNone;
  std::vector<std::string> choices;  // accepted values when completion is kChoices

  bool positional() const { return !name.empty() && name[0] != '-'; }
  bool repeated() const { return values != nullptr; }
  bool takes_value() const { return flag == nullptr; }
};

// A usage example: a command line (without the leading "ktvu") and what it does.
struct Example {
  std::string command;
  std::string what;
};

// One subcommand. The adders return the option just added so that a caller can set its
// remaining fields; the reference is good only until the next option is added.
struct Command {
  std::string name;
  std::string summary;  // one sentence, shown in the list of subcommands
  std::vector<Option> options;
  std::vector<std::vector<std::string>> exclusive;  // groups of which at most one is given
  std::vector<Example> examples;
  std::function<void()> run;
  bool hidden = false;        // left out of help, completion and man page
  bool takes_install = true;  // takes --install (every subcommand takes --json)

  Option& Positional(std::string name, std::string* value, std::string help, bool required = true);
  Option& Value(std::string name, std::string value_name, std::string* value, std::string help);
  // A positional argument given one or more times; it comes after the others.
  Option& Positionals(std::string name, std::vector<std::string>* values, std::string help);
  Option& Flag(std::string name, bool* flag, std::string help);
  // A positional SCRIPT: a .usr file, or a directory holding exactly one.
  Option& Script(std::string* value);
  void Exclusive(std::vector<std::string> names) { exclusive.push_back(std::move(names)); }
  void AddExample(std::string command, std::string what) {
    examples.push_back({std::move(command), std::move(what)});
  }
  const Option* Find(const std::string& option_name) const;
};

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_COMMAND_H_
