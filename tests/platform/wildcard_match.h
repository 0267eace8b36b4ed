// One name against one pattern, for tables of cases: the library compiles a pattern once
// for a whole directory (WildcardPattern), so this convenience lives with the tests.
#ifndef KTVU_TESTS_PLATFORM_WILDCARD_MATCH_H_
#define KTVU_TESTS_PLATFORM_WILDCARD_MATCH_H_

#include <cstring>

#include "src/platform/path.h"

namespace ktvu {
namespace test {

// False when either text is null.
inline bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  return WildcardPattern(pattern).Matches(name, std::strlen(name));
}

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_PLATFORM_WILDCARD_MATCH_H_
