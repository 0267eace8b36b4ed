// ktvu aed: whether a script uses an AED script, and which file that is.
#include <filesystem>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_listing.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// The script's own AED script, in its folder.
constexpr char kScriptAedName[] = "KtwiAedScript.xml";

struct AedArgs {
  std::string script;
  SettingsOptions settings;  // only --settings: the library reads the AED name from a file
};

// The AED file name the settings give (empty when none), read whole.
std::string SettingsAedName(const std::string& cfg) {
  GrownRead read = ReadGrowing(
      1040, [&](char* data, int size) { return Check(ktvu_get_aed_file(cfg.c_str(), data, size)); },
      [](int rc, int size, const std::string&) { return rc >= size; });  // maybe cut
  return read.Text();
}

Json PathOrNull(const fs::path& path) {
  return path.empty() ? Json() : Json(path.lexically_normal().string());
}

void RunAed(Context& ctx, const AedArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  ScriptSettings settings = ChooseSettings(usr, args.settings);
  const std::string& cfg = settings.argument;
  int enabled = Check(ktvu_is_aed_enable(usr.c_str(), cfg.c_str()));
  std::string named = SettingsAedName(cfg);
  fs::path own = fs::path(usr).parent_path() / kScriptAedName;
  bool has_own = Exists(own.string());
  session.End();

  // The file in use: the one the settings name, in the settings' folder; else the
  // script's own.
  fs::path used;
  if (!named.empty()) {
    used = fs::path(cfg).parent_path() / named;
  } else if (has_own) {
    used = own;
  }
  Report report;
  report.Add("script", "script", usr);
  report.Add("settings", "settings", settings.Entry(), {settings.Shown()});
  report.Add("uses_aed", "uses an AED file", enabled != 0);
  report.Add("aed_file", "AED file", enabled != 0 ? PathOrNull(used) : Json());
  report.Add("aed_file_exists", "AED file exists",
             enabled != 0 && !used.empty() ? Json(Exists(used.string())) : Json());
  report.Add("settings_name", "named by the settings", StringOrNull(named));
  report.Add("script_aed_file", "script's own AED file", has_own ? PathOrNull(own) : Json());
  report.Print(ctx, std::cout);
}

void RegisterAed(Command& cmd, Context& ctx) {
  static AedArgs args;
  cmd.summary = "Tell whether a script uses an AED script file, and which";
  cmd.Script(&args.script);
  cmd.Value("--settings", "FILE", &args.settings.settings,
            "Run-time settings file (default: the script's DefaultCfg)")
      .completion = Completion::kFile;
  cmd.AddExample("aed examples/scripts/file_sets", "the AED file the sample script uses");
  cmd.run = [&ctx] { RunAed(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("aed", RegisterAed);

}  // namespace cli
}  // namespace ktvu
