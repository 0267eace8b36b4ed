// The library's own string table, compiled in from resources/strings.txt by
// cmake/KtvuStringTable.cmake.
#ifndef KTVU_CONTAINERS_STRING_TABLE_H_
#define KTVU_CONTAINERS_STRING_TABLE_H_

#include <cstddef>

namespace ktvu {

struct StringResource {
  unsigned id;
  const char* text;
};

// The entries in the order of the source file; ids are unique.
extern const StringResource kStringTable[];
extern const size_t kStringTableSize;

}  // namespace ktvu

#endif  // KTVU_CONTAINERS_STRING_TABLE_H_
