// ktvu prepare: places a script's run-time settings and run logic under new names, as a
// program does before it runs the script, building run logic the script lacks.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

struct PrepareArgs {
  std::string script;
  std::string out_cfg;
  std::string out_usp;
  std::string cfg;  // settings to copy; not given: the script's DefaultCfg
  std::string usp;  // run logic to copy; not given or empty: built from the script
  bool cfg_given = false;
  bool usp_given = false;
  bool force = false;
};

void RunPrepare(const Context& ctx, const PrepareArgs& args) {
  std::string usr = ResolveScript(args.script);
  std::string out_cfg = AbsolutePath(args.out_cfg);
  std::string out_usp = AbsolutePath(args.out_usp);
  std::string cfg = args.cfg_given ? AbsolutePath(args.cfg) : std::string();
  // An empty --usp asks for built run logic, as no --usp does.
  std::string usp = args.usp_given && !args.usp.empty() ? AbsolutePath(args.usp) : std::string();

  Session session(ctx);
  char dat_path[KTVU_DAT_PATH_BUFFER_SIZE] = {};
  char type[KTVU_TYPE_BUFFER_SIZE] = {};
  auto copy = args.force ? ktvu_force_copy_cfg_and_usp : ktvu_copy_cfg_and_usp;
  int rc = copy(usr.c_str(), args.cfg_given ? cfg.c_str() : nullptr, out_cfg.c_str(),
                args.usp_given ? usp.c_str() : nullptr, out_usp.c_str(), dat_path, type);
  // The settings steps fail without a message of their own.
  switch (rc) {
    case KTVU_E_NO_DEFAULT_CFG:
      throw Failure(kExitLibrary, "the script names no settings file; give one with --cfg");
    case KTVU_E_NO_CFG:
      throw Failure(kExitLibrary, args.cfg_given ? "no such settings file: " + cfg
                                                 : "the settings file the script names is missing");
    case KTVU_E_COPY_CFG:
      throw Failure(kExitLibrary, "cannot copy the settings to " + out_cfg);
    default:
      Check(rc, args.force ? "ktvu_force_copy_cfg_and_usp" : "ktvu_copy_cfg_and_usp");
  }
  session.End();

  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("pellam_dat", "pellam.dat", dat_path);
  report.Add("settings", "settings", out_cfg);
  report.Add("run_logic", "run logic", out_usp);
  report.Print(ctx, std::cout);
}

void RegisterPrepare(CLI::App& app, Context& ctx) {
  static PrepareArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "prepare", "Copy a script's run-time settings and run logic under new names",
      args.script);
  sub->add_option("--out-cfg", args.out_cfg, "Where the settings are written")->required();
  sub->add_option("--out-usp", args.out_usp, "Where the run logic is written")->required();
  CLI::Option* cfg =
      sub->add_option("--cfg", args.cfg, "Settings to copy (default: the script's DefaultCfg)");
  CLI::Option* usp = sub->add_option(
      "--usp", args.usp, "Run logic to copy (default: built from the script's actions)");
  sub->add_flag("--force", args.force, "Forget what the library cached of the outputs first");
  sub->callback([&ctx, cfg, usp] {
    args.cfg_given = cfg->count() > 0;
    args.usp_given = usp->count() > 0;
    RunPrepare(ctx, args);
  });
}

}  // namespace

KTVU_SUBCOMMAND("prepare", RegisterPrepare);

}  // namespace cli
}  // namespace ktvu
