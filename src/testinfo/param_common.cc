// Helpers shared by the parameter readers.
#include "src/testinfo/param_common.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/containers/link_lst.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/outside/ossvc32.h"
#include "src/platform/path.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {

// The engine's text is freed on every path that received one: right away when the query fails, and
// through the Release guard after a successful query, so an exception from assign still frees it.
AttribState GetAttrib(ParamHandle param, const char* name, std::string* value) {
  value->clear();
  CParamEngine* engine = Session().param_engine.get();
  if (engine == nullptr) return AttribState::kMissing;
  char* text = nullptr;
  int length = 0;
  // A nonzero result means the attribute is absent; any text the engine filled in anyway is freed
  // before kMissing is returned.
  if (engine->GetAttribExt(param, name, &text, &length) != 0) {
    if (text != nullptr) engine->GetAttribFree(&text);
    return AttribState::kMissing;
  }
  // A successful query that returned no text has nothing to free, so no guard is set up.
  if (text == nullptr) return AttribState::kNull;
  // Copy before release; a failed copy must not leak the engine's block.
  struct Release {
    CParamEngine* engine;
    char** text;
    ~Release() { engine->GetAttribFree(text); }
  } release{engine, &text};
  value->assign(text);
  return AttribState::kPresent;
}

int AppendEntry(TestInfo* info, DataFilePtr data_file, EntryPtr entry) {
  // The link is set before the insert, so the entry already points at its data file once the list
  // holds it.
  entry->data_file = data_file.get();
  // On failure both smart pointers still own their records and free them when this function
  // returns.
  if (list_insert(info, entry.get()) == nullptr) {
    return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  }
  // The list owns the entry now, and the entry its data file (see ktvu_free_test_info).
  entry.release();
  data_file.release();
  return 0;
}

int SetParamName(ParamDataFile* record, const std::string& name, const char* reader) {
  // The check leaves one byte for the terminator, which memcpy copies with size + 1, so a name as
  // long as the field is refused.
  if (name.size() >= sizeof(record->name)) {
    std::string info = "parameter name longer than 99 characters: " + name;
    return InternalError(KTVU_E_NO_MEMORY, reader, info.c_str());
  }
  std::memcpy(record->name, name.c_str(), name.size() + 1);
  return 0;
}

int SetDataFilePath(ParamDataFile* record, const std::string& dir, const std::string& file,
                    const char* reader) {
  const std::string path = JoinPath(dir, file);
  if (path.size() >= sizeof(record->path)) {
    std::string info = "data file path longer than 259 characters: " + path;
    return InternalError(KTVU_E_NO_MEMORY, reader, info.c_str());
  }
  std::memcpy(record->path, path.c_str(), path.size() + 1);
  return 0;
}

int RowSelection(const std::string& value) {
  if (value == "Unique") return KTVU_SELECT_UNIQUE;
  if (value == "Random") return KTVU_SELECT_RANDOM;
  if (value == "Sequential") return KTVU_SELECT_SEQUENTIAL;
  return KTVU_SELECT_OTHER;
}

int ValueCount(const std::string& method, int iterations, bool* once) {
  *once = false;
  // EachIteration gives one value per iteration: with 10 iterations, value_count is 10.
  if (os_stricmp(method.c_str(), "EachIteration") == 0) return iterations;
  if (os_stricmp(method.c_str(), "Once") == 0) {
    *once = true;
    return 1;
  }
  return 0;
}

int DecimalValue(const std::string& text) {
  // strtol skips leading spaces and stops at the first non-digit, so "12abc" gives 12 and "abc"
  // gives 0. Where long is wider than int, "3000000000" is clamped to INT_MAX.
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ParamError(int code, const char* reader, const char* param_name) {
  return InternalError(code, reader, param_name);
}

}  // namespace ktvu
