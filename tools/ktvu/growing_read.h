// The one way the tool reads an answer of unknown length from the library: into a
// buffer that doubles until the answer fits, up to one cap for every call.
#ifndef KTVU_TOOLS_KTVU_GROWING_READ_H_
#define KTVU_TOOLS_KTVU_GROWING_READ_H_

#include <functional>
#include <string>

namespace ktvu {
namespace cli {

// The largest buffer the tool offers one call, in bytes (64 MiB).
constexpr int kMaxReadSize = 64 << 20;

struct GrownRead {
  int rc = 0;          // the last call's result
  std::string buffer;  // the buffer it wrote, at its full size (NULs included)
  // The buffer up to its first NUL.
  std::string Text() const { return buffer.substr(0, buffer.find('\0')); }
};

// Calls `fill(data, size)` on a zeroed buffer of `first_size` bytes, and again on one
// twice as large while `may_be_cut(rc, size, buffer)` says the answer might not have fitted.
// An answer that would need more than kMaxReadSize is a Failure (exit 1).
GrownRead ReadGrowing(
    int first_size, const std::function<int(char* data, int size)>& fill,
    const std::function<bool(int rc, int size, const std::string& buffer)>& may_be_cut);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_GROWING_READ_H_
