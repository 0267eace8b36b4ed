#include "src/protocol/usr_value.h"

#include <cstring>
#include <vector>

#include "include/kt_pellam.h"

namespace ktvu {

namespace {
constexpr unsigned kFirstSize = 256;
// A value this long is not a script setting; reading stops growing there.
constexpr unsigned kLargestSize = 64u << 20;
}  // namespace

int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value) {
  value->clear();
  std::vector<char> buffer;
  for (unsigned size = kFirstSize;; size *= 2) {
    buffer.assign(size, '\0');
    int count = ktvu_get_usr_param(path, section, key, default_value, buffer.data(), size);
    if (count < 0) return count;
    // A count equal to the size means the value filled the buffer: it may be cut.
    if (static_cast<unsigned>(count) < size || size >= kLargestSize) {
      buffer[size - 1] = '\0';
      value->assign(buffer.data());
      return count;
    }
  }
}

std::string ReadUsrValueCut(const char* path, const char* section, const char* key,
                            const char* default_value, unsigned size) {
  std::vector<char> buffer(size, '\0');
  if (ktvu_get_usr_param(path, section, key, default_value, buffer.data(), size) < 0) {
    return std::string();
  }
  buffer[size - 1] = '\0';
  return std::string(buffer.data());
}

}  // namespace ktvu
