// The platform seam: everything that touches the operating system goes through Env.
//
// One abstract class with a POSIX backend today (env_posix.cc, chosen by CMake) and a
// Windows backend later. Tests install a wrapper (Env::Install) that makes chosen calls
// fail, so every error path can be driven without root tricks.
#ifndef KTVU_PLATFORM_ENV_H_
#define KTVU_PLATFORM_ENV_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ktvu {

// What a path names, after following symbolic links.
enum class FileKind {
  kMissing,  // nothing there, or it cannot be examined
  kRegular,
  kDirectory,
  kFifo,
  kCharDevice,
  kBlockDevice,
  kSocket,
  kOther,
};

// The kind as a message names it: "regular file", "directory", "FIFO", ...
const char* FileKindName(FileKind kind);

// A file being written, made by Env::CreateExclusiveFile or Env::OpenForRewrite.
// Destroying it closes it; it is never removed here.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;

  const std::string& path() const { return path_; }
  // Writes all of data at the current end of what was written. False on any failure.
  virtual bool Append(const char* data, size_t size) = 0;
  // Cuts the file to size bytes (after a rewrite in place).
  virtual bool Truncate(uint64_t size) = 0;
  // Gives the file the owner and group; a refusal for lack of privilege is not a
  // failure: the file then stays the writer's.
  virtual bool SetOwner(uint32_t uid, uint32_t gid) = 0;
  virtual bool SetMode(unsigned mode) = 0;  // permission bits
  // Flushes the written bytes to the disk.
  virtual bool Sync() = 0;
  // Closes the file; false when the system reports a failure (of a delayed write).
  virtual bool Close() = 0;

 protected:
  explicit WritableFile(std::string path) : path_(std::move(path)) {}

 private:
  std::string path_;
};

// What a writer needs to know of the file it is about to replace.
struct WriteTarget {
  std::string path;     // the file itself: a symbolic link is followed to its target
  bool exists = false;  // a file is there (the fields below describe it)
  bool regular = false;
  unsigned mode = 0;  // permission bits (st_mode & 07777)
  uint32_t uid = 0;
  uint32_t gid = 0;
  uint64_t links = 0;  // hard links to it
};

class Env {
 public:
  virtual ~Env() = default;

  // The Env in force: the one installed by Install, else the platform's own.
  static Env* Default();
  // Installs env for every later call (null restores the platform's own) and returns
  // the previous one. The caller keeps ownership.
  static Env* Install(Env* env);
  // The platform's own backend, whatever is installed.
  static Env* Platform();

  // --- Files -------------------------------------------------------------------
  // Reads the whole of a regular file (symbolic links followed). False when it cannot
  // be opened or read, and for anything that is not a regular file (a directory, a FIFO,
  // a device), which is refused without blocking. At most the size the file had when
  // opened is read: a file that grows meanwhile is read up to that size.
  virtual bool ReadFile(const std::string& path, std::string* contents) = 0;
  // What path names, links followed; the caller of a failed read asks it to say why.
  // Forwards to the platform's own backend unless a backend replaces it.
  virtual FileKind KindOf(const std::string& path) { return Platform()->KindOf(path); }

  // Creates path as a new empty file for writing, never following a link and never
  // opening what is already there (*existed then tells so); permission bits of a new file
  // (0666 less the umask). Null on failure.
  virtual std::unique_ptr<WritableFile> CreateExclusiveFile(const std::string& path,
                                                            bool* existed) = 0;
  // Opens an existing regular file for writing from its start, without truncating it and
  // without following a link. Null on failure.
  virtual std::unique_ptr<WritableFile> OpenForRewrite(const std::string& path) = 0;
  // Describes the file a write to path replaces, following symbolic links (a dangling
  // link is its own target: the write replaces the link). False when path cannot be
  // examined (other than being absent).
  virtual bool ResolveWriteTarget(const std::string& path, WriteTarget* target) = 0;
  // Fills out with unpredictable bytes. False when the system gives none.
  virtual bool RandomBytes(void* out, size_t size) = 0;
  // Renames from over to (replacing to). False on failure.
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;  // a regular file (or link to one)
  virtual bool DirExists(const std::string& path) = 0;
  // Access test: mode 0 existence, 2 write, 4 read (may be or-ed). Permission bits of the
  // owner decide for every user, root included: a file whose owner has no write bit is
  // read-only as the read-only attribute is on Windows.
  virtual bool Access(const std::string& path, int mode) = 0;
  // Permission bits (the st_mode & 07777 of POSIX); false when the file is missing.
  virtual bool GetMode(const std::string& path, unsigned* mode) = 0;
  virtual bool SetMode(const std::string& path, unsigned mode) = 0;
  // Last modification time in seconds since the epoch; false when missing.
  virtual bool ModTime(const std::string& path, int64_t* seconds) = 0;
  // True when both paths name one file: same device and inode when both exist,
  // else equal text.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  // --- Directories -------------------------------------------------------------
  // Creates the directory and its missing parents.
  virtual bool CreateDirs(const std::string& path) = 0;
  // Removes the directory and everything below it (links are removed, not followed).
  virtual bool RemoveTree(const std::string& path) = 0;
  // The names in a directory (without "." and ".."), in no particular order: a caller
  // that needs one sorts what it keeps. False when the directory cannot be read.
  virtual bool ListDir(const std::string& dir, std::vector<std::string>* names) = 0;

  // --- Process -----------------------------------------------------------------
  // The running program's directory, without trailing separator: $KTVU_PROGRAM_DIR when
  // set and not empty, else the executable's directory. Empty on failure.
  virtual std::string ProgramDir() = 0;
  // The executable's path: ProgramDir() joined with the executable's file name.
  virtual std::string ExecutablePath() = 0;
  // Directory for temporary files ($TMPDIR, else /tmp), without trailing separator.
  virtual std::string TempDir() = 0;
  // Absolute form of path, resolved against the working directory (lexically).
  virtual std::string AbsolutePath(const std::string& path) = 0;
  // An environment variable, empty when unset.
  virtual std::string GetEnv(const char* name) = 0;

  // --- Memory ------------------------------------------------------------------
  // Allocation hook of memsvc: returns false to make an allocation fail (tests).
  virtual bool AllowAllocation(size_t size) {
    (void)size;
    return true;
  }
};

// The native path separator of this platform.
#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Both '\\' and '/' separate path components in every path the library receives.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Writes data to path atomically: a temporary file created exclusively under an
// unpredictable name in the same directory, flushed, then renamed over path, with path's
// old owner, group and permission bits when it existed. Refuses a read-only existing file
// or a directory without write permission. On failure the old file is left as it was and
// the temporary file removed.
//
// A symbolic link is written through: the temporary file goes to the directory of the
// link's target and replaces the target, so the link stays and names the new content.
// A file with other hard links is rewritten in place instead (see env.cc), so that every
// link sees the new content; that rewrite is not atomic.
bool WriteFileAtomic(const std::string& path, const char* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& data) {
  return WriteFileAtomic(path, data.data(), data.size());
}

// Atomic replacement for copies: like WriteFileAtomic, but replaces path even when it is
// read-only, and gives it the permission bits of a new file instead of the old ones (its
// owner and group are kept as WriteFileAtomic keeps them).
bool ReplaceFileAtomic(const std::string& path, const char* data, size_t size);

// Creates a new empty file named prefix followed by an unpredictable suffix in dir,
// exclusively (a name already taken, a link included, is never opened: another is
// tried). Null on failure.
std::unique_ptr<WritableFile> CreateTemporaryFile(const std::string& dir,
                                                  const std::string& prefix);

}  // namespace ktvu

#endif  // KTVU_PLATFORM_ENV_H_
