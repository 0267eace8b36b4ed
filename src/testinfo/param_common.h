// What the four parameter readers share: the engine's attributes, the two records
// with their ownership until they are appended, and the checked filling of the
// records' fixed text fields.
#ifndef KTVU_TESTINFO_PARAM_COMMON_H_
#define KTVU_TESTINFO_PARAM_COMMON_H_

#include <string>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/outside/paramsvc.h"

namespace ktvu {

// ---------------------------------------------------------------------------------
// Attributes of a parameter, from the session's engine.

enum class AttribState {
  kMissing,  // the engine has no such attribute
  kNull,     // present, but the engine gave no value text
  kPresent,  // present with a value (possibly empty)
};

// Reads one attribute; *value holds the text when kPresent, else is empty. The
// engine's copy is released before returning.
AttribState GetAttrib(ParamHandle param, const char* name, std::string* value);

// True when the attribute is present with a value text (a null value counts as missing).
inline bool HasAttrib(ParamHandle param, const char* name, std::string* value) {
  return GetAttrib(param, name, value) == AttribState::kPresent;
}

// ---------------------------------------------------------------------------------
// Records, owned until the list takes them.

// Made by NewParamDataFile / NewParamEntry (src/containers/caller_memory.h).
using DataFilePtr = CallerPtr<ParamDataFile>;
using EntryPtr = CallerPtr<ParamEntry>;

// Appends the entry (which points at data_file) to info. 0; -81011 with the
// out-of-memory message when the list cannot take it (both records are then freed).
int AppendEntry(TestInfo* info, DataFilePtr data_file, EntryPtr entry);

// ---------------------------------------------------------------------------------
// Fixed fields. A text that does not fit is refused with -81011 and a message that
// names the reader and the text, never cut into a different name or path.

int SetParamName(ParamDataFile* record, const std::string& name, const char* reader);
// path = file in dir, joined as JoinPath joins them (file alone when dir is empty).
int SetDataFilePath(ParamDataFile* record, const std::string& dir, const std::string& file,
                    const char* reader);

// ---------------------------------------------------------------------------------
// Value mappings shared by the readers.

// Row selection (KTVU_SELECT_*) of a "SelectNextRow" value, compared exactly.
int RowSelection(const std::string& value);

// Values per test for an update method compared without regard to case:
// "EachIteration" the iterations, "Once" 1 (and *once set), anything else 0.
int ValueCount(const std::string& method, int iterations, bool* once);

// The leading decimal integer of text (atol rules, clamped to int); 0 without digits.
int DecimalValue(const std::string& text);

// Counts the lines of record's data file through the session's two caches (the count
// key in line_count_cache, the table key in row_count_table) and sets the record's
// line_count and line_count_copy. 0, or -81016 with its message when the file could
// not be counted (the record then has the remembered count, or -1).
int CountDataFileLines(ParamDataFile* record, const std::string& table_key,
                       const std::string& count_key);

// Reports the detail template (code, reader, parameter's name) and returns code.
int ParamError(int code, const char* reader, const char* param_name);

}  // namespace ktvu

#endif  // KTVU_TESTINFO_PARAM_COMMON_H_
