#include "tools/ktvu/script_listing.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "include/kt_pellam.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// Lines of cells as aligned columns, two spaces apart.
void PrintColumns(const std::vector<std::vector<std::string>>& lines, std::ostream& out) {
  std::vector<size_t> width;
  for (const auto& line : lines) {
    width.resize(std::max(width.size(), line.size()), 0);
    for (size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
  }
  for (const auto& line : lines) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(width[i] - line[i].size() + 2, ' ');
    }
    out << text << '\n';
  }
}

}  // namespace

void AddSettingsOptions(CLI::App& sub, SettingsOptions& options, const char* skip_validate_help) {
  sub.add_option("--settings", options.settings,
                 "Run-time settings: a file, or the settings text itself (default: the "
                 "script's DefaultCfg)");
  sub.add_option("--data-dir", options.data_dir,
                 "Global data directory (default: [Misc] DataDir of the profile)");
  sub.add_flag("--skip-validate", options.skip_validate, skip_validate_help);
}

ScriptSettings ApplySettingsOptions(const std::string& usr, const SettingsOptions& options) {
  if (!options.data_dir.empty()) {
    std::string dir = LibraryPath(fs::absolute(options.data_dir).string());
    Check(ktvu_set_global_data_dir(dir.c_str()), "ktvu_set_global_data_dir");
  }
  if (options.skip_validate) ktvu_set_skip_validate_of_file(1);

  ScriptSettings settings;
  std::error_code ec;
  if (!options.settings.empty()) {
    if (fs::is_regular_file(options.settings, ec)) {
      settings = {LibraryPath(fs::absolute(options.settings).string()), false};
    } else {
      settings = {options.settings, true};
    }
  } else {
    std::string cfg;
    if (ReadScriptValue(usr, "General", "DefaultCfg", "", &cfg) < 2) {
      throw UsageError("the script names no DefaultCfg; give --settings");
    }
    fs::path path(cfg);
    if (path.is_relative()) path = fs::path(usr).parent_path() / path;
    settings = {LibraryPath(path.string()), false};
  }
  EnterScriptFolder(usr);
  return settings;
}

void PrintListing(const Context& ctx, const Listing& listing, std::ostream& out) {
  if (ctx.json) {
    nlohmann::ordered_json answer = listing.summary.Object();
    answer[listing.rows_key] = listing.rows;
    if (listing.failed != 0) {
      answer["error"] = {{"code", listing.failed}, {"message", listing.warning}};
    }
    out << answer.dump(2) << '\n';
  } else {
    listing.summary.Print(ctx, out);
    if (listing.table.size() > 1) {
      out << '\n';
      PrintColumns(listing.table, out);
    }
  }
  if (listing.failed != 0) throw Failure(kExitLibrary, listing.warning);
}

}  // namespace cli
}  // namespace ktvu
