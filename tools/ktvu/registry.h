// The tool's subcommands. Each lives in a file of its own and registers itself at
// namespace scope:
//
//   void RegisterSession(Command& cmd, Context& ctx);
//   KTVU_SUBCOMMAND("session", RegisterSession);
//
// The register function describes the subcommand in `cmd` (whose name is already set)
// and sets cmd.run. main() builds the subcommands in name order, so the help text does
// not depend on the order in which the files were linked.
#ifndef KTVU_TOOLS_KTVU_REGISTRY_H_
#define KTVU_TOOLS_KTVU_REGISTRY_H_

#include <string>
#include <utility>
#include <vector>

#include "tools/ktvu/command.h"

namespace ktvu {
namespace cli {

struct Context;

using RegisterFn = void (*)(Command& cmd, Context& ctx);

// Records a subcommand; returns true so that it can initialise a static flag.
bool AddSubcommand(const char* name, RegisterFn fn);

// Every subcommand, built and sorted by name, with the options every subcommand takes
// (--install, --json) added after its own.
std::vector<Command> BuildCommands(Context& ctx);

}  // namespace cli
}  // namespace ktvu

#define KTVU_SUBCOMMAND(name, fn) \
  [[maybe_unused]] static const bool ktvu_subcommand_##fn = ::ktvu::cli::AddSubcommand(name, fn)

#endif  // KTVU_TOOLS_KTVU_REGISTRY_H_
