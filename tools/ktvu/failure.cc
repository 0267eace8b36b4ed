/*
 * Maps the library's negative result codes to snake_case names and readable meanings, and builds
 * LibraryError from them. LibraryMessage prefers the text the library left for its last error, and
 * falls back to the table's meaning when that text was not written for the same code. Check is the
 * single entry point that turns a negative library result into such an error.
 */
#include "tools/ktvu/failure.h"

#include "include/kt_pellam.h"

namespace ktvu {
namespace cli {
namespace {

// One table row: the library's code, its name in JSON output, and the meaning shown when the
// library's own message is unusable.
struct CodeInfo {
  int code;
  const char* name;
  const char* meaning;
};

// Every code of the header, with what it means to someone running the tool.
constexpr CodeInfo kCodes[] = {
    {KTVU_E_NO_USR_PATH, "no_usr_path", "the script path is empty or names no type list"},
    {KTVU_E_USR_MISSING, "usr_missing", "the script or its run logic does not exist"},
    {KTVU_E_NO_TYPE, "no_type", "the script has no usable type"},
    {KTVU_E_NO_OUT_CFG, "no_out_cfg", "no path for the settings to write"},
    {KTVU_E_NO_CFG, "no_cfg", "the settings file does not exist"},
    {KTVU_E_NO_DEFAULT_CFG, "no_default_cfg", "the script names no settings file (DefaultCfg)"},
    {KTVU_E_COPY_CFG, "copy_cfg", "the settings cannot be copied"},
    {KTVU_E_FILE_MISSING, "file_missing", "a file cannot be read"},
    {KTVU_E_NO_MEMORY, "no_memory", "out of memory, or the answer is too long"},
    {KTVU_E_INTERNAL, "internal", "the library refused its arguments"},
    {KTVU_E_NO_PROGRAM_DIR, "no_program_dir", "the program's directory is unknown"},
    {KTVU_E_SETTINGS_TEMP, "settings_temp", "the settings text cannot be stored"},
    {KTVU_E_NO_ITERATIONS, "no_iterations", "the settings give no positive iteration count"},
    {KTVU_E_DATA_FILE, "data_file", "a data file cannot be counted"},
    {KTVU_E_TEMP_DIR, "temp_dir", "the session's temporary directory cannot be made"},
    {KTVU_E_REMOVE_DIR, "remove_dir", "the session's temporary directory cannot be removed"},
    {KTVU_E_ALL_DATA_FILES, "all_data_files", "no data file could be counted"},
    {KTVU_E_SOME_DATA_FILES, "some_data_files", "some data files could not be counted"},
    {KTVU_E_ALREADY_INIT, "already_init", "the session is already open"},
    {KTVU_E_NOT_STARTED, "not_started", "the session is not open"},
    {KTVU_E_LEVELS_REMAIN, "levels_remain", "the session still has open data scopes"},
    {KTVU_E_PLATFORM, "platform", "the script's type is not supported on the platform"},
    {KTVU_E_NO_PELLAM_DAT, "no_pellam_dat", "the installation has no dat/pellam.dat"},
    {KTVU_E_TOO_SMALL, "too_small", "the answer does not fit"},
    {KTVU_E_PARAM_ENGINE, "param_engine", "the parameter engine cannot be created"},
    {KTVU_E_PARAM_NAME, "param_name", "a parameter has no name"},
    {KTVU_E_NO_PARAM_DAT, "no_param_dat", "the installation has no dat/param.dat"},
    {KTVU_E_TABLE_LOCATION, "table_location", "a parameter gives no table location"},
    {KTVU_E_DELIMITER, "delimiter", "a parameter gives no delimiter"},
    {KTVU_E_START_ROW, "start_row", "a parameter gives no start row"},
    {KTVU_E_UPDATE_METHOD, "update_method", "a parameter gives no update method or row order"},
    {KTVU_E_OPEN_CFG, "open_cfg", "the settings file cannot be opened"},
    {KTVU_E_WRITE_CFG, "write_cfg", "the settings file cannot be written"},
    {KTVU_E_SAVE_CFG, "save_cfg", "the settings file cannot be saved"},
    {KTVU_E_COPY_FILE, "copy_file", "a file cannot be copied"},
    {KTVU_E_NO_OUT_USP, "no_out_usp", "no path for the run logic to write"},
    {KTVU_E_NO_SRC_USP, "no_src_usp", "the run logic to copy does not exist"},
    {KTVU_E_READ_ONLY_FOLDER, "read_only_folder", "the folder is read-only"},
    {KTVU_E_CREATE_IN_FOLDER, "create_in_folder", "a file cannot be created in the folder"},
    {KTVU_E_USER_DECLINED, "user_declined", "the replacement was declined"},
    {KTVU_E_NO_ACTIVE_APP, "no_active_app", "no application is set"},
    {KTVU_E_KTP_MISSING, "ktp_missing", "a protocol descriptor cannot be opened"},
    {KTVU_E_KTP_ENTRY, "ktp_entry", "a protocol descriptor entry cannot be read"},
    {KTVU_E_NO_READER, "no_reader", "the protocol reader is missing"},
};

// A linear scan of the table; codes not listed give nullptr.
const CodeInfo* Find(int code) {
  for (const CodeInfo& info : kCodes) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// Removes the prefix only when the text begins with it; any other text is left unchanged.
void DropPrefix(std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
}

}  // namespace

std::string CodeName(int code) {
  const CodeInfo* info = Find(code);
  // Any code not in the table, positive ones included, is named "library_error".
  return info != nullptr ? info->name : "library_error";
}

std::string LibraryMessage(int code) {
  // Zero-initialised, so the buffer already holds an empty string before the library is asked for
  // its text.
  char text[KTVU_ERROR_TEXT_SIZE] = {};
  ktvu_get_last_error_string(text);
  std::string message = text;
  // Silent codes leave an older message in place, which describes some other failure;
  // an internal error names only the library's function.
  const std::string own = "Error (" + std::to_string(code) + "): ";
  bool usable = message.compare(0, own.size(), own) == 0 &&
                message.find("internal error (Failed at:") == std::string::npos;
  if (usable) {
    // Example: "Error (-7): KT_PELLAM: cannot open x" becomes "cannot open x".
    DropPrefix(message, own);
    DropPrefix(message, "KT_PELLAM: ");
    // A message that is empty once the prefixes are gone falls through to the table's meaning.
    if (!message.empty()) return message;
  }
  const CodeInfo* info = Find(code);
  // A code missing from the table still gets a sentence, with its number in it.
  return info != nullptr ? info->meaning : "the library failed (code " + std::to_string(code) + ")";
}

// The name and message are derived from the code; a hint is appended after "; ".
LibraryError::LibraryError(int code, const std::string& hint)
    : Failure(kExitFailure, CodeName(code),
              LibraryMessage(code) + (hint.empty() ? "" : "; " + hint), code) {}

// Zero and positive results pass through unchanged, so callers can use the returned value, such as
// a length.
int Check(int rc, const std::string& hint) {
  if (rc < 0) throw LibraryError(rc, hint);
  return rc;
}

}  // namespace cli
}  // namespace ktvu
