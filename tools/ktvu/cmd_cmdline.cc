// ktvu cmdline: the options a script's driver gets from the script's settings.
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

void RunCmdLine(Context& ctx, const CmdLineArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  std::string type = ScriptType(usr);
  char text[kCmdLineSize] = {};
  int length = kCmdLineSize;
  int rc = ktvu_get_script_cmd_line(type.c_str(), usr.c_str(), text, &length);
  // -1 is the library's refusal of its arguments, which leaves no message.
  Check(rc == -1 ? KTVU_E_INTERNAL : rc);
  std::vector<std::string> options = SplitArguments(text);
  std::string shown = text;
  shown.erase(0, shown.find_first_not_of(' '));
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("options", "options", options, {options.empty() ? "-" : shown});
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterCmdLine(Command& cmd, Context& ctx) {
  static CmdLineArgs args;
  cmd.summary = "Show the driver options that come from a script's settings";
  cmd.Script(&args.script);
  cmd.AddExample("cmdline examples/scripts/web_basic", "the options the driver is given");
  cmd.run = [&ctx] { RunCmdLine(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("cmdline", RegisterCmdLine);

}  // namespace cli
}  // namespace ktvu
