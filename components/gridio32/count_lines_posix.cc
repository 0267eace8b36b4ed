// GetNumberOfLinesEx on POSIX: a regular file is mapped and scanned in place, window by
// window; a small file, anything else (a pipe, a device, a file whose size reads as 0)
// and a file that cannot be mapped are read through a buffer.
//
// Mapping saves the copy that read() makes: on a file in the page cache the scan then
// runs at memory speed (read() through a buffer reaches about half of it). The price,
// as for every program that maps files, is that a file truncated by another process
// in the middle of a count raises SIGBUS in this one.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "components/gridio32/count_lines.h"
#include "components/gridio32/line_scan.h"
#include "src/outside/gridio32.h"

namespace gridio32 {
namespace {

// The read buffer stays in the second-level cache, so scanning it is cheap.
constexpr size_t kReadBytes = size_t{256} << 10;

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

// Scans [0, size) of a regular file through mappings. False when a window cannot be
// mapped; the scanner then holds the windows before it, and *done tells how far.
bool ScanMapped(int fd, uint64_t size, size_t window, LineScanner* scanner, uint64_t* done) {
  *done = 0;
  while (*done < size) {
    const uint64_t left = size - *done;
    const size_t length = left < window ? static_cast<size_t>(left) : window;
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd,
                       static_cast<off_t>(*done));
    if (map == MAP_FAILED) return false;
    scanner->Feed(static_cast<const unsigned char*>(map), length);
    ::munmap(map, length);
    *done += length;
  }
  return true;
}

// Reads from the current offset to the end of the file through a buffer of
// buffer_bytes. False on a read error.
bool ScanRead(int fd, size_t buffer_bytes, LineScanner* scanner) {
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[buffer_bytes]);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.get(), buffer_bytes);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    scanner->Feed(buffer.get(), static_cast<size_t>(got));
  }
}

}  // namespace

int64_t CountDataLines(const char* path, size_t window_bytes, uint64_t read_up_to_bytes) {
  // Paths may be written with either separator, as everywhere in the library.
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return -1;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;

  LineScanner scanner;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (S_ISREG(st.st_mode) && size > read_up_to_bytes) {
    uint64_t done = 0;
    if (!ScanMapped(fd.get(), size, window_bytes, &scanner, &done)) {
      if (::lseek(fd.get(), static_cast<off_t>(done), SEEK_SET) < 0) return -1;
      if (!ScanRead(fd.get(), kReadBytes, &scanner)) return -1;
    }
  } else {
    // A small file in one read (one byte more shows the end); others in pieces.
    const size_t buffer =
        S_ISREG(st.st_mode) && size > 0 ? static_cast<size_t>(size) + 1 : kReadBytes;
    if (!ScanRead(fd.get(), buffer, &scanner)) return -1;
  }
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
