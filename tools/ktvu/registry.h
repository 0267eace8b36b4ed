// The tool's subcommands. Each lives in a file of its own and registers itself at
// namespace scope:
//
//   void RegisterSession(CLI::App& app, Context& ctx);
//   KTVU_SUBCOMMAND("session", RegisterSession);
//
// main() adds them to the command line in name order, so the help text does not depend
// on the order in which the files were linked.
#ifndef KTVU_TOOLS_KTVU_REGISTRY_H_
#define KTVU_TOOLS_KTVU_REGISTRY_H_

#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace ktvu {
namespace cli {

struct Context;

// Adds the subcommand's CLI::App to `app` (app.add_subcommand) and sets its callback.
// main() then adds the options every subcommand takes (AddCommonOptions).
using RegisterFn = void (*)(CLI::App& app, Context& ctx);

// Records a subcommand; returns true so that it can initialise a static flag.
bool AddSubcommand(const char* name, RegisterFn fn);

// Every recorded subcommand, sorted by name.
std::vector<std::pair<std::string, RegisterFn>> Subcommands();

}  // namespace cli
}  // namespace ktvu

#define KTVU_SUBCOMMAND(name, fn) \
  [[maybe_unused]] static const bool ktvu_subcommand_##fn = ::ktvu::cli::AddSubcommand(name, fn)

#endif  // KTVU_TOOLS_KTVU_REGISTRY_H_
