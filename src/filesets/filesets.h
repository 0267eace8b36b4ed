// Script file sets: the files of a script inside its directory (ktvu_get_local_files)
// and outside it (ktvu_get_global_files), as FileNameList answers. The exports are
// declared in include/kt_pellam.h; this header holds what the two listings share and
// the steps of the local listing that the tests drive on their own.
//
// Every entry is a canonical path with one kind (KTVU_FILE_*). A path already listed
// is not listed again: it keeps the kind it was first offered with.
#ifndef KTVU_FILESETS_FILESETS_H_
#define KTVU_FILESETS_FILESETS_H_

#include <string>
#include <utility>

#include "include/kt_pellam.h"

namespace ktvu {

// A directory in which many entries are made: the path of an entry is the directory
// and the name joined by a separator and canonicalised (as file_name_entry_new makes
// it), except that a directory ending with a separator gets no second one ("/" and "x"
// give "/x"). The directory is canonicalised once: the entry of a plain name (one
// segment, not "." or "..") is then the canonical directory and the name, without
// canonicalising the whole path again.
class EntryDir {
 public:
  explicit EntryDir(std::string dir);
  const std::string& text() const { return dir_; }
  // A new entry (NewFileNameEntry, released by file_name_entry_free), or null when memory
  // cannot be had.
  FileNameEntry* NewEntry(const char* name, int kind) const;

 private:
  std::string dir_;     // as given
  std::string prefix_;  // canonical directory and a separator; empty: a name stands alone
};

// Makes the entry of dir and name (dir may be null: the name stands alone; see
// EntryDir) and offers it to list. 0 when it was added or its path was already listed (the new
// entry is then released); -81011 with the out-of-memory message when the entry cannot be made or
// linked.
int AddFile(FileNameList* list, const char* dir, const char* name, int kind);
// The same for a name in dir.
int AddFile(FileNameList* list, const EntryDir& dir, const char* name, int kind);

// The answer of a listing while it is built. Create() stores a new list in the caller's
// *out at once; unless Keep() is called, the list is released and *out set to null when
// this object goes (a failure, an exception). Steps that release the list themselves
// leave *out null, which this object then finds.
class PendingList {
 public:
  explicit PendingList(FileNameList** out) : out_(out) {}
  PendingList(const PendingList&) = delete;
  PendingList& operator=(const PendingList&) = delete;
  ~PendingList();

  // 0, or -81011 with its message when the list cannot be made (*out untouched).
  int Create();
  FileNameList* get() const { return *out_; }
  FileNameList** out() const { return out_; }
  void Keep() { kept_ = true; }

 private:
  FileNameList** out_;
  bool kept_ = false;
};

// Reads the script's test information (ktvu_get_test_info with run_settings) and lists
// the data files of its parameters that are not left out of the file sets: those of the
// script directory (location 0) with kind 1 when local is set; otherwise those of the
// global data directory (location 1) with kind 2 and of a named directory (location 2)
// with kind 4. A data file without a path is not listed. Returns the test information's
// code when it leaves a complete answer (0, -81019, -81020), else its failure code, or
// -81011 when an entry cannot be made.
int ListDataFiles(const char* usr_path, const char* run_settings, bool local, FileNameList* list);

// True when the test information's code leaves a complete answer.
inline bool IsCompleteInfo(int code) {
  return code == 0 || code == KTVU_E_ALL_DATA_FILES || code == KTVU_E_SOME_DATA_FILES;
}

// The code a listing returns when its steps succeeded: -81027 when a key list was cut,
// else the test information's code, whose message the later reads leave alone.
int ListingResult(int info_code, bool cut);

}  // namespace ktvu

// Adds what the descriptors of the script's protocols name for every script of their
// protocol: the files of the script directory matching each "RunTimeExtraFileExt"
// pattern (section "Pellam", comma-separated), then each "RunTimeExtraDir" directory
// under the script directory that exists (every one when include_missing_dirs is
// nonzero), all with kind 128. 0; -81001 (no message) when the script names no
// protocol; a descriptor read's code (-81049, -81050, ...) with its message. On these
// failures *list keeps what was listed. When an entry cannot be made: -81011 with its
// message, the list released and *list null.
int ktvu_add_protocol_files(const char* usr_path, FileNameList** list, int include_missing_dirs);

// Adds the entries of dir whose names match pattern (Windows wildcard rules; a pattern
// may name a subdirectory of dir, whose entries are then listed there), directories
// included, kind 128. When nothing matches, the pattern itself is listed, but only
// while the session skips file validation. 0, or -81011 as ktvu_add_protocol_files.
int ktvu_add_matching_files(const char* pattern, const char* dir, FileNameList** list);

#endif  // KTVU_FILESETS_FILESETS_H_
