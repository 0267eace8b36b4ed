// Reads a subcommand's arguments into the targets its Command names. The only part of
// the tool that sees the command-line library.
#ifndef KTVU_TOOLS_KTVU_CLI_PARSE_H_
#define KTVU_TOOLS_KTVU_CLI_PARSE_H_

#include <string>
#include <vector>

#include "tools/ktvu/command.h"

namespace ktvu {
namespace cli {

// Parses `args` (what follows the subcommand's name) for `cmd`, filling its options'
// targets and their `given` marks. A wrong command line is a UsageError.
void ParseSubcommand(const Command& cmd, const std::vector<std::string>& args);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_CLI_PARSE_H_
