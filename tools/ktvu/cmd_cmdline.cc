// ktvu cmdline: the options a script's driver gets from the script's settings.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace ktvu {
namespace cli {
namespace {

// Room for the longest options text the library produces, with its terminator.
constexpr int kCmdLineSize = 1024;

struct CmdLineArgs {
  std::string script;
};

void RunCmdLine(const Context& ctx, const CmdLineArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  std::string type = ScriptType(usr);
  char text[kCmdLineSize] = {};
  int length = kCmdLineSize;
  int rc = ktvu_get_script_cmd_line(type.c_str(), usr.c_str(), text, &length);
  if (rc == -1) throw Failure(kExitLibrary, "ktvu_get_script_cmd_line refused its arguments");
  Check(rc, "ktvu_get_script_cmd_line");
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("options", "options", text);
  report.Add("length", "length", length);
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterCmdLine(CLI::App& app, Context& ctx) {
  static CmdLineArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "cmdline", "Show the driver options that come from a script's settings", args.script);
  sub->callback([&ctx] { RunCmdLine(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("cmdline", RegisterCmdLine);

}  // namespace cli
}  // namespace ktvu
