/*
 * Turns a Command's option list into a CLI11 app, parses a subcommand's arguments into the targets
 * each option points at, and records which options appeared. CLI11 parse errors are rethrown as
 * UsageError with a pointer to the command's help.
 */
#include "tools/ktvu/cli_parse.h"

#include <CLI/CLI.hpp>
#include <map>

#include "tools/ktvu/failure.h"

namespace ktvu {
namespace cli {

void ParseSubcommand(const Command& cmd, const std::vector<std::string>& args) {
  CLI::App app{cmd.summary, "ktvu " + cmd.name};
  app.set_help_flag();  // help comes from the command model (help.cc)
  // Keyed by option name, so exclusive groups and the given marks below find each option; at()
  // throws if a group names an unknown option.
  std::map<std::string, CLI::Option*> added;
  for (const Option& option : cmd.options) {
    CLI::Option* added_option = nullptr;
    if (option.flag != nullptr) {
      added_option = app.add_flag(option.name, *option.flag, option.help);
    } else if (option.repeated()) {
      added_option = app.add_option(option.name, *option.values, option.help);
      if (option.required) added_option->required();
    } else {
      added_option = app.add_option(option.name, *option.value, option.help);
      if (option.required) added_option->required();
    }
    added[option.name] = added_option;
  }
  for (const auto& group : cmd.exclusive) {
    for (const std::string& one : group) {
      for (const std::string& other : group) {
        // Every ordered pair is visited, so exclusion holds both ways: a group of three makes six
        // calls.
        if (one != other) added.at(one)->excludes(added.at(other));
      }
    }
  }

  // CLI11 skips argv[0], so the program name goes first; the pointers stay valid while `args`
  // lives.
  std::vector<const char*> argv = {"ktvu"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    throw UsageError(std::string(error.what()) + "; see ktvu " + cmd.name + " --help");
  }
  for (const Option& option : cmd.options) {
    // count() separates a given option from one left at its default.
    if (option.given != nullptr) *option.given = added.at(option.name)->count() > 0;
  }
}

}  // namespace cli
}  // namespace ktvu
