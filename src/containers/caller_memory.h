// Memory that reaches a caller. Every block the library hands out, and every block it
// keeps beside them in the session (the row-count items), comes from one allocator:
// the C runtime's malloc behind the platform seam's allocation hook, so that a test
// can make any of them fail. Each kind of record has one maker here and one release;
// the export that gives a record back frees it with that release:
//
//   record                    maker                        release (export)
//   FileNameEntry and path    NewFileNameEntry             FreeFileNameEntry
//                                                          (file_name_entry_free)
//   FileNameList, TestInfo    NewListRecord                FreeListRecord
//                                                          (ktvu_free_filename_list,
//                                                           ktvu_free_test_info)
//   ParamDataFile             NewParamDataFile             CallerFree (ktvu_free_test_info;
//     (also a row-count item)                              the row-count table)
//   ParamEntry                NewParamEntry                CallerFree (the TestInfo list)
//   key-list / record block   NewTextBlock, GrowTextBlock  CallerFree (ktvu_get_actions_free
//                                                          and twins; the caller's free()
//                                                          for ktvu_get_section_records)
//
// CallerFree is the C runtime's free, so a caller that frees a block with free() (as
// ktvu_get_section_records asks) frees it with the matching function. The nodes of a
// list are the list's own: memsvc blocks (link_lst.h), behind the same hook.
#ifndef KTVU_CONTAINERS_CALLER_MEMORY_H_
#define KTVU_CONTAINERS_CALLER_MEMORY_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "include/kt_pellam.h"

namespace ktvu {

// malloc through the allocation hook: null when the hook refuses or memory is short.
// A zero size still gives a block.
void* CallerMalloc(size_t size);
// realloc through the hook; on failure null, and block stays as it was (still owned by
// the caller of this function).
void* CallerRealloc(void* block, size_t size);
// The C runtime's free; null is accepted. The one release of everything above.
void CallerFree(void* block);

struct CallerFreeDeleter {
  void operator()(void* block) const { CallerFree(block); }
};
// A block from CallerMalloc, owned until released to a list or a caller.
template <typename T>
using CallerPtr = std::unique_ptr<T, CallerFreeDeleter>;

// An entry whose path is prefix followed by name (both copied; neither need be
// terminated), with kind. Null when memory cannot be had.
FileNameEntry* NewFileNameEntry(std::string_view prefix, std::string_view name, int kind);
// Frees the entry's path and the entry; null is accepted.
void FreeFileNameEntry(FileNameEntry* entry);

// A zero-filled LinkedList record, ready for list_init; null when memory is short.
LinkedList* NewListRecord();
// list_clear, then the record itself; null is accepted.
void FreeListRecord(LinkedList* list);

// Zero-filled records of the test information; null when memory is short.
CallerPtr<ParamDataFile> NewParamDataFile();
CallerPtr<ParamEntry> NewParamEntry();

// A block of size bytes for a key list or a value handed to a caller, and its growth
// (the old content kept; on failure null with block untouched). Neither is filled.
char* NewTextBlock(size_t size);
char* GrowTextBlock(char* block, size_t size);

}  // namespace ktvu

#endif  // KTVU_CONTAINERS_CALLER_MEMORY_H_
