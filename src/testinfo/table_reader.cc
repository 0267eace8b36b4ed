// The table reader: parameters whose attributes, held by the parameter engine, name a
// data file ("Table", "TableLocation", "Delimiter", "StartRow", ...). It also chooses
// the reader for spreadsheet parameters and for the parameters of ActiveScript scripts.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/platform/path.h"
#include "src/testinfo/param_common.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kReader[] = "ifGetParamInfo";
// Longest delimiter and qualifier kept, in characters.
constexpr size_t kShortFieldChars = 5;

void CopyShortField(char (&field)[10], const std::string& value) {
  size_t n = value.size() < kShortFieldChars ? value.size() : kShortFieldChars;
  std::memcpy(field, value.data(), n);
  field[n] = '\0';
}

// file_key: the data file's absolute path, "~!~", the parameter's name.
int SetFileKey(ParamDataFile* record) {
  char full[1024];
  if (os_full_path(full, record->path, sizeof(full)) == nullptr) {
    std::string info = "absolute data file path too long: " + std::string(record->path);
    return InternalError(KTVU_E_NO_MEMORY, kReader, info.c_str());
  }
  std::string key = std::string(full) + "~!~" + record->name;
  if (key.size() >= sizeof(record->file_key)) {
    std::string info = "data file key longer than 1043 characters: " + key;
    return InternalError(KTVU_E_NO_MEMORY, kReader, info.c_str());
  }
  std::memcpy(record->file_key, key.c_str(), key.size() + 1);
  return 0;
}

// Directory of the data file for a TableLocation value, and the location code.
std::string TableDirectory(const std::string& location, const char* usr_path, int* code) {
  if (location == "Local") {
    *code = KTVU_LOCATION_SCRIPT_DIR;
    return DirName(usr_path);
  }
  if (location == "Global") {
    *code = KTVU_LOCATION_GLOBAL_DIR;
    return Session().data_dir;
  }
  *code = KTVU_LOCATION_NAMED_DIR;
  return location;
}

// From the attribute "Table" on: record already holds the parameter's name.
int ReadTableParam(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                   DataFilePtr record, bool is_ttable) {
  std::string table;
  if (!HasAttrib(param, "Table", &table)) return 0;  // no data file: no entry
  record->exclude_from_file_sets = 0;

  std::string location;
  if (!HasAttrib(param, "TableLocation", &location)) {
    return ParamError(KTVU_E_TABLE_LOCATION, kReader, record->name);
  }
  std::string dir = TableDirectory(location, usr_path, &record->location);
  int rc = SetDataFilePath(record.get(), dir, table, kReader);
  if (rc != 0) return rc;
  if (Session().skip_validate == 0 && os_is_file_mode(record->path, 0) == 0) {
    return ReportUnloadable(KTVU_E_FILE_MISSING, record->path);
  }

  // Only whether a column is named matters; a TTable names it through its table.
  std::string column;
  if (!HasAttrib(param, "ColumnName", &column) &&
      !(is_ttable && HasAttrib(param, "Table", &column))) {
    return 0;
  }
  rc = SetFileKey(record.get());
  if (rc != 0) return rc;

  std::string value;
  if (!HasAttrib(param, "Delimiter", &value)) {
    return ParamError(KTVU_E_DELIMITER, kReader, record->name);
  }
  CopyShortField(record->delimiter, value);
  if (!HasAttrib(param, "Qualifier", &value)) value.clear();
  CopyShortField(record->qualifier, value);
  if (!HasAttrib(param, "StartRow", &value)) {
    return ParamError(KTVU_E_START_ROW, kReader, record->name);
  }
  record->start_row = DecimalValue(value);

  record->line_count = -1;
  record->line_count_copy = -1;
  char number[16];
  std::snprintf(number, sizeof(number), "%d", record->start_row);
  std::string table_key = std::string(record->delimiter) + ':' + number + ':' + record->path;
  std::string count_key = std::string(record->path) + ':' + record->delimiter + ':' + number;
  int count_result = CountDataFileLines(record.get(), table_key, count_key);

  EntryPtr entry = NewParamEntry();
  if (!entry) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  entry->value_for_each_vuser = -1;
  if (!HasAttrib(param, "GenerateNewVal", &value)) {
    return ParamError(KTVU_E_UPDATE_METHOD, kReader, record->name);
  }
  bool once = false;
  entry->value_count = ValueCount(value, iterations, &once);
  entry->start_row = record->start_row;
  entry->line_count = record->line_count_copy;
  entry->entry_flag = 1;
  if (!HasAttrib(param, "SelectNextRow", &value)) {
    return ParamError(KTVU_E_UPDATE_METHOD, kReader, record->name);
  }
  entry->select_next_row = RowSelection(value);

  // A unique parameter that takes a new value more than once may fix its values per
  // virtual user, unless blocks are allocated automatically.
  if (entry->select_next_row == KTVU_SELECT_UNIQUE && !once &&
      HasAttrib(param, "auto_allocate_block_size", &value) && !value.empty() && value[0] == '0' &&
      HasAttrib(param, "value_for_each_vuser", &value)) {
    entry->value_for_each_vuser = DecimalValue(value);
  }

  rc = AppendEntry(info, std::move(record), std::move(entry));
  return rc != 0 ? rc : count_result;
}

}  // namespace

int ifGetParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                   const char* param_file) {
  DataFilePtr record = NewParamDataFile();
  if (!record) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  std::string name;
  if (!HasAttrib(param, "ParamName", &name)) return InternalError(KTVU_E_PARAM_NAME, kReader);
  int rc = SetParamName(record.get(), name, kReader);
  if (rc != 0) return rc;
  std::string type;
  if (!HasAttrib(param, "Type", &type)) return InternalError(KTVU_E_NO_TYPE, kReader);

  if (type == "Spreadsheet") {
    return ifGetSpreadSheetParamInfo(usr_path, param, info, iterations, param_file);
  }
  std::string run_type;
  ReadUsrValue(usr_path, "General", "RunType", "", &run_type);
  if (run_type == "ActiveScript") {
    return ifReadQVSParamInfo(usr_path, param, info, iterations, param_file);
  }
  return ReadTableParam(usr_path, param, info, iterations, std::move(record), type == "TTable");
}

}  // namespace ktvu
