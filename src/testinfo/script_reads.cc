// Reads of script files that never cut: each read is repeated with a doubled buffer
// until the answer fits, so a long value or list is never taken for a shorter one.
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/platform/env.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

// Doubles size, refusing sizes the int-sized results of the readers cannot express.
int Doubled(int size) {
  if (size > INT_MAX / 2) throw std::bad_alloc();
  return size * 2;
}

}  // namespace

void* CallerMalloc(size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  return std::malloc(size);
}

void* CallerRealloc(void* block, size_t size) {
  if (!Env::Default()->AllowAllocation(size)) return nullptr;
  return std::realloc(block, size);
}

int ReadScriptValue(const char* path, const char* section, const char* key,
                    const char* default_value, std::string* out) {
  std::vector<char> buffer(256);
  for (;;) {
    int size = static_cast<int>(buffer.size());
    int result = ktvu_get_usr_param(path, section, key, default_value, buffer.data(),
                                    static_cast<unsigned>(size));
    // A value read returns its length + 1; size itself means it may have been cut.
    if (result == size) {
      buffer.assign(static_cast<size_t>(Doubled(size)), '\0');
      continue;
    }
    out->assign(result < 0 ? "" : buffer.data());
    return result;
  }
}

int ReadScriptKeyList(const char* path, const char* section, std::vector<char>* list) {
  list->assign(kKeyListFirstSize, '\0');
  for (;;) {
    int size = static_cast<int>(list->size());
    int result =
        ktvu_get_usr_param(path, section, nullptr, "", list->data(), static_cast<unsigned>(size));
    if (result < 0) {
      list->assign(2, '\0');
      return result;
    }
    if (result != size - 2) return 0;
    list->assign(static_cast<size_t>(Doubled(size)), '\0');
  }
}

int ReadScriptSection(const char* path, const char* section, std::vector<char>* list) {
  list->assign(kKeyListFirstSize, '\0');
  for (;;) {
    int size = static_cast<int>(list->size());
    int result = ktvu_get_section(path, section, list->data(), size);
    if (result < 0) {
      list->assign(2, '\0');
      return result;
    }
    if (result != size - 2) return 0;
    list->assign(static_cast<size_t>(Doubled(size)), '\0');
  }
}

}  // namespace ktvu
