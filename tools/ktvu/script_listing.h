// What the listings over a script and its run-time settings (ktvu files, ktvu testinfo)
// share: the options that choose the settings and the global data, and an answer made of
// a summary and a table of rows.
#ifndef KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_
#define KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/ktvu/common.h"

namespace ktvu {
namespace cli {

struct SettingsOptions {
  std::string settings;  // --settings: a settings file, or the settings text itself
  std::string data_dir;  // --data-dir
  bool skip_validate = false;
};

// Adds --settings, --data-dir and --skip-validate (whose effect `skip_validate_help` tells).
void AddSettingsOptions(CLI::App& sub, SettingsOptions& options, const char* skip_validate_help);

// The settings the library is given with the script.
struct ScriptSettings {
  std::string argument;  // a file's path, or the settings text
  bool is_text = false;

  // As the answer shows them: the file, or "(text)".
  std::string Shown() const { return is_text ? "(text)" : argument; }
};

// With a session open: points the library at --data-dir, turns off its file checks for
// --skip-validate, and chooses the settings: --settings as a file when it names one (made
// absolute, since the library reads anything else as settings text), else as text;
// without it the script's DefaultCfg, relative to the script. Then enters the script's
// folder (EnterScriptFolder).
ScriptSettings ApplySettingsOptions(const std::string& usr, const SettingsOptions& options);

// A listing's answer. As JSON: the summary's fields, then `rows_key` holding `rows` (in
// place of a summary field of that name, such as a count shown in text), then "error"
// when the library failed part way. As text: the summary and, when there are rows, a
// blank line and the table.
struct Listing {
  Report summary;
  std::string rows_key;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  std::vector<std::vector<std::string>> table;  // the column titles, then one line a row
  int failed = 0;                               // the library's code of a partial failure
  std::string warning;                          // and its message
};

// Prints the listing, then ends the tool with exit 1 and the warning when the library
// failed part way: what it listed is shown, but an answer that is not whole is not hidden.
void PrintListing(const Context& ctx, const Listing& listing, std::ostream& out);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_SCRIPT_LISTING_H_
