#include "src/frame/script_ini.h"

#include <climits>
#include <new>
#include <string_view>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/session.h"
#include "src/platform/env.h"

namespace ktvu {
namespace {

// Makes path a source of the store; the code of every read.
int Load(config_store** store, const char* path, Report report) {
  *store = OpenStore();
  if (*store == nullptr) return KTVU_E_NOT_STARTED;
  if (config_add_ini_file_source(*store, path) == 0) return 0;
  if (report == Report::kQuiet) return KTVU_E_FILE_MISSING;
  return ReportUnloadable(KTVU_E_FILE_MISSING, path);
}

// A list of a loaded source. The store fails here only for want of memory: the file
// is a source and the arguments are set.
template <typename Read>
IniList ReadList(const char* path, Report report, Read&& read) {
  IniList list;
  config_store* store = nullptr;
  list.code = Load(&store, path, report);
  if (list.code == 0 && read(store, &list.items) < 0) throw std::bad_alloc();
  return list;
}

}  // namespace

int ReportUnloadable(int code, const char* path) {
  FileKind kind = Env::Default()->KindOf(path);
  if (kind == FileKind::kMissing || kind == FileKind::kRegular) {
    if (code == KTVU_E_DATA_FILE) return SetLastError(code, KTVU_MSG_DATA_FILE, path);
    return SetLastError(code, KTVU_MSG_FILE_MISSING, path);
  }
  return SetLastError(code, KTVU_MSG_NOT_REGULAR, path, FileKindName(kind));
}

config_store* OpenStore() {
  SessionState& session = Session();
  return session.started ? session.store.get() : nullptr;
}

IniValueView PeekIniValue(const char* path, const char* section, const char* key, Report report) {
  IniValueView value;
  config_store* store = nullptr;
  value.code = Load(&store, path, report);
  if (value.code != 0) return value;
  if (const char* text = config_get_attrib_val(store, path, section, key)) {
    value.found = true;
    value.text = text;  // up to a NUL byte the value may hold
  }
  return value;
}

IniValue ReadIniValue(const char* path, const char* section, const char* key, Report report) {
  IniValueView view = PeekIniValue(path, section, key, report);
  IniValue value;
  value.code = view.code;
  value.found = view.found;
  value.text.assign(view.text);
  return value;
}

IniList ReadIniKeys(const char* path, const char* section, Report report) {
  return ReadList(path, report, [&](config_store* store, std::string* items) {
    return config_read_section_keys(store, path, section, items);
  });
}

IniList ReadIniEntries(const char* path, const char* section, Report report) {
  return ReadList(path, report, [&](config_store* store, std::string* items) {
    return config_read_section(store, path, section, items);
  });
}

IniList ReadIniSectionNames(const char* path, Report report) {
  return ReadList(path, report, [&](config_store* store, std::string* items) {
    return config_read_section_names(store, path, items);
  });
}

void DropIniFile(const char* path) {
  config_store* store = OpenStore();
  if (store == nullptr || path == nullptr) return;
  if (config_get_source(store, path) != nullptr) config_delete_source(store, path);
}

int FitUsrValue(const IniValueView& value, const char* default_value, char* out, unsigned size) {
  if (value.code == KTVU_E_NOT_STARTED) return value.code;  // out is not touched then
  out[0] = '\0';
  if (value.code != 0) return value.code;
  if (!value.found) {
    if (default_value == nullptr) return 0;
    return static_cast<int>(FitText(default_value, Cut::kChars, out, size).length);
  }
  // A cut value still reads as text; the count equal to size tells the caller it was cut.
  if (!FitText(value.text, Cut::kChars, out, size).whole) return size > INT_MAX ? INT_MAX : size;
  return static_cast<int>(value.text.size() + 1);
}

}  // namespace ktvu
