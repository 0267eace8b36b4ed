/*
 * Supplies the options and output shared by the subcommands over a script. AddSettingsOptions
 * binds the flags into a SettingsOptions. Inside an open session, ApplySettingsOptions uses them
 * in order: it sets the global data directory and the skip-validate switch, chooses the settings,
 * then enters the script's folder. PrintListing writes a Listing either as one JSON document or as
 * a summary followed by a PrintColumns table, and reports any partial library failure.
 */
#include "tools/ktvu/script_listing.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "include/kt_pellam.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {

// The first pass finds each column's widest cell. The second pads every cell except a line's last
// to that width plus two spaces. Example: lines {"a","bb"} and {"ccc"} give widths {3,2}, so "a"
// is followed by 3-1+2 = 4 spaces before "bb", and "ccc" gets no padding.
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

namespace {}  // namespace

void AddSettingsFileOptions(Command& cmd, SettingsOptions& options) {
  cmd.Value("--settings", "FILE", &options.settings,
            "Run-time settings file (default: the script's DefaultCfg)")
      .completion = Completion::kFile;
  cmd.Value("--settings-text", "TEXT", &options.settings_text,
            "The run-time settings themselves, as INI text");
  cmd.Exclusive({"--settings", "--settings-text"});
}

void AddSettingsOptions(Command& cmd, SettingsOptions& options, const char* skip_validate_help) {
  AddSettingsFileOptions(cmd, options);
  cmd.Value("--data-dir", "DIR", &options.data_dir,
            "Global data directory (default: [Misc] DataDir of the profile)")
      .completion = Completion::kDirectory;
  cmd.Flag("--skip-validate", &options.skip_validate, skip_validate_help);
}

Json ScriptSettings::Entry() const {
  Json entry = Json::object();
  entry["from"] = from;
  entry["path"] = is_text() ? Json() : Json(argument);
  entry["exists"] = is_text() ? Json() : Json(Exists(argument));
  return entry;
}

std::string ScriptSettings::Shown() const { return is_text() ? "(settings text)" : argument; }

ScriptSettings ChooseSettings(const std::string& usr, const SettingsOptions& options) {
  // Settings text wins over a file, and a file wins over the script's DefaultCfg.
  if (!options.settings_text.empty()) return {options.settings_text, "settings_text_option"};
  if (!options.settings.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(options.settings, ec)) {
      throw UsageError("no such settings file: " + options.settings +
                       " (--settings); give settings text with --settings-text");
    }
    // The path is made absolute here, while the working directory is still the one the tool
    // started in; ApplySettingsOptions enters the script's folder only after this.
    return {LibraryPath(fs::absolute(options.settings).string()), "settings_option"};
  }
  std::string cfg;
  if (ReadScriptValue(usr, "General", "DefaultCfg", "", &cfg) < 2) {
    throw Failure(kExitFailure, "no_default_cfg",
                  "the script names no settings file ([General] DefaultCfg); give --settings "
                  "FILE or --settings-text TEXT");
  }
  fs::path path(cfg);
  // A relative DefaultCfg is taken from the .usr file's folder, because the working directory is
  // not that folder yet.
  if (path.is_relative()) path = fs::path(usr).parent_path() / path;
  std::string file = LibraryPath(path.string());
  if (!Exists(file)) {
    throw Failure(kExitFailure, "settings_missing",
                  "the settings file the script names (DefaultCfg) does not exist: " + file +
                      "; restore it, or give --settings FILE or --settings-text TEXT");
  }
  return {file, "default_cfg"};
}

ScriptSettings ApplySettingsOptions(const std::string& usr, const SettingsOptions& options) {
  if (!options.data_dir.empty()) {
    // Made absolute for the same reason: the script's folder is entered later, and a relative path
    // would then point somewhere else.
    std::string dir = LibraryPath(fs::absolute(options.data_dir).string());
    Check(ktvu_set_global_data_dir(dir.c_str()));
  }
  if (options.skip_validate) ktvu_set_skip_validate_of_file(1);
  ScriptSettings settings = ChooseSettings(usr, options);
  EnterScriptFolder(usr);
  return settings;
}

void PrintListing(const Context& ctx, Listing& listing, bool carry_on, std::ostream& out) {
  Failure partial(kExitFailure, CodeName(listing.failed), LibraryMessage(listing.failed),
                  listing.failed);
  bool fails = listing.failed != 0 && !carry_on;
  if (ctx.json) {
    Json document = listing.summary.Document();
    // The summary's own "error" is replaced by one that is null unless the failure ends the tool.
    document.erase("error");
    document[listing.rows_key] = listing.rows;
    document["error"] = fails ? ErrorObjectOf(ctx, partial) : Json();
    PrintDocument(document, out);
  } else {
    listing.summary.Print(ctx, out);
    // The table's first line holds only the column titles, so a table of one line has no rows to
    // show.
    if (listing.table.size() > 1) {
      out << '\n';
      PrintColumns(listing.table, out);
    }
  }
  if (fails) throw partial.InDocument();
  if (listing.failed != 0) {
    // Standard output is flushed first so that the listing is printed before the warning on
    // standard error.
    out.flush();
    std::cerr << "ktvu: " << ctx.subcommand << ": " << ctx.subject
              << ": warning: " << partial.what() << '\n';
  }
}

}  // namespace cli
}  // namespace ktvu
