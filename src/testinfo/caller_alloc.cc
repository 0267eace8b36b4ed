// Blocks handed to callers, allocated through the platform seam's allocation hook so
// that tests can make them fail.
#include <cstdlib>

#include "src/platform/env.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {

void* CallerMalloc(size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  return std::malloc(size);
}

void* CallerRealloc(void* block, size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  return std::realloc(block, size);
}

}  // namespace ktvu
