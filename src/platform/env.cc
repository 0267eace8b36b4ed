// The Env in force, and the atomic file replacement built on the Env primitives, so
// that a wrapper installed by a test can fail any step of it.
#include "src/platform/env.h"

#include <atomic>
#include <cstdio>

#include "src/platform/path.h"

namespace ktvu {

namespace {

std::atomic<Env*> g_installed{nullptr};

// A name in dir that nothing uses yet, for the temporary copy of name. It starts with
// a dot so that directory scans for the real file's pattern pass it by.
std::string TemporaryName(Env* env, const std::string& dir, const std::string& name) {
  static std::atomic<unsigned> counter{0};
  // Keeps the temporary name within the file system's name length.
  std::string base = JoinPath(dir, "." + name.substr(0, 200));
  for (;;) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%u", counter.fetch_add(1));
    std::string candidate = base + suffix;
    if (!env->Access(candidate, 0)) return candidate;
  }
}

enum class Replace {
  kKeepOldFile,  // refuse a read-only target, keep its permission bits
  kAsNewFile,    // replace even a read-only target, with a new file's bits
};

bool WriteAtomic(const std::string& path, const char* data, size_t size, Replace how) {
  Env* env = Env::Default();
  if (path.empty() || IsSeparator(path.back()) || env->DirExists(path)) return false;
  std::string dir = DirName(path);
  if (dir.empty()) dir = ".";
  const std::string name = BaseName(path);
  if (!env->DirExists(dir) || !env->Access(dir, 2)) return false;

  unsigned old_mode = 0;
  bool keep_mode = false;
  if (how == Replace::kKeepOldFile && env->Access(path, 0)) {
    if (!env->Access(path, 2)) return false;
    keep_mode = env->GetMode(path, &old_mode);
  }

  std::string temp = TemporaryName(env, dir, name);
  bool ok = env->WriteNewFile(temp, data, size) && (!keep_mode || env->SetMode(temp, old_mode)) &&
            env->RenameFile(temp, path);
  if (!ok) env->RemoveFile(temp);
  return ok;
}

}  // namespace

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::kMissing:
      return "missing file";
    case FileKind::kRegular:
      return "regular file";
    case FileKind::kDirectory:
      return "directory";
    case FileKind::kFifo:
      return "FIFO";
    case FileKind::kCharDevice:
      return "character device";
    case FileKind::kBlockDevice:
      return "block device";
    case FileKind::kSocket:
      return "socket";
    case FileKind::kOther:
      break;
  }
  return "special file";
}

Env* Env::Default() {
  Env* env = g_installed.load();
  return env != nullptr ? env : Platform();
}

Env* Env::Install(Env* env) { return g_installed.exchange(env); }

bool WriteFileAtomic(const std::string& path, const char* data, size_t size) {
  return WriteAtomic(path, data, size, Replace::kKeepOldFile);
}

bool ReplaceFileAtomic(const std::string& path, const char* data, size_t size) {
  return WriteAtomic(path, data, size, Replace::kAsNewFile);
}

}  // namespace ktvu
