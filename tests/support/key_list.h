// Key lists as the library hands them out (NUL-terminated strings ended by an empty
// string), split into their strings for comparison.
#ifndef KTVU_TESTS_SUPPORT_KEY_LIST_H_
#define KTVU_TESTS_SUPPORT_KEY_LIST_H_

#include <cstring>
#include <string>
#include <vector>

namespace ktvu {
namespace test {

// The strings of list in order; none for a null or empty list.
inline std::vector<std::string> SplitKeyList(const char* list) {
  std::vector<std::string> items;
  if (list == nullptr) return items;
  for (const char* p = list; *p != '\0'; p += std::strlen(p) + 1) items.push_back(p);
  return items;
}

inline std::vector<std::string> SplitKeyList(const std::vector<char>& list) {
  return list.empty() ? std::vector<std::string>() : SplitKeyList(list.data());
}

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SUPPORT_KEY_LIST_H_
