// ktvu: asks the kt_pellam library about an installation and its virtual-user scripts.
// Subcommands register themselves (registry.h); this file picks the one named on the
// command line, runs it, and turns failures into one error line and an exit code.
#include <algorithm>
#include <fstream>
#include <iostream>

#include "tools/ktvu/cli_parse.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/help.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/version.h"

namespace ktvu {
namespace cli {
namespace {

std::vector<std::pair<std::string, RegisterFn>>& Table() {
  static std::vector<std::pair<std::string, RegisterFn>> table;
  return table;
}

const Command* FindCommand(const std::vector<Command>& commands, const std::string& name) {
  for (const Command& cmd : commands) {
    if (cmd.name == name) return &cmd;
  }
  return nullptr;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") return true;
  }
  return false;
}

// The hidden modes the build uses to write the completion scripts and the man page.
int Generate(const std::vector<Command>& commands, const std::vector<std::string>& args) {
  if (args[0] == "__man" && args.size() == 1) {
    PrintManPage(commands, std::cout);
    return 0;
  }
  if (args[0] == "__complete-script" && args.size() == 2 &&
      PrintCompletion(commands, args[1], std::cout)) {
    return 0;
  }
  if (args[0] == "__generate" && args.size() == 2) {
    // Every generated file into one folder, under the names they are installed with.
    const std::pair<const char*, const char*> files[] = {
        {"ktvu.bash", "bash"}, {"_ktvu", "zsh"}, {"ktvu.fish", "fish"}, {"ktvu.1", nullptr}};
    for (const auto& [file, shell] : files) {
      std::ofstream out(args[1] + "/" + file);
      if (shell != nullptr) {
        PrintCompletion(commands, shell, out);
      } else {
        PrintManPage(commands, out);
      }
      if (!out.flush())
        throw Failure(kExitFailure, "write_failed", "cannot write " + args[1] + "/" + file);
    }
    return 0;
  }
  throw UsageError("usage: ktvu __complete-script bash|zsh|fish, ktvu __man, ktvu __generate DIR");
}

int Run(const std::vector<Command>& commands, Context& ctx, const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintToolHelp(commands, std::cerr);
    return kExitUsage;
  }
  const std::string& first = args.front();
  if (first == "-h" || first == "--help" || first == "help") {
    const Command* cmd = args.size() > 1 ? FindCommand(commands, args[1]) : nullptr;
    if (cmd != nullptr) {
      PrintCommandHelp(*cmd, std::cout);
    } else {
      PrintToolHelp(commands, std::cout);
    }
    return 0;
  }
  if (first == "--version") {
    std::cout << VersionLine() << '\n';
    return 0;
  }
  if (first.compare(0, 2, "__") == 0) return Generate(commands, args);
  const Command* cmd = FindCommand(commands, first);
  if (cmd == nullptr) {
    if (first[0] == '-') {
      throw UsageError("unknown option " + first + "; a subcommand comes first (ktvu --help)");
    }
    std::string nearest = NearestName(commands, first);
    throw UsageError("'" + first + "' is not a subcommand" +
                     (nearest.empty() ? "" : "; did you mean '" + nearest + "'?") +
                     " (ktvu --help lists them)");
  }
  ctx.subcommand = cmd->name;
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (AsksForHelp(rest)) {
    PrintCommandHelp(*cmd, std::cout);
    return 0;
  }
  ParseSubcommand(*cmd, rest);
  cmd->run();
  return 0;
}

// One line on standard error, and with --json one error document on standard output
// unless the answer already carried the error.
int ReportFailure(const Context& ctx, bool json, const Failure& failure) {
  std::cout.flush();
  std::string line = "ktvu: ";
  if (!ctx.subcommand.empty()) line += ctx.subcommand + ": ";
  if (!ctx.subject.empty()) line += ctx.subject + ": ";
  std::cerr << line << failure.what() << '\n';
  if (json && !failure.in_document()) {
    PrintDocument(
        ErrorDocument(failure.code(), failure.name(), failure.what(), ctx.subcommand, ctx.subject),
        std::cout);
  }
  return failure.exit_code();
}

}  // namespace

bool AddSubcommand(const char* name, RegisterFn fn) {
  Table().emplace_back(name, fn);
  return true;
}

std::vector<Command> BuildCommands(Context& ctx) {
  auto sorted = Table();
  std::sort(sorted.begin(), sorted.end());
  std::vector<Command> commands;
  for (const auto& [name, register_fn] : sorted) {
    Command cmd;
    cmd.name = name;
    register_fn(cmd, ctx);
    if (cmd.takes_install) {
      cmd.Value("--install", "DIR", &ctx.install,
                "Installation directory (default: $KTVU_INSTALL_DIR, else the bundled sample)")
          .completion = Completion::kDirectory;
    }
    cmd.Flag("--json", &ctx.json, "Print the answer as one JSON document");
    commands.push_back(std::move(cmd));
  }
  return commands;
}

}  // namespace cli
}  // namespace ktvu

int main(int argc, char** argv) {
  using namespace ktvu::cli;
  Context ctx;
  std::vector<Command> commands = BuildCommands(ctx);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Known before parsing, so that a wrong command line is also answered in JSON.
  bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  try {
    return Run(commands, ctx, args);
  } catch (const Failure& failure) {
    return ReportFailure(ctx, json, failure);
  } catch (const std::exception& error) {
    return ReportFailure(ctx, json, Failure(kExitFailure, "internal_error", error.what()));
  }
}
