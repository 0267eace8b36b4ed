// ktvu prepare: places a script's run-time settings and run logic under new names, as a
// program does before it runs the script, building run logic the script lacks.
#include <filesystem>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

struct PrepareArgs {
  std::string script;
  std::string out_cfg;
  std::string out_usp;
  std::string settings;  // settings to copy; not given: the script's DefaultCfg
  std::string usp;       // run logic to copy; not given or empty: built from the script
  bool usp_given = false;
  bool force = false;
};

// An output path whose folder exists, made absolute; a UsageError otherwise, before the
// library writes anything.
std::string OutputPath(const std::string& path, const char* option) {
  std::string absolute = AbsolutePath(path);
  std::error_code ec;
  fs::path folder = fs::path(absolute).parent_path();
  if (!fs::is_directory(folder, ec)) {
    throw UsageError("no such folder: " + folder.string() + " (" + option + " " + path + ")");
  }
  return absolute;
}

std::string InputPath(const std::string& path, const char* option) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    throw UsageError("no such file: " + path + " (" + option + ")");
  }
  return AbsolutePath(path);
}

void RunPrepare(Context& ctx, const PrepareArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  std::string out_cfg = OutputPath(args.out_cfg, "--out-cfg");
  std::string out_usp = OutputPath(args.out_usp, "--out-usp");
  std::string cfg = args.settings.empty() ? std::string() : InputPath(args.settings, "--settings");
  // An empty --usp asks for built run logic, as no --usp does.
  std::string usp = args.usp.empty() ? std::string() : InputPath(args.usp, "--usp");

  Session session(ctx);
  char dat_path[KTVU_DAT_PATH_BUFFER_SIZE] = {};
  char type[KTVU_TYPE_BUFFER_SIZE] = {};
  auto copy = args.force ? ktvu_force_copy_cfg_and_usp : ktvu_copy_cfg_and_usp;
  const bool had_cfg = Exists(out_cfg);
  int rc = copy(usr.c_str(), cfg.empty() ? nullptr : cfg.c_str(), out_cfg.c_str(),
                args.usp_given ? usp.c_str() : nullptr, out_usp.c_str(), dat_path, type);
  if (rc < 0 && !had_cfg) {
    // The settings are written first: a failure with the run logic would leave them
    // behind, half of a prepared pair.
    std::error_code ec;
    fs::remove(out_cfg, ec);
  }
  // The settings steps fail without a message of their own.
  switch (rc) {
    case KTVU_E_NO_DEFAULT_CFG:
      throw Failure(kExitFailure, CodeName(rc),
                    "the script names no settings file ([General] DefaultCfg); give one with "
                    "--settings FILE",
                    rc);
    case KTVU_E_NO_CFG:
      throw Failure(kExitFailure, CodeName(rc),
                    "the settings file the script names (DefaultCfg) does not exist; restore it "
                    "or give --settings FILE",
                    rc);
    case KTVU_E_COPY_CFG:
      throw Failure(kExitFailure, CodeName(rc), "cannot write the settings to " + out_cfg, rc);
    default:
      Check(rc);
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

void RegisterPrepare(Command& cmd, Context& ctx) {
  static PrepareArgs args;
  cmd.summary = "Copy a script's run-time settings and run logic under new names";
  cmd.Script(&args.script);
  Option& out_cfg = cmd.Value("--out-cfg", "FILE", &args.out_cfg, "Where the settings are written");
  out_cfg.required = true;
  out_cfg.completion = Completion::kFile;
  Option& out_usp = cmd.Value("--out-usp", "FILE", &args.out_usp, "Where the run logic is written");
  out_usp.required = true;
  out_usp.completion = Completion::kFile;
  cmd.Value("--settings", "FILE", &args.settings,
            "Settings to copy (default: the script's DefaultCfg)")
      .completion = Completion::kFile;
  Option& usp = cmd.Value("--usp", "FILE", &args.usp,
                          "Run logic to copy (default: built from the script's actions)");
  usp.completion = Completion::kFile;
  usp.given = &args.usp_given;
  cmd.Flag("--force", &args.force, "Forget what the library cached of the outputs first");
  cmd.AddExample("prepare examples/scripts/web_basic --out-cfg run.cfg --out-usp run.usp",
                 "the settings and run logic of a run, in the current folder");
  cmd.run = [&ctx] { RunPrepare(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("prepare", RegisterPrepare);

}  // namespace cli
}  // namespace ktvu
