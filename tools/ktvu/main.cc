// ktvu: asks the kt_pellam library about an installation and its virtual-user scripts.
// Subcommands register themselves (registry.h); this file only builds the command line,
// runs it and turns failures into exit codes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

std::vector<std::pair<std::string, RegisterFn>>& Table() {
  static std::vector<std::pair<std::string, RegisterFn>> table;
  return table;
}

}  // namespace

bool AddSubcommand(const char* name, RegisterFn fn) {
  Table().emplace_back(name, fn);
  return true;
}

std::vector<std::pair<std::string, RegisterFn>> Subcommands() {
  auto sorted = Table();
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

}  // namespace cli
}  // namespace ktvu

int main(int argc, char** argv) {
  using ktvu::cli::Context;
  CLI::App app{"ktvu: questions about virtual-user scripts, answered by kt_pellam", "ktvu"};
  app.require_subcommand(1);
  Context ctx;
  for (const auto& [name, register_fn] : ktvu::cli::Subcommands()) register_fn(app, ctx);
  // Every subcommand takes --install and --json, listed after its own options.
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    ktvu::cli::AddCommonOptions(*sub, ctx);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return ktvu::cli::kExitUsage;
  } catch (const ktvu::cli::Failure& failure) {
    // A failure without a message has told its story on the way (ktvu scan).
    if (*failure.what() != '\0') std::cerr << "ktvu: " << failure.what() << '\n';
    return failure.exit_code();
  } catch (const std::exception& error) {
    std::cerr << "ktvu: " << error.what() << '\n';
    return ktvu::cli::kExitLibrary;
  }
  return 0;
}
