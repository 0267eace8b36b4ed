// memsvc: plain heap blocks, with the platform seam's allocation hook in front so that
// tests can make any allocation fail.
#include "src/outside/memsvc.h"

#include <cstdint>
#include <cstdlib>

#include "src/platform/env.h"

void* maw_malloc(size_t size) {
  if (!ktvu::Env::Default()->AllowAllocation(size)) return nullptr;
  // A block of no bytes is still a block: callers take null for failure.
  return std::malloc(size != 0 ? size : 1);
}

void* maw_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (!ktvu::Env::Default()->AllowAllocation(count * size)) return nullptr;
  return count * size != 0 ? std::calloc(count, size) : std::calloc(1, 1);
}

void maw_free(void* block) { std::free(block); }
