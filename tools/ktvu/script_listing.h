// What the subcommands over a script and its run-time settings share (ktvu files,
// ktvu testinfo, ktvu aed): the options that choose the settings and the global data,
// and an answer made of a summary and a table of rows.
#ifndef KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_
#define KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/ktvu/command.h"
#include "tools/ktvu/common.h"

namespace ktvu {
namespace cli {

struct SettingsOptions {
  std::string settings;       // --settings FILE
  std::string settings_text;  // --settings-text TEXT
  std::string data_dir;       // --data-dir DIR
  bool skip_validate = false;
};

// Adds --settings FILE and --settings-text TEXT (one or the other).
void AddSettingsFileOptions(Command& cmd, SettingsOptions& options);
// Adds --settings, --settings-text, --data-dir and --skip-validate (whose effect
// `skip_validate_help` tells).
void AddSettingsOptions(Command& cmd, SettingsOptions& options, const char* skip_validate_help);

// The settings the library is given with the script.
struct ScriptSettings {
  std::string argument;  // a file's path, or the settings text
  std::string from;      // "settings_option", "settings_text_option" or "default_cfg"
  bool is_text() const { return from == "settings_text_option"; }

  // As the answer shows them: {"from", "path": the file or null, "exists"}.
  Json Entry() const;
  // As the text answer shows them: the file, or "(settings text)".
  std::string Shown() const;
};

// Chooses the settings: --settings FILE (which must exist: a UsageError otherwise),
// --settings-text TEXT, or the script's DefaultCfg, relative to the script, which must
// name a file that exists (a Failure naming the file otherwise). Needs a session.
ScriptSettings ChooseSettings(const std::string& usr, const SettingsOptions& options);

// With a session open: points the library at --data-dir, turns off its file checks for
// --skip-validate, chooses the settings, then enters the script's folder
// (EnterScriptFolder).
ScriptSettings ApplySettingsOptions(const std::string& usr, const SettingsOptions& options);

// A listing's answer. As JSON: the summary's fields, then `rows_key` holding `rows`, then
// "error" when the library failed part way. As text: the summary and, when there are
// rows, a blank line and the table.
struct Listing {
  Report summary;
  std::string rows_key;
  Json rows = Json::array();
  std::vector<std::vector<std::string>> table;  // the column titles, then one line a row
  int failed = 0;                               // the library's code of a partial failure
};

// Prints the listing. A partial failure of the library ends the tool with exit 1, its
// message on standard error and, in JSON, in the document's "error"; with --skip-validate
// (`carry_on`) it is a warning on standard error and the tool succeeds.
void PrintListing(const Context& ctx, Listing& listing, bool carry_on, std::ostream& out);

// Lines of cells as aligned columns, two spaces apart; lines may differ in length.
void PrintColumns(const std::vector<std::vector<std::string>>& lines, std::ostream& out);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_
