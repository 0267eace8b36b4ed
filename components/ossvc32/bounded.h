// Bounded stores into callers' buffers, shared by the ossvc32 services.
#ifndef KTVU_COMPONENTS_OSSVC32_BOUNDED_H_
#define KTVU_COMPONENTS_OSSVC32_BOUNDED_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace ossvc32 {

// Copies text into out of size bytes, cut to size-1 characters, always terminated
// when size > 0. True when the whole text fit.
inline bool StoreCut(std::string_view text, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  size_t length = text.size() < size ? text.size() : size - 1;
  if (length > 0) std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return length == text.size();
}

// Copies text into out only when it fits whole; otherwise out holds the empty text.
inline bool StoreWhole(std::string_view text, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  if (text.size() >= size) {
    out[0] = '\0';
    return false;
  }
  return StoreCut(text, out, size);
}

}  // namespace ossvc32

#endif  // KTVU_COMPONENTS_OSSVC32_BOUNDED_H_
