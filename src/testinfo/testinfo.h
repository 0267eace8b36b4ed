// Test information: the internals behind ktvu_get_test_info and the named lists of a
// script, shared by the file-set queries and the tests.
#ifndef KTVU_TESTINFO_TESTINFO_H_
#define KTVU_TESTINFO_TESTINFO_H_

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "include/kt_pellam.h"
#include "src/outside/paramsvc.h"

namespace ktvu {

// ---------------------------------------------------------------------------------
// Test information.

// ktvu_get_test_info inside the library: the test information of the script with the
// settings run_settings (an absolute settings path or the settings text) in *test_info,
// with its code and message.
int GetTestInfo(const char* usr_path, const char* run_settings, TestInfo** test_info);
// Releases test information and its records; null is accepted.
void FreeTestInfo(TestInfo* test_info);

// ---------------------------------------------------------------------------------
// Key lists and action texts.

// Size of the first key-list buffer and of the action sections' first read.
constexpr int kKeyListFirstSize = 10240;

// Reads the key list of section into a malloc buffer stored in *keys: kKeyListFirstSize
// bytes, doubled until the list fits. Returns the buffer's size, or a negative code;
// after a failed read or a failed growth *keys still holds a buffer for the caller to
// free (null only when the first allocation failed).
int ktvu_read_section_keys(const char* usr_path, char** keys, const char* section);

// Names matched exactly, with case: the keys of a script's "ExtraFiles".
using NameSet = std::unordered_set<std::string>;

// Empties names and adds every string of a key list (null: none). Returns the count.
int ktvu_fill_name_map(const char* key_list, NameSet* names);

// The entries of an entry list whose name (the text before the first '=', empty for an
// entry without '=') is not in excluded, joined with commas.
std::string JoinActionEntries(const char* entries, const NameSet& excluded);

// The entries of section without the extra files, comma-separated, into buf (len
// bytes). 0; -81027 with buf empty when the text and its terminator do not fit;
// -81012 for bad arguments; the code of a failed read.
int ktvu_get_action_section_data(const char* usr_path, const char* section, char* buf, int len);

// ---------------------------------------------------------------------------------
// Parameter readers. Each turns one parameter of the session's engine into a
// ParamEntry appended to info: 0 (appended, or skipped when the parameter has no data
// file), -81016 (appended, but its data file could not be counted) or another negative
// code (nothing appended, nothing leaked). param_file is the script's local parameter
// file (the .usr itself for old scripts), from which the section readers read.

int ifGetParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                   const char* param_file);
int ifReadQVSParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                       const char* param_file);
int ifGetSpreadSheetParamInfo(const char* usr_path, ParamHandle param, TestInfo* info,
                              int iterations, const char* param_file);
int ifGetSAPParamInfo(const char* usr_path, ParamHandle param, TestInfo* info, int iterations,
                      const char* param_file);

// The line counter the table reader calls (GetNumberOfLinesEx unless replaced).
using LineCounter = int (*)(const char* path, const char* delimiter, int* start_row);
// Replaces the line counter (null restores GetNumberOfLinesEx); returns the previous one.
// Tests and benchmarks count or fail calls with it.
LineCounter SetLineCounter(LineCounter counter);

}  // namespace ktvu

#endif  // KTVU_TESTINFO_TESTINFO_H_
