// Line counting over a byte stream for the data-file line counter.
//
// A line ends with LF or CRLF; its content is what stands before that break (a CR
// directly before the LF belongs to the break, any other CR is content). A line is
// empty when it has no content. The last line counts without a break; a last line that
// is a lone CR is empty (a CRLF that lost its LF). A CR alone does not end a line.
#ifndef KTVU_COMPONENTS_GRIDIO32_LINE_SCAN_H_
#define KTVU_COMPONENTS_GRIDIO32_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>

namespace gridio32 {

// Counts the LF bytes at positions [begin, end) of base that end a non-empty line. It
// looks back two bytes from every position, so begin must be at least 2. Uses the
// widest vector unit the processor has.
uint64_t CountContentBreaks(const unsigned char* base, size_t begin, size_t end);

// The same, one byte at a time: the reference the vector kernels must agree with.
uint64_t CountContentBreaksScalar(const unsigned char* base, size_t begin, size_t end);

// The kernels by name, for tests and benchmarks. Each returns 0 for every input when
// the processor lacks the unit (Available tells).
enum class Kernel { kScalar, kWord, kSse2, kAvx2 };
bool KernelAvailable(Kernel kernel);
uint64_t CountContentBreaksWith(Kernel kernel, const unsigned char* base, size_t begin, size_t end);

// Feeds a file in pieces of any size (one byte or the whole file) and tells the number
// of non-empty lines after the first line.
class LineScanner {
 public:
  void Feed(const unsigned char* data, size_t size);
  // Feeds count zero bytes (a hole of a sparse file) in constant time.
  void FeedZeros(uint64_t count);
  // Non-empty lines after the first line (the first line itself, empty or not, is the
  // column header and never counted).
  uint64_t DataLines() const;

 private:
  void Step(unsigned char byte);

  uint64_t content_breaks_ = 0;
  // The two bytes before the next one; a stream starts as if after a line break.
  unsigned char prev1_ = '\n';
  unsigned char prev2_ = '\n';
  // The first two bytes of the stream, to tell whether the first line is empty.
  unsigned char head_[2] = {0, 0};
  size_t head_size_ = 0;
};

}  // namespace gridio32

#endif  // KTVU_COMPONENTS_GRIDIO32_LINE_SCAN_H_
