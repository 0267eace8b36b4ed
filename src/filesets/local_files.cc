// ktvu_get_local_files: the files of a script that lie in (or are named relative to)
// its directory, and the two steps that add what the script's protocols carry along.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/containers/file_name_list.h"
#include "src/filesets/filesets.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/outside/ossvc32.h"
#include "src/platform/path.h"
#include "src/protocol/protocol.h"
#include "src/settings/aed.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kOp[] = "ktvu_get_local_files";

constexpr int kWorkFirstSize = 6144;  // every value and key list of the descriptor
constexpr int kKtpValueSize = 1024;   // one value of a protocol descriptor

// Extensions of extra files that are never carried along, compared without case.
constexpr const char* kLeftOutExtensions[] = {".ibf", ".rdf", ".grd", ".msc"};

// The size one work buffer for the descriptor's values and key lists would reach: it
// starts at kWorkFirstSize and doubles whenever an answer looks cut at its size (a
// value whose count reaches the size, a key list that does not fit). The "Components"
// list is taken at that size, and a list that does not fit it is reported.
class WorkSize {
 public:
  void Value(const IniValue& value) {
    if (value.found) Grow(value.text, Cut::kChars, 1);
  }
  void List(const IniList& list) { Grow(list.items, Cut::kEntries, 0); }
  int size() const { return size_; }

 private:
  void Grow(const std::string& text, Cut rule, int spare) {
    size_ = SizeToFit(text, rule, size_, spare);
    if (size_ == 0) throw std::bad_alloc();  // no buffer could be that large
  }

  int size_ = kWorkFirstSize;
};

// A value of a script INI file, whole; a failed read or an absent key reads as empty.
IniValue Value(const char* path, const char* section, const char* key) {
  return ReadIniValue(path, section, key, Report::kQuiet);
}

// Walks a key list: NUL-terminated names ended by an empty one.
template <typename Visit>
int ForEachKey(const char* keys, Visit&& visit) {
  for (const char* key = keys; *key != '\0'; key += std::strlen(key) + 1) {
    if (int rc = visit(key); rc != 0) return rc;
  }
  return 0;
}

// The extension runs from the last '.' of the file name to the end. Each left-out one
// is a '.' and letters, so it is the extension exactly when the name ends with it.
bool IsLeftOutExtra(const char* name) {
  const size_t length = std::strlen(name);
  for (const char* left_out : kLeftOutExtensions) {
    const size_t size = std::strlen(left_out);
    if (length >= size && os_stricmp(name + length - size, left_out) == 0) return true;
  }
  return false;
}

// The comma-separated pieces of a descriptor value, as they stand (blanks kept). Empty
// pieces ("a,,b", a trailing comma) name nothing and are dropped: taken as a pattern or
// a directory they would stand for the script directory itself.
std::vector<std::string> Pieces(const char* value) {
  std::vector<std::string> pieces;
  const char* start = value;
  for (;;) {
    const char* comma = std::strchr(start, ',');
    size_t length = comma != nullptr ? static_cast<size_t>(comma - start) : std::strlen(start);
    if (length > 0) pieces.emplace_back(start, length);
    if (comma == nullptr) return pieces;
    start = comma + 1;
  }
}

// Extra files, settings, run logic, descriptor, parameter file and action sources. 0, or
// -81011 with its message. The action sources come last: the wildcard ends the walk.
// Every read here is quiet: a failed one only means nothing to list.
int ListScriptFiles(const char* usr_path, const char* run_settings, const EntryDir& script_dir,
                    WorkSize* work, FileNameList* list) {
  // Settings given as text name no file to read the run logic or the AED file from.
  const bool settings_file = os_is_absolute_path_name(run_settings) != 0;

  IniList extra = ReadIniKeys(usr_path, "ExtraFiles", Report::kQuiet);
  work->List(extra);
  if (int rc = ForEachKey(extra.items.c_str(),
                          [&](const char* key) {
                            return IsLeftOutExtra(key)
                                       ? 0
                                       : AddFile(list, script_dir, key, KTVU_FILE_EXTRA);
                          });
      rc != 0) {
    return rc;
  }
  IniList manual = ReadIniKeys(usr_path, "ManuallyExtraFiles", Report::kQuiet);
  work->List(manual);
  if (int rc = ForEachKey(
          manual.items.c_str(),
          [&](const char* key) { return AddFile(list, script_dir, key, KTVU_FILE_EXTRA); });
      rc != 0) {
    return rc;
  }

  // An empty value names no file (the directory itself would be listed): skipped.
  IniValue cfg = Value(usr_path, "General", "DefaultCfg");
  work->Value(cfg);
  if (!cfg.text.empty()) {
    if (int rc = AddFile(list, script_dir, cfg.text.c_str(), KTVU_FILE_SETTINGS); rc != 0)
      return rc;
  }
  if (settings_file) {
    IniValue run_logic = Value(run_settings, "General", "DefaultRunLogic");
    work->Value(run_logic);
    if (!run_logic.text.empty()) {
      if (int rc = AddFile(list, script_dir, run_logic.text.c_str(), KTVU_FILE_RUN_LOGIC); rc != 0)
        return rc;
    }
  }

  if (int rc = AddFile(list, nullptr, usr_path, KTVU_FILE_DESCRIPTOR); rc != 0) return rc;
  IniValue param = Value(usr_path, "General", "ParameterFile");
  work->Value(param);
  if (!param.text.empty()) {
    if (int rc = AddFile(list, script_dir, param.text.c_str(), KTVU_FILE_PARAM); rc != 0) return rc;
  }

  // Action sources. While file validation is skipped, the first source with an
  // extension stands for every source of that extension ("first.c" gives "*.c").
  IniList actions = ReadIniKeys(usr_path, "Actions", Report::kQuiet);
  work->List(actions);
  const bool skip_validate = Session().skip_validate != 0;
  for (const char* key = actions.items.c_str(); *key != '\0'; key += std::strlen(key) + 1) {
    IniValue source = Value(usr_path, "Actions", key);
    if (source.text.empty()) continue;  // no source file named
    const char* dot = skip_validate ? std::strchr(source.text.c_str(), '.') : nullptr;
    if (dot != nullptr) {
      std::string wildcard = std::string("*") + dot;
      return AddFile(list, script_dir, wildcard.c_str(), KTVU_FILE_ACTION_SOURCE);
    }
    if (int rc = AddFile(list, script_dir, source.text.c_str(), KTVU_FILE_ACTION_SOURCE); rc != 0)
      return rc;
  }
  return 0;
}

// Local components (absolute ones belong to the global list) and the AED file.
int ListComponentsAndAed(const char* usr_path, const char* run_settings, const EntryDir& script_dir,
                         const WorkSize& work, FileNameList* list, bool* cut) {
  // Taken once at the work size: a list that does not fit is reported.
  IniList components = ReadIniKeys(usr_path, "Components", Report::kQuiet);
  Fitted fitted =
      FitText(components.items, Cut::kEntries, nullptr, static_cast<size_t>(work.size()));
  *cut = !fitted.whole;
  components.items.resize(fitted.length);
  if (int rc = ForEachKey(components.items.c_str(),
                          [&](const char* key) {
                            if (os_is_absolute_path_name(key) != 0) return 0;
                            return AddFile(list, script_dir, key, KTVU_FILE_COMPONENT);
                          });
      rc != 0) {
    return rc;
  }

  if (os_is_absolute_path_name(run_settings) == 0) return 0;
  if (IsAedEnable(usr_path, run_settings, Report::kQuiet) <= 0) return 0;
  // A settings file that cannot be read, or an empty name, names no AED file.
  IniValue aed = Value(run_settings, kAedSection, kAedKey);
  if (aed.text.empty() || aed.text == kNoAedFile) return 0;
  return AddFile(list, DirName(run_settings).c_str(), aed.text.c_str(), KTVU_FILE_EXTRA);
}

int GetLocalFiles(const char* usr_path, const char* run_settings, FileNameList** out,
                  int include_missing_dirs) {
  KTVU_CHECK_ARG(usr_path != nullptr && run_settings != nullptr && out != nullptr, kOp);
  const EntryDir dir(DirName(usr_path));
  PendingList pending(out);
  if (int rc = pending.Create(); rc != 0) return rc;
  FileNameList* list = pending.get();

  const int info_code = ListDataFiles(usr_path, run_settings, /*local=*/true, list);
  if (!IsCompleteInfo(info_code)) return info_code;

  WorkSize work;
  bool cut = false;
  if (int rc = ListScriptFiles(usr_path, run_settings, dir, &work, list); rc != 0) {
    return rc;
  }
  if (int rc = ListComponentsAndAed(usr_path, run_settings, dir, work, list, &cut); rc != 0) {
    return rc;
  }

  int rc = ktvu_add_protocol_files(usr_path, out, include_missing_dirs);
  // From here on the list is the caller's, whatever the protocol step says (when it
  // could not make an entry, it released the list itself and *out is null).
  pending.Keep();
  if (rc != 0) return rc;
  return ListingResult(info_code, cut);
}

}  // namespace
}  // namespace ktvu

using ktvu::AddFile;

namespace {

// ktvu_add_matching_files with the directories listed through scan.
int AddMatchingFiles(ktvu::DirectoryScan* scan, const char* pattern, const char* dir,
                     FileNameList** list) {
  const std::string base = dir != nullptr ? dir : "";
  std::vector<std::string> names;
  scan->Scan(ktvu::JoinPath(base, pattern), &names);
  int rc = 0;
  if (names.empty()) {
    if (ktvu::Session().skip_validate != 0)
      rc = AddFile(*list, base.c_str(), pattern, KTVU_FILE_EXTRA);
  } else {
    // The scan gives bare names: a pattern that reaches into a subdirectory has its
    // matches there.
    const std::string sub = ktvu::DirName(pattern);
    const ktvu::EntryDir where(sub.empty() ? base : ktvu::JoinPath(base, sub));
    for (const std::string& name : names) {
      rc = AddFile(*list, where, name.c_str(), KTVU_FILE_EXTRA);
      if (rc != 0) break;
    }
  }
  if (rc == 0) return 0;
  file_name_list_free(*list);
  *list = nullptr;
  return rc;
}

}  // namespace

int ktvu_add_matching_files(const char* pattern, const char* dir, FileNameList** list) {
  ktvu::DirectoryScan scan;
  return AddMatchingFiles(&scan, pattern, dir, list);
}

int ktvu_add_protocol_files(const char* usr_path, FileNameList** list, int include_missing_dirs) {
  KtpTypeList protocols;
  if (!ktvu_get_script_protocols(&protocols, usr_path, 0)) return KTVU_E_NO_USR_PATH;
  const std::string dir = ktvu::DirName(usr_path);
  char value[ktvu::kKtpValueSize];
  // The protocols' patterns mostly look into the same directory: it is listed once.
  ktvu::DirectoryScan scan;

  for (const std::string& protocol : protocols) {
    int rc = ktvu_get_ktp_file_key(value, sizeof value, protocol.c_str(), "Pellam",
                                   "RunTimeExtraFileExt");
    if (rc != 0) return rc;
    for (const std::string& pattern : ktvu::Pieces(value)) {
      rc = AddMatchingFiles(&scan, pattern.c_str(), dir.c_str(), list);
      if (rc != 0) return rc;
    }
  }
  for (const std::string& protocol : protocols) {
    int rc =
        ktvu_get_ktp_file_key(value, sizeof value, protocol.c_str(), "Pellam", "RunTimeExtraDir");
    if (rc != 0) return rc;
    for (const std::string& name : ktvu::Pieces(value)) {
      if (include_missing_dirs == 0 && os_is_dir_exist(ktvu::JoinPath(dir, name).c_str()) == 0) {
        continue;
      }
      rc = AddFile(*list, dir.c_str(), name.c_str(), KTVU_FILE_EXTRA);
      if (rc != 0) {
        file_name_list_free(*list);
        *list = nullptr;
        return rc;
      }
    }
  }
  return 0;
}

extern "C" int ktvu_get_local_files(const char* usr_path, const char* run_settings,
                                    FileNameList** list, int include_missing_dirs) {
  return ktvu::Guarded(ktvu::kOp, [&] {
    return ktvu::GetLocalFiles(usr_path, run_settings, list, include_missing_dirs);
  });
}
