// ktvu_get_local_files: the files of a script that lie in (or are named relative to)
// its directory, and the two steps that add what the script's protocols carry along.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/filesets/filesets.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/outside/ossvc32.h"
#include "src/platform/path.h"
#include "src/protocol/protocol.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kOp[] = "ktvu_get_local_files";

constexpr int kWorkFirstSize = 6144;    // every value and key list of the descriptor
constexpr int kActionFirstSize = 2048;  // one action's source file name
constexpr int kKtpValueSize = 1024;     // one value of a protocol descriptor

// Extensions of extra files that are never carried along, compared without case.
constexpr const char* kLeftOutExtensions[] = {".ibf", ".rdf", ".grd", ".msc"};

// A reading buffer that grows: when an answer does not fit, the buffer is released, one
// of twice the size is taken (the old content is not kept) and the read is repeated.
// The larger size stays for every later read through it. Allocations go through the
// platform's allocation hook, so that tests can make a growth fail.
class ReadBuffer {
 public:
  ReadBuffer() = default;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() { std::free(data_); }

  bool Allocate(int size) {
    std::free(data_);
    size_ = 0;
    data_ = static_cast<char*>(CallerMalloc(static_cast<size_t>(size)));
    if (data_ == nullptr) return false;
    size_ = size;
    data_[0] = '\0';
    return true;
  }

  // Calls read(data, size) until its result differs from size - cut_offset (a value
  // read is cut at the size itself, a key list at the size less 2). False when the
  // buffer cannot grow (it is then gone); *result holds the last read's result, and a
  // failed read leaves an empty text and an empty list.
  template <typename Read>
  bool Fill(Read&& read, int cut_offset, int* result) {
    for (;;) {
      data_[0] = '\0';
      if (size_ > 1) data_[1] = '\0';
      *result = read(data_, size_);
      if (*result < 0) {
        data_[0] = '\0';
        if (size_ > 1) data_[1] = '\0';
      }
      if (*result != size_ - cut_offset) return true;
      if (size_ > INT_MAX / 2 || !Allocate(size_ * 2)) return false;
    }
  }

  // The key list of section of path, whole.
  bool ReadKeyList(const char* path, const char* section) {
    int result;
    return Fill(
        [&](char* data, int size) {
          return ktvu_get_usr_param(path, section, nullptr, "", data, static_cast<unsigned>(size));
        },
        2, &result);
  }

  // One value of path, whole; *result as ktvu_get_usr_param gives it.
  bool ReadValue(const char* path, const char* section, const char* key, int* result) {
    return Fill(
        [&](char* data, int size) {
          return ktvu_get_usr_param(path, section, key, "", data, static_cast<unsigned>(size));
        },
        0, result);
  }

  char* data() const { return data_; }
  int size() const { return size_; }

 private:
  char* data_ = nullptr;
  int size_ = 0;
};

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

std::string DirOf(const char* path) {
  char dir[OS_PATH_BUFFER];
  dir[0] = '\0';
  os_get_dir_name(path, dir);
  return dir;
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

int OutOfMemory() { return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY); }

// Extra files, settings, run logic, descriptor, parameter file and action sources. 0, or
// -81011 with its message. The action sources come last: the wildcard ends the walk.
int ListScriptFiles(const char* usr_path, const char* run_settings, const EntryDir& script_dir,
                    ReadBuffer* work, FileNameList* list) {
  // Settings given as text name no file to read the run logic or the AED file from.
  const bool settings_file = os_is_absolute_path_name(run_settings) != 0;
  int result = 0;

  if (!work->ReadKeyList(usr_path, "ExtraFiles")) return OutOfMemory();
  if (int rc = ForEachKey(work->data(),
                          [&](const char* key) {
                            return IsLeftOutExtra(key)
                                       ? 0
                                       : AddFile(list, script_dir, key, KTVU_FILE_EXTRA);
                          });
      rc != 0) {
    return rc;
  }
  if (!work->ReadKeyList(usr_path, "ManuallyExtraFiles")) return OutOfMemory();
  if (int rc = ForEachKey(
          work->data(),
          [&](const char* key) { return AddFile(list, script_dir, key, KTVU_FILE_EXTRA); });
      rc != 0) {
    return rc;
  }

  // An empty value names no file (the directory itself would be listed): skipped.
  if (!work->ReadValue(usr_path, "General", "DefaultCfg", &result)) return OutOfMemory();
  if (result > 1) {
    if (int rc = AddFile(list, script_dir, work->data(), KTVU_FILE_SETTINGS); rc != 0) return rc;
  }
  if (settings_file) {
    if (!work->Fill(
            [&](char* data, int size) { return ktvu_get_default_usp(run_settings, data, size); }, 0,
            &result)) {
      return OutOfMemory();
    }
    if (result > 1) {
      if (int rc = AddFile(list, script_dir, work->data(), KTVU_FILE_RUN_LOGIC); rc != 0) return rc;
    }
  }

  if (int rc = AddFile(list, nullptr, usr_path, KTVU_FILE_DESCRIPTOR); rc != 0) return rc;
  if (!work->ReadValue(usr_path, "General", "ParameterFile", &result)) return OutOfMemory();
  if (result > 1) {
    if (int rc = AddFile(list, script_dir, work->data(), KTVU_FILE_PARAM); rc != 0) return rc;
  }

  // Action sources. While file validation is skipped, the first source with an
  // extension stands for every source of that extension ("first.c" gives "*.c").
  if (!work->ReadKeyList(usr_path, "Actions")) return OutOfMemory();
  ReadBuffer source;
  if (!source.Allocate(kActionFirstSize)) return OutOfMemory();
  const bool skip_validate = Session().skip_validate != 0;
  for (const char* key = work->data(); *key != '\0'; key += std::strlen(key) + 1) {
    if (!source.ReadValue(usr_path, "Actions", key, &result)) return OutOfMemory();
    if (result < 2) continue;  // no source file named
    const char* dot = skip_validate ? std::strchr(source.data(), '.') : nullptr;
    if (dot != nullptr) {
      std::string wildcard = std::string("*") + dot;
      return AddFile(list, script_dir, wildcard.c_str(), KTVU_FILE_ACTION_SOURCE);
    }
    if (int rc = AddFile(list, script_dir, source.data(), KTVU_FILE_ACTION_SOURCE); rc != 0)
      return rc;
  }
  return 0;
}

// Local components (absolute ones belong to the global list) and the AED file.
int ListComponentsAndAed(const char* usr_path, const char* run_settings, const EntryDir& script_dir,
                         ReadBuffer* work, FileNameList* list, bool* cut) {
  // Read once at the buffer's present size: a list that does not fit is reported.
  int read = ktvu_get_usr_param(usr_path, "Components", nullptr, "", work->data(),
                                static_cast<unsigned>(work->size()));
  if (read < 0) work->data()[0] = '\0';
  *cut = read == work->size() - 2;
  if (int rc = ForEachKey(work->data(),
                          [&](const char* key) {
                            if (os_is_absolute_path_name(key) != 0) return 0;
                            return AddFile(list, script_dir, key, KTVU_FILE_COMPONENT);
                          });
      rc != 0) {
    return rc;
  }

  if (os_is_absolute_path_name(run_settings) == 0) return 0;
  if (ktvu_is_aed_enable(usr_path, run_settings) <= 0) return 0;
  int result = 0;
  if (!work->Fill([&](char* data, int size) { return ktvu_get_aed_file(run_settings, data, size); },
                  0, &result)) {
    return OutOfMemory();
  }
  // A settings file that cannot be read, or an empty name, names no AED file.
  if (result < 2) return 0;
  return AddFile(list, DirOf(run_settings).c_str(), work->data(), KTVU_FILE_EXTRA);
}

int GetLocalFiles(const char* usr_path, const char* run_settings, FileNameList** out,
                  int include_missing_dirs) {
  KTVU_CHECK_ARG(usr_path != nullptr && run_settings != nullptr && out != nullptr, kOp);
  const EntryDir dir(DirOf(usr_path));
  ReadBuffer work;
  if (!work.Allocate(kWorkFirstSize)) return OutOfMemory();
  PendingList pending(out);
  if (int rc = pending.Create(); rc != 0) return rc;
  FileNameList* list = pending.get();

  const int info_code = ListDataFiles(usr_path, run_settings, /*local=*/true, list);
  if (!IsCompleteInfo(info_code)) return info_code;

  bool cut = false;
  if (int rc = ListScriptFiles(usr_path, run_settings, dir, &work, list); rc != 0) {
    return rc;
  }
  if (int rc = ListComponentsAndAed(usr_path, run_settings, dir, &work, list, &cut); rc != 0) {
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
  scan->Scan(ktvu::JoinDir(base, pattern), &names);
  int rc = 0;
  if (names.empty()) {
    if (ktvu::Session().skip_validate != 0)
      rc = AddFile(*list, base.c_str(), pattern, KTVU_FILE_EXTRA);
  } else {
    // The scan gives bare names: a pattern that reaches into a subdirectory has its
    // matches there.
    const char* last = os_strrchr(pattern, '/');
    if (const char* back = os_strrchr(pattern, '\\'); back != nullptr && back > last) last = back;
    const ktvu::EntryDir where(last == nullptr ? base
                                               : ktvu::JoinDir(base, std::string(pattern, last)));
    for (const std::string& name : names) {
      rc = AddFile(*list, where, name.c_str(), KTVU_FILE_EXTRA);
      if (rc != 0) break;
    }
  }
  if (rc == 0) return 0;
  ktvu_free_filename_list(*list);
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
  const std::string dir = ktvu::DirOf(usr_path);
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
      if (include_missing_dirs == 0 && os_is_dir_exist(ktvu::JoinDir(dir, name).c_str()) == 0) {
        continue;
      }
      rc = AddFile(*list, dir.c_str(), name.c_str(), KTVU_FILE_EXTRA);
      if (rc != 0) {
        ktvu_free_filename_list(*list);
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
