// ktvu type: the type of a script, the protocols it stands for and its default files.
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace ktvu {
namespace cli {
namespace {

struct TypeArgs {
  std::string script;
};

// A [General] value that names a file, read whole; null when there is none.
Json ReadDefault(int (*query)(const char*, char*, int), const std::string& usr) {
  // A result equal to the size means the value may have been cut.
  GrownRead read = ReadGrowing(
      512, [&](char* data, int size) { return Check(query(usr.c_str(), data, size)); },
      [](int rc, int size, const std::string&) { return rc >= size; });
  return StringOrNull(read.Text());
}

void RunType(Context& ctx, const TypeArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  std::string type = ScriptType(usr);
  std::vector<std::string> protocols = TypeProtocols(type);
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("protocols", "protocols", protocols);
  report.Add("default_cfg", "default settings", ReadDefault(ktvu_get_default_cfg, usr));
  report.Add("default_usp", "default run logic", ReadDefault(ktvu_get_default_usp, usr));
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterType(Command& cmd, Context& ctx) {
  static TypeArgs args;
  cmd.summary = "Show a script's type and the protocols it stands for";
  cmd.Script(&args.script);
  cmd.AddExample("type examples/scripts/web_basic", "the type of the sample web script");
  cmd.run = [&ctx] { RunType(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("type", RegisterType);

}  // namespace cli
}  // namespace ktvu
