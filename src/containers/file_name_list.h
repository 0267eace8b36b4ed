// FileNameList: the list of canonical paths with kinds that the file-set queries hand
// to their callers. A LinkedList of FileNameEntry items compared by path, byte for
// byte; a path already listed is not listed again and its first kind stays.
//
// Placement is the list's own: a new entry goes last, or just before the last entry
// when that one's path compares greater. The list is not kept sorted.
#ifndef KTVU_CONTAINERS_FILE_NAME_LIST_H_
#define KTVU_CONTAINERS_FILE_NAME_LIST_H_

#include <cstddef>

#include "include/kt_pellam.h"

// An entry for dir and name joined by the native separator (name alone when dir is
// null or empty, dir alone when name is null) and canonicalised ("." and ".." resolved,
// native separators). Null when both are null or memory cannot be had. The entry and its
// path come from the caller allocator (caller_memory.h); release with file_name_entry_free.
FileNameEntry* file_name_entry_new(const char* dir, const char* name, int kind);

// Compares the paths of two entries byte for byte (as unsigned bytes). Both null 0,
// only a null 1, only b null -1.
int file_name_entry_compare(const void* a, const void* b);

// Frees the entry and its path; null is accepted.
void file_name_entry_free(void* entry);

// Hash of an entry's path, consistent with file_name_entry_compare.
size_t file_name_entry_hash(const void* entry);

// A new, empty FileNameList: a zero-filled record (NewListRecord) set up with the entry
// callbacks and a membership index, so that adding costs constant time however long
// the list grows. Null when memory cannot be had. Release with ktvu_free_filename_list.
FileNameList* file_name_list_new();

// Releases list, its entries and their paths; null is accepted.
void file_name_list_free(FileNameList* list);

// Makes the entry of dir and name (see file_name_entry_new) and adds it to list. 1
// when it was added; 0 when its path is already listed, the entry cannot be made or
// the list cannot take it (the entry is then released). A list set up elsewhere with
// file_name_entry_compare gets its membership index on the first call.
int file_name_list_add(FileNameList* list, const char* dir, const char* name, int kind);

#endif  // KTVU_CONTAINERS_FILE_NAME_LIST_H_
