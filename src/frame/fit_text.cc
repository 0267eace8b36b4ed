#include "src/frame/fit_text.h"

#include <climits>
#include <cstring>

namespace ktvu {
namespace {

// The bytes of the whole entries of list that fit size bytes with the closing empty
// string.
size_t EntriesThatFit(std::string_view list, size_t size) {
  size_t taken = 0;
  while (taken < list.size()) {
    size_t end = list.find('\0', taken);
    size_t next = end == std::string_view::npos ? list.size() : end + 1;
    if (next + 1 > size) break;
    taken = next;
  }
  return taken;
}

}  // namespace

Fitted FitText(std::string_view text, Cut rule, char* out, size_t size) {
  if (size == 0) return Fitted{false, 0};  // not even a terminator fits
  const bool whole = text.size() + 1 <= size;
  size_t length = text.size();
  if (!whole) {
    switch (rule) {
      case Cut::kChars:
        length = size - 1;
        break;
      case Cut::kEntries:
        length = EntriesThatFit(text, size);
        break;
      case Cut::kNothing:
        return Fitted{false, 0};
    }
  }
  if (out != nullptr) {
    if (length > 0) std::memcpy(out, text.data(), length);  // an empty view may hold no pointer
    out[length] = '\0';
  }
  return Fitted{whole, length};
}

int SizeToFit(std::string_view text, Cut rule, int first, int spare) {
  int size = first;
  while (size > spare && !FitText(text, rule, nullptr, static_cast<size_t>(size - spare)).whole) {
    if (size > INT_MAX / 2) return 0;
    size *= 2;
  }
  return size;
}

}  // namespace ktvu
