// ktvu type: the type of a script, the protocols it stands for and its default files.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace ktvu {
namespace cli {
namespace {

struct TypeArgs {
  std::string script;
};

// A [General] value that names a file, read whole.
std::string ReadDefault(int (*query)(const char*, char*, int), const char* call,
                        const std::string& usr) {
  for (int size = 512;; size *= 2) {
    std::string value(static_cast<size_t>(size), '\0');
    int rc = Check(query(usr.c_str(), value.data(), size), call);
    // A result equal to the size means the value may have been cut.
    if (rc < size) return value.c_str();
  }
}

void RunType(const Context& ctx, const TypeArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  std::string type = ScriptType(usr);
  std::vector<std::string> protocols = TypeProtocols(type);
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("protocols", "protocols", protocols);
  report.Add("default_cfg", "default settings",
             ReadDefault(ktvu_get_default_cfg, "ktvu_get_default_cfg", usr));
  report.Add("default_usp", "default run logic",
             ReadDefault(ktvu_get_default_usp, "ktvu_get_default_usp", usr));
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterType(CLI::App& app, Context& ctx) {
  static TypeArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "type", "Show a script's type and the protocols it stands for", args.script);
  sub->callback([&ctx] { RunType(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("type", RegisterType);

}  // namespace cli
}  // namespace ktvu
