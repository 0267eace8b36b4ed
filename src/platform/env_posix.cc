// The POSIX backend of the platform seam.
//
// Paths reach the library with either separator, so every path is turned into its
// native spelling ('\\' becomes '/') before it meets a system call.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {

namespace {

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// Drops trailing separators, never the one that is the whole path.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// The path of the running executable, empty when it cannot be read.
std::string ExecutableFile() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return std::string();
  return std::string(buffer, static_cast<size_t>(length));
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

class PosixWritableFile : public WritableFile {
 public:
  PosixWritableFile(std::string path, int fd) : WritableFile(std::move(path)), fd_(fd) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) close(fd_);
  }

  bool Append(const char* data, size_t size) override { return WriteAll(fd_, data, size); }

  bool Truncate(uint64_t size) override { return ftruncate(fd_, static_cast<off_t>(size)) == 0; }

  bool SetOwner(uint32_t uid, uint32_t gid) override {
    // Only a privileged writer may give a file away; others keep it as theirs.
    return fchown(fd_, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) == 0 || errno == EPERM;
  }

  bool SetMode(unsigned mode) override {
    return fchmod(fd_, static_cast<mode_t>(mode & 07777u)) == 0;
  }

  bool Sync() override { return fsync(fd_) == 0; }

  bool Close() override {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool RemoveTreeNative(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  bool ok = true;
  {
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return false;
    while (dirent* entry = readdir(dir.get())) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      ok = RemoveTreeNative(path + "/" + name) && ok;
    }
  }
  return rmdir(path.c_str()) == 0 && ok;
}

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode)) return FileKind::kCharDevice;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  return FileKind::kOther;
}

// Opens a regular file for reading, links followed, or gives -1 (errno EINVAL for
// anything else). The open never blocks: O_NONBLOCK keeps a FIFO without a writer (or
// a device that waits) from holding it, and is cleared once the file is known regular.
int OpenRegularForRead(const std::string& native) {
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  int flags = -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (flags = fcntl(fd, F_GETFL)) < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

class PosixEnv : public Env {
 public:
  bool ReadFile(const std::string& path, std::string* contents) override {
    contents->clear();
    // O_NONBLOCK makes the open of a FIFO without a writer return at once instead of
    // waiting for one; the type is checked before any read.
    int fd = OpenRegularForRead(NativePath(path));
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    // The size at open bounds the read: a file that grows while it is read (or a
    // file system that reports sizes loosely) never makes memory grow past it.
    const size_t size = ok && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    if (ok) contents->resize(size);
    size_t done = 0;
    while (ok && done < size) {
      ssize_t got = read(fd, &(*contents)[done], size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;  // a file that shrank ends early: what was read stands
        break;
      }
      done += static_cast<size_t>(got);
    }
    close(fd);
    if (ok) {
      contents->resize(done);
    } else {
      contents->clear();
    }
    return ok;
  }

  FileKind KindOf(const std::string& path) override {
    struct stat st;
    if (stat(NativePath(path).c_str(), &st) != 0) return FileKind::kMissing;
    return KindOfMode(st.st_mode);
  }

  std::unique_ptr<WritableFile> CreateExclusiveFile(const std::string& path,
                                                    bool* existed) override {
    std::string native = NativePath(path);
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (existed != nullptr) *existed = fd < 0 && errno == EEXIST;
    if (fd < 0) return nullptr;
    return std::make_unique<PosixWritableFile>(native, fd);
  }

  std::unique_ptr<WritableFile> OpenForRewrite(const std::string& path) override {
    std::string native = NativePath(path);
    int fd = open(native.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return nullptr;
    }
    return std::make_unique<PosixWritableFile>(native, fd);
  }

  bool ResolveWriteTarget(const std::string& path, WriteTarget* target) override {
    *target = WriteTarget();
    std::string native = NativePath(path);
    struct stat st;
    if (lstat(native.c_str(), &st) != 0) {
      target->path = native;
      return errno == ENOENT;
    }
    if (S_ISLNK(st.st_mode)) {
      // The whole chain of links, resolved; a dangling one stays the path written.
      char resolved[PATH_MAX];
      if (realpath(native.c_str(), resolved) == nullptr || stat(resolved, &st) != 0) {
        target->path = native;
        return errno == ENOENT;
      }
      native = resolved;
    }
    target->path = native;
    target->exists = true;
    target->regular = S_ISREG(st.st_mode);
    target->mode = static_cast<unsigned>(st.st_mode) & 07777u;
    target->uid = static_cast<uint32_t>(st.st_uid);
    target->gid = static_cast<uint32_t>(st.st_gid);
    target->links = static_cast<uint64_t>(st.st_nlink);
    return true;
  }

  bool RandomBytes(void* out, size_t size) override {
    char* at = static_cast<char*>(out);
    while (size > 0) {
      ssize_t got = getrandom(at, size, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      at += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

  bool RenameFile(const std::string& from, const std::string& to) override {
    return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
  }

  bool RemoveFile(const std::string& path) override {
    return unlink(NativePath(path).c_str()) == 0;
  }

  bool FileExists(const std::string& path) override {
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  bool DirExists(const std::string& path) override {
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  // The owner's bits stand for the read-only attribute, which binds root as well; the
  // system's own test still applies, for files of other owners.
  bool Access(const std::string& path, int mode) override {
    std::string native = NativePath(path);
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return false;
    if ((mode & 2) && !(st.st_mode & S_IWUSR)) return false;
    if ((mode & 4) && !(st.st_mode & S_IRUSR)) return false;
    if ((mode & 1) && !(st.st_mode & S_IXUSR)) return false;
    int wanted = ((mode & 2) ? W_OK : 0) | ((mode & 4) ? R_OK : 0) | ((mode & 1) ? X_OK : 0);
    return wanted == 0 || access(native.c_str(), wanted) == 0;
  }

  bool GetMode(const std::string& path, unsigned* mode) override {
    struct stat st;
    if (stat(NativePath(path).c_str(), &st) != 0) return false;
    *mode = static_cast<unsigned>(st.st_mode) & 07777u;
    return true;
  }

  bool SetMode(const std::string& path, unsigned mode) override {
    return chmod(NativePath(path).c_str(), static_cast<mode_t>(mode & 07777u)) == 0;
  }

  bool ModTime(const std::string& path, int64_t* seconds) override {
    struct stat st;
    if (stat(NativePath(path).c_str(), &st) != 0) return false;
    *seconds = static_cast<int64_t>(st.st_mtime);
    return true;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    std::string native_a = NativePath(a), native_b = NativePath(b);
    struct stat st_a, st_b;
    if (stat(native_a.c_str(), &st_a) == 0 && stat(native_b.c_str(), &st_b) == 0) {
      return st_a.st_dev == st_b.st_dev && st_a.st_ino == st_b.st_ino;
    }
    return native_a == native_b;
  }

  bool CreateDirs(const std::string& path) override {
    std::string native = WithoutTrailingSeparators(NativePath(path));
    if (native.empty()) return false;
    // Every prefix that ends before a separator, then the whole path.
    for (size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
      std::string prefix = native.substr(0, end);
      if (!prefix.empty() && prefix.back() != '/' && mkdir(prefix.c_str(), 0777) != 0 &&
          errno != EEXIST) {
        return false;
      }
      if (end == std::string::npos) break;
    }
    return DirExists(native);
  }

  bool RemoveTree(const std::string& path) override {
    std::string native = WithoutTrailingSeparators(NativePath(path));
    return !native.empty() && RemoveTreeNative(native);
  }

  bool ListDir(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    std::unique_ptr<DIR, DirCloser> handle(opendir(NativePath(dir).c_str()));
    if (!handle) return false;
    // In the directory's own order: a caller that needs an order sorts what it keeps,
    // which is often far less than the listing.
    while (dirent* entry = readdir(handle.get())) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      names->emplace_back(name);
    }
    return true;
  }

  std::string ProgramDir() override {
    std::string dir = GetEnv("KTVU_PROGRAM_DIR");
    if (!dir.empty()) return WithoutTrailingSeparators(dir);
    return DirName(ExecutableFile());
  }

  std::string ExecutablePath() override {
    std::string exe = ExecutableFile();
    std::string dir = ProgramDir();
    if (exe.empty() || dir.empty()) return std::string();
    return JoinPath(dir, BaseName(exe));
  }

  std::string TempDir() override {
    std::string dir = GetEnv("TMPDIR");
    return dir.empty() ? std::string("/tmp") : WithoutTrailingSeparators(dir);
  }

  std::string AbsolutePath(const std::string& path) override {
    if (IsAbsolutePath(path.c_str())) return CanonicalizePath(path);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    // In the root, "/" and "x" make "/x": "//x" would canonicalise as a network name.
    return CanonicalizePath(path.empty() ? std::string(cwd) : JoinPath(cwd, path));
  }

  std::string GetEnv(const char* name) override {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  }
};

}  // namespace

Env* Env::Platform() {
  static PosixEnv* env = new PosixEnv;  // never destroyed: used until the process ends
  return env;
}

}  // namespace ktvu
