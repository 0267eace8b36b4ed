// GetNumberOfLinesEx on POSIX: the data extents of a regular file are read through a
// buffer and scanned; its holes are skipped.
//
// The file is read, never mapped: a mapped file that another process truncates raises
// SIGBUS in the reader, and a count must survive a data file rewritten under it. With
// a buffer that stays in the second-level cache, the copy read() makes costs less than
// the scan, and the count still runs well ahead of a plain line counting tool.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/gridio32/count_lines.h"
#include "components/gridio32/line_scan.h"
#include "src/outside/gridio32.h"

namespace gridio32 {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Reads [from, to) of the file with pread into buffer, feeding each piece to scanner.
// Sets *end when the file proves shorter than to (it shrank). False on a read error.
bool ScanExtent(int fd, uint64_t from, uint64_t to, unsigned char* buffer, size_t buffer_bytes,
                LineScanner* scanner, bool* end) {
  while (from < to) {
    const uint64_t left = to - from;
    const size_t want = left < buffer_bytes ? static_cast<size_t>(left) : buffer_bytes;
    const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(from));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {
      *end = true;
      return true;
    }
    scanner->Feed(buffer, static_cast<size_t>(got));
    from += static_cast<uint64_t>(got);
  }
  return true;
}

// Scans [0, size) extent by extent. Where the system tells holes apart (SEEK_DATA and
// SEEK_HOLE), a hole reads as zero bytes without being read; elsewhere the whole range
// is one extent.
bool ScanFile(int fd, uint64_t size, unsigned char* buffer, size_t buffer_bytes,
              LineScanner* scanner) {
  uint64_t at = 0;
  bool end = false;
  while (at < size && !end) {
    uint64_t data = at;
    uint64_t hole = size;
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    const off_t found = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
    if (found < 0) {
      // ENXIO: nothing but a hole up to the end (or the file shrank to at). Any other
      // error: the system cannot tell, so the rest is read.
      if (errno == ENXIO) {
        // A file that shrank to at ends there: its missing bytes are not zeros.
        struct stat st;
        if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > at) {
          scanner->FeedZeros(size - at);
        }
        return true;
      }
    } else {
      data = std::min<uint64_t>(static_cast<uint64_t>(found), size);
      const off_t next = ::lseek(fd, static_cast<off_t>(data), SEEK_HOLE);
      if (next >= 0) hole = std::min<uint64_t>(static_cast<uint64_t>(next), size);
    }
#endif
    if (data > at) scanner->FeedZeros(data - at);
    if (!ScanExtent(fd, data, hole, buffer, buffer_bytes, scanner, &end)) return false;
    at = hole;
  }
  return true;
}

}  // namespace

int64_t CountDataLines(const char* path, size_t chunk_bytes) {
  // Paths may be written with either separator, as everywhere in the library.
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  // O_NONBLOCK: a FIFO without a writer (or a device that waits) must not hold the
  // open; the type is checked before anything is read.
  FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return -1;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;

  if (chunk_bytes == 0) chunk_bytes = kDefaultChunkBytes;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // A small file needs no more buffer than itself (one byte when empty).
  const size_t buffer_bytes =
      static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(chunk_bytes, size)));
  // Page-aligned, so the kernel copies whole pages into it.
  void* memory = nullptr;
  if (::posix_memalign(&memory, 4096, buffer_bytes) != 0) return -1;
  std::unique_ptr<unsigned char, FreeDeleter> buffer(static_cast<unsigned char*>(memory));

  LineScanner scanner;
  if (!ScanFile(fd.get(), size, buffer.get(), buffer_bytes, &scanner)) return -1;
  const uint64_t lines = scanner.DataLines();
  return lines > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int64_t>(lines);
}

}  // namespace gridio32

int GetNumberOfLinesEx(const char* path, const char* delimiter, int* start_row) {
  (void)delimiter;
  (void)start_row;
  if (path == nullptr || *path == '\0') return -1;
  return static_cast<int>(gridio32::CountDataLines(path));
}
