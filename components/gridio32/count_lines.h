// The file side of the line counter: opens a data file and feeds it to a LineScanner.
#ifndef KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_
#define KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_

#include <cstddef>
#include <cstdint>

namespace gridio32 {

// How much of the file one read() brings in: small enough that the scan finds it in
// the second-level cache, large enough that system calls cost little next to the scan.
constexpr size_t kDefaultChunkBytes = size_t{256} << 10;

// The number of non-empty lines after the first line of the regular file at path (see
// line_scan.h), or -1 when it cannot be opened or read, or is not a regular file once
// links are followed (a FIFO, a device, a directory: refused without blocking).
//
// The file is read chunk_bytes at a time up to the size it had when opened; holes of a
// sparse file are skipped, not read. A file that another process shrinks meanwhile is
// counted as far as it could be read; one that grows is counted up to its size at open.
int64_t CountDataLines(const char* path, size_t chunk_bytes = kDefaultChunkBytes);

}  // namespace gridio32

#endif  // KTVU_COMPONENTS_GRIDIO32_COUNT_LINES_H_
