/*
 * Wraps the C runtime's malloc, realloc and free behind the platform allocation hook, and builds
 * the caller-owned records on top of them. Every maker here goes through CallerMalloc, so a
 * refusal from Env::Default() comes back as a null record. Every release goes through CallerFree.
 */
#include "src/containers/caller_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/containers/link_lst.h"
#include "src/platform/env.h"

namespace ktvu {

void* CallerMalloc(size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  // A block of no bytes is still a block: null means failure to every caller.
  return std::malloc(size != 0 ? size : 1);
}

void* CallerRealloc(void* block, size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  // The same zero-size substitution matters here: a realloc to zero bytes may free block and
  // return null, and callers would read that as a failure while block was already gone.
  return std::realloc(block, size != 0 ? size : 1);
}

void CallerFree(void* block) { std::free(block); }

namespace {

// A zero-filled record of type T.
template <typename T>
CallerPtr<T> NewZeroed() {
  void* block = CallerMalloc(sizeof(T));
  // Only a block that was obtained is filled. On failure the null pointer passes straight into the
  // CallerPtr.
  if (block != nullptr) std::memset(block, 0, sizeof(T));
  return CallerPtr<T>(static_cast<T*>(block));
}

}  // namespace

FileNameEntry* NewFileNameEntry(std::string_view prefix, std::string_view name, int kind) {
  // Held in a CallerPtr so that each early return below frees the entry block. release gives it up
  // only after path and kind are set.
  CallerPtr<FileNameEntry> entry(static_cast<FileNameEntry*>(CallerMalloc(sizeof(FileNameEntry))));
  if (entry == nullptr) return nullptr;
  // Lengths that overflow the sum cannot have come from real strings; refused all the same.
  if (name.size() > SIZE_MAX - 1 - prefix.size()) return nullptr;
  const size_t length = prefix.size() + name.size();
  char* path = static_cast<char*>(CallerMalloc(length + 1));
  if (path == nullptr) return nullptr;
  if (!prefix.empty()) std::memcpy(path, prefix.data(), prefix.size());
  if (!name.empty()) std::memcpy(path + prefix.size(), name.data(), name.size());
  path[length] = '\0';
  entry->path = path;
  entry->kind = kind;
  return entry.release();
}

void FreeFileNameEntry(FileNameEntry* entry) {
  if (entry == nullptr) return;
  CallerFree(entry->path);
  CallerFree(entry);
}

LinkedList* NewListRecord() { return NewZeroed<LinkedList>().release(); }

void FreeListRecord(LinkedList* list) {
  if (list == nullptr) return;
  // list_clear runs the list's item_free on each item and frees the nodes and the sentinel before
  // the record itself is freed.
  list_clear(list);
  CallerFree(list);
}

CallerPtr<ParamDataFile> NewParamDataFile() { return NewZeroed<ParamDataFile>(); }

CallerPtr<ParamEntry> NewParamEntry() { return NewZeroed<ParamEntry>(); }

char* NewTextBlock(size_t size) { return static_cast<char*>(CallerMalloc(size)); }

char* GrowTextBlock(char* block, size_t size) {
  return static_cast<char*>(CallerRealloc(block, size));
}

}  // namespace ktvu
