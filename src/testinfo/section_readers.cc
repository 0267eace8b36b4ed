// The section readers: parameters whose details stand in sections of the parameter
// file rather than in the engine's attributes. Their line count is the section's
// "NumberOfLines" (the file is not counted), their start row 1 and their key is the
// data file's path as composed, not made absolute.
#include <cstring>
#include <string>
#include <utility>

#include "src/frame/errors.h"
#include "src/frame/usr_value.h"
#include "src/platform/path.h"
#include "src/testinfo/param_common.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kQvsReader[] = "ifReadQVSParamInfo";
constexpr char kSheetReader[] = "ifGetSpreadSheetParamInfo";
constexpr char kSapReader[] = "ifGetSAPParamInfo";

// One value of a section of the parameter file. 0, or the code of a failed read (a
// parameter file that cannot be read gives no usable definition).
int ReadParamFile(const char* param_file, const std::string& section, const char* key,
                  const char* default_value, std::string* out) {
  int result = ReadUsrValue(param_file != nullptr ? param_file : "", section.c_str(), key,
                            default_value, out);
  return result < 0 ? result : 0;
}

// What a section reader found out, for the common last steps.
struct SectionParam {
  DataFilePtr record;
  int count = 1;          // "NumberOfLines"
  std::string delimiter;  // up to 9 characters are kept
  int value_count = 0;
  int select_next_row = KTVU_SELECT_SEQUENTIAL;
};

// The common beginning: the record with the parameter's name.
int StartRecord(ParamHandle param, const char* reader, SectionParam* out) {
  out->record = NewParamDataFile();
  if (!out->record) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  std::string name;
  if (!HasAttrib(param, "ParamName", &name)) return InternalError(KTVU_E_PARAM_NAME, reader);
  out->record->exclude_from_file_sets = 0;
  out->record->location = KTVU_LOCATION_SCRIPT_DIR;  // the sheets lie beside the script
  return SetParamName(out->record.get(), name, reader);
}

// "NumberOfLines" of section (default 1; a negative count reads as 1).
int ReadCount(const char* param_file, const std::string& section, SectionParam* out) {
  std::string value;
  int rc = ReadParamFile(param_file, section, "NumberOfLines", "1", &value);
  if (rc != 0) return rc;
  out->count = DecimalValue(value);
  if (out->count < 0) out->count = 1;
  return 0;
}

// The update method of a section's "GenerateNewVal" (default "NONE", which fails).
int ReadUpdateMethod(const char* param_file, const std::string& section, int iterations,
                     const char* reader, SectionParam* out) {
  std::string method;
  int rc = ReadParamFile(param_file, section, "GenerateNewVal", "NONE", &method);
  if (rc != 0) return rc;
  if (method == "NONE") return ParamError(KTVU_E_UPDATE_METHOD, reader, out->record->name);
  bool once = false;
  out->value_count = ValueCount(method, iterations, &once);
  return 0;
}

// The common end: file key, fixed fields, the entry, the append.
int FinishEntry(SectionParam* param, TestInfo* info) {
  ParamDataFile* record = param->record.get();
  // path (< 260) + "~!~" + name (< 100) always fits the 1044-byte key.
  std::string key = std::string(record->path) + "~!~" + record->name;
  std::memcpy(record->file_key, key.c_str(), key.size() + 1);
  size_t n = param->delimiter.size() < sizeof(record->delimiter) - 1
                 ? param->delimiter.size()
                 : sizeof(record->delimiter) - 1;
  std::memcpy(record->delimiter, param->delimiter.data(), n);
  record->delimiter[n] = '\0';
  record->qualifier[0] = '\0';
  record->start_row = 1;
  record->line_count = param->count;
  record->line_count_copy = param->count;

  EntryPtr entry = NewParamEntry();
  if (!entry) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  entry->value_for_each_vuser = -1;
  entry->value_count = param->value_count;
  entry->start_row = 1;
  entry->line_count = param->count;
  entry->entry_flag = 1;
  entry->select_next_row = param->select_next_row;
  return AppendEntry(info, std::move(param->record), std::move(entry));
}

}  // namespace

int ifReadQVSParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                       const char* param_file) {
  SectionParam found;
  int rc = StartRecord(param, kQvsReader, &found);
  if (rc != 0) return rc;
  const std::string section = std::string("parameter:") + found.record->name;
  if ((rc = ReadCount(param_file, section, &found)) != 0) return rc;
  std::string table;
  if ((rc = ReadParamFile(param_file, section, "Table", "NONE", &table)) != 0) return rc;
  if (table != "NONE") {
    rc = SetDataFilePath(found.record.get(), DirName(usr_path), table, kQvsReader);
    if (rc != 0) return rc;
  }
  rc = ReadParamFile(param_file, section, "Delimiter", ",", &found.delimiter);
  if (rc != 0) return rc;
  if ((rc = ReadUpdateMethod(param_file, section, iterations, kQvsReader, &found)) != 0) {
    return rc;
  }
  std::string select;
  if (!HasAttrib(param, "SelectNextRow", &select)) {
    return ParamError(KTVU_E_UPDATE_METHOD, kQvsReader, found.record->name);
  }
  found.select_next_row = RowSelection(select);
  return FinishEntry(&found, info);
}

int ifGetSpreadSheetParamInfo(const char* usr_path, ParamHandle param, TestInfo* info,
                              int iterations, const char* param_file) {
  SectionParam found;
  int rc = StartRecord(param, kSheetReader, &found);
  if (rc != 0) return rc;
  // A column names its sheet; a parameter without one is a sheet itself.
  const std::string own_section = std::string("parameter:") + found.record->name;
  std::string sheet;
  if ((rc = ReadParamFile(param_file, own_section, "Sheet", "NONE", &sheet)) != 0) return rc;
  const bool has_sheet = sheet != "NONE";
  const std::string section = has_sheet ? "parameter:" + sheet : own_section;

  if ((rc = ReadCount(param_file, section, &found)) != 0) return rc;
  std::string table;
  if ((rc = ReadParamFile(param_file, section, "Table", "NONE", &table)) != 0) return rc;
  if (table != "NONE") {
    rc = SetDataFilePath(found.record.get(), DirName(usr_path), table, kSheetReader);
    if (rc != 0) return rc;
  }
  found.delimiter = ",";
  if ((rc = ReadUpdateMethod(param_file, section, iterations, kSheetReader, &found)) != 0) {
    return rc;
  }
  if (has_sheet) {
    found.select_next_row = KTVU_SELECT_OTHER;
  } else {
    std::string select;
    rc = ReadParamFile(param_file, own_section, "SelectNextRow", "NONE", &select);
    if (rc != 0) return rc;
    found.select_next_row = select == "Unique" ? KTVU_SELECT_UNIQUE : KTVU_SELECT_SEQUENTIAL;
  }
  return FinishEntry(&found, info);
}

int ifGetSAPParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                      const char* param_file) {
  SectionParam found;
  int rc = StartRecord(param, kSapReader, &found);
  if (rc != 0) return rc;
  const std::string own_section = std::string("parameter:") + found.record->name;
  std::string sheet;
  if ((rc = ReadParamFile(param_file, own_section, "Sheet", "NONE", &sheet)) != 0) return rc;
  if ((rc = ReadCount(param_file, "SAPSpreadSheet:" + sheet, &found)) != 0) return rc;
  // The sheet names the data file, also when it is "NONE".
  rc = SetDataFilePath(found.record.get(), DirName(usr_path), sheet, kSapReader);
  if (rc != 0) return rc;
  found.delimiter = ",";

  std::string method;
  AttribState state = GetAttrib(param, "GenerateNewVal", &method);
  if (state == AttribState::kMissing) {
    return ParamError(KTVU_E_UPDATE_METHOD, kSapReader, found.record->name);
  }
  bool once = false;
  found.value_count =
      state == AttribState::kNull ? iterations : ValueCount(method, iterations, &once);
  std::string select;
  found.select_next_row = HasAttrib(param, "SelectNextRow", &select) && select == "Unique"
                              ? KTVU_SELECT_UNIQUE
                              : KTVU_SELECT_SEQUENTIAL;
  return FinishEntry(&found, info);
}

}  // namespace ktvu
