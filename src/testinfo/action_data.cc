// The recorded and modified actions of a script as one comma-separated text, without
// the entries that name the script's extra files.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {

int ktvu_fill_name_map(const char* key_list, NameSet* names) {
  names->clear();
  if (key_list == nullptr) return 0;
  for (const char* name = key_list; *name != '\0'; name += std::strlen(name) + 1) {
    names->emplace(name);
  }
  return static_cast<int>(names->size());
}

std::string JoinActionEntries(const char* entries, const NameSet& excluded) {
  std::string text;
  for (const char* entry = entries; *entry != '\0'; entry += std::strlen(entry) + 1) {
    const char* equals = std::strchr(entry, '=');
    std::string name = equals == nullptr ? std::string() : std::string(entry, equals);
    if (excluded.count(name) != 0) continue;
    if (!text.empty()) text += ',';
    text += entry;
  }
  return text;
}

int ktvu_get_action_section_data(const char* usr_path, const char* section, char* buf, int len) {
  static const char kOp[] = "ktvu_get_action_section_data";
  KTVU_CHECK_ARG(usr_path != nullptr && buf != nullptr && len > 0, kOp);
  buf[0] = '\0';

  // Both lists are read whole: a section longer than a fixed work buffer must not
  // lose its last entries, nor the extra files their exclusion.
  IniList entries = ReadIniEntries(usr_path, section, Report::kMessage);
  if (entries.code != 0) return entries.code;
  // A missing section (or file) gives no names.
  IniList extra_files = ReadIniKeys(usr_path, "ExtraFiles", Report::kQuiet);
  NameSet names;
  ktvu_fill_name_map(extra_files.items.c_str(), &names);

  std::string text = JoinActionEntries(entries.items.c_str(), names);
  if (!FitText(text, Cut::kNothing, buf, static_cast<size_t>(len)).whole) return KTVU_E_TOO_SMALL;
  return 0;
}

namespace {

int ActionText(const char* op, const char* usr_path, const char* section, char* buf, int len) {
  return Guarded(op, [&] { return ktvu_get_action_section_data(usr_path, section, buf, len); });
}

}  // namespace
}  // namespace ktvu

extern "C" {

int ktvu_get_recorded_action(const char* usr_path, char* buf, int len) {
  return ktvu::ActionText("ktvu_get_recorded_action", usr_path, "Recorded Actions", buf, len);
}

int ktvu_get_modified_action(const char* usr_path, char* buf, int len) {
  return ktvu::ActionText("ktvu_get_modified_action", usr_path, "Modified Actions", buf, len);
}

}  // extern "C"
