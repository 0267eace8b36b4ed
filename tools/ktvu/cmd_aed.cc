// ktvu aed: whether a script uses an AED script, and which file that is.
#include <CLI/CLI.hpp>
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

// The script's own AED script, in its folder.
constexpr char kScriptAedName[] = "KtwiAedScript.xml";

struct AedArgs {
  std::string script;
  std::string settings;
};

// The settings file: --settings, else the script's DefaultCfg (relative to the script).
std::string SettingsFile(const std::string& usr, const std::string& option) {
  fs::path path;
  if (!option.empty()) {
    path = fs::absolute(option);
  } else {
    std::string cfg = ReadIniValue(usr, "General", "DefaultCfg", "");
    if (cfg.empty()) throw UsageError("the script names no DefaultCfg; give --settings");
    path = cfg;
    if (path.is_relative()) path = fs::path(usr).parent_path() / path;
  }
  return path.lexically_normal().string();
}

// The AED file name the settings give (empty when none), read whole.
std::string SettingsAedName(const std::string& cfg) {
  for (int size = 1040;; size *= 2) {
    std::string name(static_cast<size_t>(size), '\0');
    int rc = Check(ktvu_get_aed_file(cfg.c_str(), name.data(), size), "ktvu_get_aed_file");
    if (rc == size) continue;  // maybe cut
    return name.c_str();
  }
}

void RunAed(const Context& ctx, const AedArgs& args) {
  std::string usr = ResolveScript(args.script);
  std::string cfg = SettingsFile(usr, args.settings);
  Session session(ctx);
  int enabled = Check(ktvu_is_aed_enable(usr.c_str(), cfg.c_str()), "ktvu_is_aed_enable");
  std::string named = SettingsAedName(cfg);
  fs::path own = fs::path(usr).parent_path() / kScriptAedName;
  std::error_code ec;
  bool has_own = fs::is_regular_file(own, ec);
  session.End();

  // The file in use: the one the settings name, in the settings' folder; else the
  // script's own.
  std::string used;
  if (!named.empty()) {
    used = (fs::path(cfg).parent_path() / named).lexically_normal().string();
  } else if (has_own) {
    used = own.string();
  }
  Report report;
  report.Add("script", "script", usr);
  report.Add("settings", "settings", cfg);
  report.Add("uses_aed", "uses an AED file", enabled != 0);
  report.Add("aed_file", "AED file", enabled != 0 ? used : std::string());
  report.Add("settings_name", "named by the settings", named);
  report.Add("script_aed_file", "script's own AED file", has_own ? own.string() : std::string());
  report.Print(ctx, std::cout);
}

void RegisterAed(CLI::App& app, Context& ctx) {
  static AedArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "aed", "Tell whether a script uses an AED script file, and which", args.script);
  sub->add_option("--settings", args.settings,
                  "Run-time settings file (default: the script's DefaultCfg)");
  sub->callback([&ctx] { RunAed(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("aed", RegisterAed);

}  // namespace cli
}  // namespace ktvu
