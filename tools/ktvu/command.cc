/*
 * Builds each Option of a Command and appends it to the command's options vector, returning a
 * reference to the stored element so that the caller can set the fields the adder did not take.
 * Positionals and Script build on Positional, then change the stored option; Find looks an option
 * up by name.
 */
#include "tools/ktvu/command.h"

#include <utility>

namespace ktvu {
namespace cli {

// A positional keeps its name as its value name, so help shows SCRIPT rather than a separate
// placeholder; `required` is true unless the caller says otherwise.
Option& Command::Positional(std::string option_name, std::string* value, std::string help,
                            bool required) {
  Option option;
  option.name = std::move(option_name);
  option.value_name = option.name;
  option.value = value;
  option.help = std::move(help);
  option.required = required;
  options.push_back(std::move(option));
  return options.back();
}

Option& Command::Value(std::string option_name, std::string value_name, std::string* value,
                       std::string help) {
  Option option;
  option.name = std::move(option_name);
  option.value_name = std::move(value_name);
  option.value = value;
  option.help = std::move(help);
  options.push_back(std::move(option));
  return options.back();
}

Option& Command::Positionals(std::string option_name, std::vector<std::string>* values,
                             std::string help) {
  // Added as a required positional with a null `value`, then given the vector, which is what makes
  // repeated() true for it.
  Option& option = Positional(std::move(option_name), nullptr, std::move(help));
  option.values = values;
  return option;
}

Option& Command::Flag(std::string option_name, bool* flag, std::string help) {
  Option option;
  option.name = std::move(option_name);
  option.flag = flag;
  option.help = std::move(help);
  options.push_back(std::move(option));
  return options.back();
}

Option& Command::Script(std::string* value) {
  // The SCRIPT name has no leading '-', so positional() holds, and kScript lets completion offer
  // .usr files and directories.
  Option& option = Positional("SCRIPT", value, "A .usr file, or a directory holding exactly one");
  option.completion = Completion::kScript;
  return option;
}

// A linear search in the order the options were added: with duplicate names the first one wins,
// and nullptr comes back when none matches.
const Option* Command::Find(const std::string& option_name) const {
  for (const Option& option : options) {
    if (option.name == option_name) return &option;
  }
  return nullptr;
}

}  // namespace cli
}  // namespace ktvu
