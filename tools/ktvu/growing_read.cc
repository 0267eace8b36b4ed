/*
 * Reads one library answer into a zeroed buffer that doubles until `may_be_cut` accepts it,
 * returning the last call's rc and buffer.
 */
#include "tools/ktvu/growing_read.h"

#include "tools/ktvu/failure.h"

namespace ktvu {
namespace cli {

GrownRead ReadGrowing(
    int first_size, const std::function<int(char* data, int size)>& fill,
    const std::function<bool(int rc, int size, const std::string& buffer)>& may_be_cut) {
  GrownRead read;
  for (int size = first_size;; size *= 2) {
    read.buffer.assign(static_cast<size_t>(size), '\0');
    read.rc = fill(read.buffer.data(), size);
    if (!may_be_cut(read.rc, size, read.buffer)) return read;
    // The check comes before doubling, so size never passes the cap or overflows int. From 4096
    // the sizes reach exactly 64 MiB, and an answer still cut there throws.
    if (size > kMaxReadSize / 2) {
      throw Failure(
          kExitFailure, "answer_too_long",
          "the library's answer is longer than " + std::to_string(kMaxReadSize >> 20) + " MiB");
    }
  }
}

}  // namespace cli
}  // namespace ktvu
