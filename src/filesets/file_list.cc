// What the two listings share: entries offered once, the answer owned by the caller
// from the start, and the data files of the script's parameters.
#include <memory>
#include <string>
#include <utility>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/containers/file_name_list.h"
#include "src/containers/link_lst.h"
#include "src/filesets/filesets.h"
#include "src/frame/errors.h"
#include "src/platform/env.h"
#include "src/platform/path.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

struct TestInfoDeleter {
  void operator()(TestInfo* info) const { FreeTestInfo(info); }
};

// True when name is one path segment that canonicalisation keeps as it stands.
bool IsPlainName(const char* name) {
  if (name[0] == '\0') return false;
  if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (IsSeparator(*c)) return false;
  }
  return true;
}

// Offers a new entry (null: it could not be made) to list.
int Offer(FileNameList* list, FileNameEntry* entry) {
  if (entry != nullptr) {
    if (list_add_unique(list, entry) == 1) return 0;
    // Refused: either its path is listed already (the first kind stays), or no node
    // could be had for it. Only the second is a failure; the entry goes either way.
    bool listed = list_find(list, entry) != nullptr;
    file_name_entry_free(entry);
    if (listed) return 0;
  }
  return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
}

}  // namespace

EntryDir::EntryDir(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  prefix_ = CanonicalizePath(dir_);
  // "a/.." is "." and "./x" is "x": the name then stands alone.
  if (prefix_ == ".") {
    prefix_.clear();
  } else if (!IsSeparator(prefix_.back())) {
    prefix_ += kSeparator;
  }
}

FileNameEntry* EntryDir::NewEntry(const char* name, int kind) const {
  if (name == nullptr)
    return dir_.empty() ? nullptr : file_name_entry_new(dir_.c_str(), name, kind);
  if (!IsPlainName(name)) {
    return file_name_entry_new(nullptr, JoinPath(dir_, name).c_str(), kind);
  }
  return NewFileNameEntry(prefix_, name, kind);
}

int AddFile(FileNameList* list, const char* dir, const char* name, int kind) {
  return Offer(list, EntryDir(dir != nullptr ? dir : "").NewEntry(name, kind));
}

int AddFile(FileNameList* list, const EntryDir& dir, const char* name, int kind) {
  return Offer(list, dir.NewEntry(name, kind));
}

PendingList::~PendingList() {
  if (kept_) return;
  file_name_list_free(*out_);
  *out_ = nullptr;
}

int PendingList::Create() {
  // Zero-filled, set up with the entry callbacks and an index that keeps each
  // duplicate check constant-time however long the list grows.
  FileNameList* list = file_name_list_new();
  if (list == nullptr) {
    kept_ = true;  // nothing was stored: *out stays as the caller left it
    return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  }
  *out_ = list;
  return 0;
}

int ListDataFiles(const char* usr_path, const char* run_settings, bool local, FileNameList* list) {
  TestInfo* raw = nullptr;
  int code = GetTestInfo(usr_path, run_settings, &raw);
  std::unique_ptr<TestInfo, TestInfoDeleter> info(raw);
  if (!IsCompleteInfo(code)) return code;
  if (!info) return code;

  for (void* item = list_first(info.get()); item != nullptr; item = list_next(info.get())) {
    const ParamDataFile* file = static_cast<const ParamEntry*>(item)->data_file;
    if (file == nullptr || file->exclude_from_file_sets != 0 || file->path[0] == '\0') continue;
    int kind = 0;
    if (local && file->location == KTVU_LOCATION_SCRIPT_DIR) kind = KTVU_FILE_LOCAL_DATA;
    if (!local && file->location == KTVU_LOCATION_GLOBAL_DIR) kind = KTVU_FILE_GLOBAL_DATA;
    if (!local && file->location == KTVU_LOCATION_NAMED_DIR) kind = KTVU_FILE_DIR_DATA;
    if (kind == 0) continue;
    // The record's path is the data file's whole path already.
    if (int rc = AddFile(list, nullptr, file->path, kind); rc != 0) return rc;
  }
  return code;
}

int ListingResult(int info_code, bool cut) { return cut ? KTVU_E_TOO_SMALL : info_code; }

}  // namespace ktvu
