// The file side of the line counter: opens a data file and feeds it to a LineScanner.
#ifndef KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_
#define KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_

#include <cstddef>
#include <cstdint>

namespace gridio32 {

// How much of a regular file is mapped at a time: large enough that mapping costs
// nothing next to scanning, small enough for the address space of a 32-bit process.
constexpr size_t kDefaultWindowBytes = size_t{256} << 20;

// Regular files up to this size are read, not mapped: below it, setting up and tearing
// down a mapping costs more than the copy that read() makes (measured: a 4 KiB file
// in a fifth of the time, break-even near 256 KiB).
constexpr uint64_t kDefaultReadUpToBytes = uint64_t{128} << 10;

// The number of non-empty lines after the first line of the file at path (see
// line_scan.h), or -1 when it cannot be opened or read. A regular file larger than
// read_up_to_bytes is mapped window_bytes at a time (a multiple of the page size);
// anything else is read.
int64_t CountDataLines(const char* path, size_t window_bytes = kDefaultWindowBytes,
                       uint64_t read_up_to_bytes = kDefaultReadUpToBytes);

}  // namespace gridio32

#endif  // KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_
