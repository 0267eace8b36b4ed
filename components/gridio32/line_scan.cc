#include "components/gridio32/line_scan.h"

namespace gridio32 {

void LineScanner::Step(unsigned char byte) {
  if (byte == '\n' && prev1_ != '\n' && !(prev1_ == '\r' && prev2_ == '\n')) ++content_breaks_;
  prev2_ = prev1_;
  prev1_ = byte;
}

void LineScanner::Feed(const unsigned char* data, size_t size) {
  for (size_t i = 0; i < size && head_size_ < 2; ++i) head_[head_size_++] = data[i];
  // The first two bytes look back into the previous piece; the rest look back into
  // this one, which the kernels need.
  const size_t lead = size < 2 ? size : 2;
  for (size_t i = 0; i < lead; ++i) Step(data[i]);
  if (size <= 2) return;
  content_breaks_ += CountContentBreaks(data, 2, size);
  prev2_ = data[size - 2];
  prev1_ = data[size - 1];
}

// Zero bytes hold no break, so past the first two of a run nothing changes: the look-back
// bytes and the head are zeros already.
void LineScanner::FeedZeros(uint64_t count) {
  static const unsigned char kZeros[2] = {0, 0};
  Feed(kZeros, count < 2 ? static_cast<size_t>(count) : 2);
}

uint64_t LineScanner::DataLines() const {
  // The last line has content when the stream does not end on a break (LF, or a CR
  // directly after one) and is not empty.
  const bool ends_on_break = prev1_ == '\n' || (prev1_ == '\r' && prev2_ == '\n');
  const uint64_t lines = content_breaks_ + (ends_on_break ? 0 : 1);
  const bool first_has_content = head_size_ > 0 && head_[0] != '\n' &&
                                 !(head_[0] == '\r' && (head_size_ == 1 || head_[1] == '\n'));
  return lines - (first_has_content ? 1 : 0);
}

}  // namespace gridio32
