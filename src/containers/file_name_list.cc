/*
 * Builds the caller-facing FileNameList on the generic linked list. An entry is made from a
 * directory and a name, joined and canonicalised, and is added only when no equal path is already
 * listed. Compare and hash both read only the path, so the list's hash index agrees with a plain
 * walk on what counts as a duplicate. The list's item_free is file_name_entry_free, so clearing
 * the list releases every entry with its path.
 */
#include "src/containers/file_name_list.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "src/containers/caller_memory.h"
#include "src/containers/link_lst.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

FileNameEntry* file_name_entry_new(const char* dir, const char* name, int kind) {
  // When only one of dir and name is given, it serves alone. With both null there is nothing to
  // join.
  if (dir == nullptr && name == nullptr) return nullptr;
  try {
    std::string joined;
    if (dir == nullptr || dir[0] == '\0') {
      // An empty directory joined with a separator would make the name root-absolute.
      joined = name != nullptr ? name : "";
    } else if (name == nullptr) {
      joined = dir;
    } else {
      // A directory that already ends with a separator ("/" itself, or "C:\\") gets no
      // second one: "//x" would read as the opening of a network share name.
      joined.append(dir);
      // Example: dir "a" with name "b" becomes "a", kSeparator, "b" before canonicalisation.
      if (!ktvu::IsSeparator(joined.back())) joined.append(1, ktvu::kSeparator);
      joined.append(name);
    }
    std::string canonical = ktvu::CanonicalizePath(joined);

    // The canonical text goes in whole as the prefix, with an empty name. The entry copies it, so
    // the local string may end with this function.
    return ktvu::NewFileNameEntry(canonical, {}, kind);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int file_name_entry_compare(const void* a, const void* b) {
  // A null entry sorts after every entry. A null path inside an entry compares as the empty text.
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  const char* pa = static_cast<const FileNameEntry*>(a)->path;
  const char* pb = static_cast<const FileNameEntry*>(b)->path;
  return std::strcmp(pa != nullptr ? pa : "", pb != nullptr ? pb : "");
}

void file_name_entry_free(void* entry) {
  ktvu::FreeFileNameEntry(static_cast<FileNameEntry*>(entry));
}

size_t file_name_entry_hash(const void* entry) {
  // A null path hashes as the empty text, which matches the compare, where it also counts as
  // empty.
  if (entry == nullptr) return 0;
  const char* path = static_cast<const FileNameEntry*>(entry)->path;
  return std::hash<std::string_view>()(path != nullptr ? path : "");
}

FileNameList* file_name_list_new() {
  FileNameList* list = ktvu::NewListRecord();
  if (list == nullptr) return nullptr;
  // list_init returns 0 when it cannot get a sentinel. The record is then released through
  // FreeListRecord, whose list_clear finds no head to walk.
  if (list_init(list, file_name_entry_compare, file_name_entry_free) == 0) {
    ktvu::FreeListRecord(list);
    return nullptr;
  }
  // Without the index the list still works, only by walking.
  list_index_by(list, file_name_entry_hash);
  return list;
}

int file_name_list_add(FileNameList* list, const char* dir, const char* name, int kind) {
  if (list == nullptr) return 0;
  FileNameEntry* entry = file_name_entry_new(dir, name, kind);
  if (entry == nullptr) return 0;
  // Only lists that compare by path get this hash. An index built with it under another compare
  // would disagree with that compare.
  if (list->compare == file_name_entry_compare && !list_is_indexed(list)) {
    list_index_by(list, file_name_entry_hash);
  }
  // list_add_unique returns 0 both for a duplicate and when no node can be had. Either way the
  // entry is not in the list, so it is freed here.
  if (list_add_unique(list, entry) == 1) return 1;
  file_name_entry_free(entry);
  return 0;
}

void file_name_list_free(FileNameList* list) { ktvu::FreeListRecord(list); }

int ktvu_free_filename_list(FileNameList* list) {
  file_name_list_free(list);
  // Always 0; the exported form only adds a status to the release.
  return 0;
}
