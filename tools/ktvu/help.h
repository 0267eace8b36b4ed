// What the tool prints about itself, all from the command model: help, shell completion
// scripts and the man page.
#ifndef KTVU_TOOLS_KTVU_HELP_H_
#define KTVU_TOOLS_KTVU_HELP_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/ktvu/command.h"

namespace ktvu {
namespace cli {

// Help lines never pass this column.
constexpr size_t kHelpWidth = 80;

// `text` cut into lines of at most `width` characters at blanks (a word longer than the
// width keeps a line of its own).
std::vector<std::string> Wrap(const std::string& text, size_t width);

// ktvu --help: the subcommands, the exit codes, an example.
void PrintToolHelp(const std::vector<Command>& commands, std::ostream& out);
// ktvu SUBCOMMAND --help: its arguments and options, and its examples.
void PrintCommandHelp(const Command& cmd, std::ostream& out);

// The completion script for `shell` ("bash", "zsh" or "fish"); false for another shell.
bool PrintCompletion(const std::vector<Command>& commands, const std::string& shell,
                     std::ostream& out);
// The man page ktvu(1), in roff.
void PrintManPage(const std::vector<Command>& commands, std::ostream& out);

// The subcommand name nearest to `typed` by edit distance, or "" when none is close.
std::string NearestName(const std::vector<Command>& commands, const std::string& typed);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_HELP_H_
