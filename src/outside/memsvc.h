// memsvc: the shared allocator of hash and list nodes and of the parameter engine.
// Blocks from it go back to maw_free only; never mixed with malloc/free.
#ifndef KTVU_OUTSIDE_MEMSVC_H_
#define KTVU_OUTSIDE_MEMSVC_H_

#include <cstddef>

void* maw_malloc(size_t size);
void* maw_calloc(size_t count, size_t size);
void maw_free(void* block);

#endif  // KTVU_OUTSIDE_MEMSVC_H_
