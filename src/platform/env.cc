// The Env in force, and the atomic file replacement built on the Env primitives, so
// that a wrapper installed by a test can fail any step of it.
#include "src/platform/env.h"

#include <atomic>

#include "src/platform/path.h"

namespace ktvu {

namespace {

std::atomic<Env*> g_installed{nullptr};

// Attempts at an unused temporary name before giving up: with 64 random bits a clash
// is all but impossible unless someone is planting names.
constexpr int kTemporaryNameAttempts = 100;

enum class Replace {
  kKeepOldFile,  // refuse a read-only target, keep its permission bits
  kAsNewFile,    // replace even a read-only target, with a new file's bits
};

// A file with other hard links cannot be replaced by a rename: the other names would
// keep the old content. Its bytes are rewritten in place instead: the old content is
// read first, the new bytes are written from the start, the file is cut to their size
// and flushed. When a step fails the old content is written back the same way, as far
// as the failure allows. Readers meanwhile may see a mixture: only this case gives up
// atomicity, to keep the links one file. Owner, group and bits stay the file's own.
bool RewriteInPlace(Env* env, const std::string& path, const char* data, size_t size) {
  std::string old;
  if (!env->ReadFile(path, &old)) return false;
  auto rewrite = [env, &path](const char* bytes, size_t count) {
    std::unique_ptr<WritableFile> file = env->OpenForRewrite(path);
    return file && file->Append(bytes, count) && file->Truncate(count) && file->Sync() &&
           file->Close();
  };
  if (rewrite(data, size)) return true;
  rewrite(old.data(), old.size());
  return false;
}

bool WriteAtomic(const std::string& path, const char* data, size_t size, Replace how) {
  Env* env = Env::Default();
  if (path.empty() || IsSeparator(path.back())) return false;
  WriteTarget target;
  if (!env->ResolveWriteTarget(path, &target)) return false;
  // A directory, a device or a pipe is never replaced by a file.
  if (target.exists && !target.regular) return false;
  std::string dir = DirName(target.path);
  if (dir.empty()) dir = ".";
  if (!env->DirExists(dir) || !env->Access(dir, 2)) return false;
  if (how == Replace::kKeepOldFile && target.exists && !env->Access(target.path, 2)) return false;
  if (target.exists && target.links > 1) return RewriteInPlace(env, target.path, data, size);

  // The temporary name starts with a dot so that directory scans for the real file's
  // pattern pass it by; the name is cut to stay within the file system's name length.
  std::unique_ptr<WritableFile> temp =
      CreateTemporaryFile(dir, "." + BaseName(target.path).substr(0, 200) + ".tmp");
  if (!temp) return false;
  bool ok = temp->Append(data, size);
  if (ok && target.exists) {
    ok = temp->SetOwner(target.uid, target.gid) &&
         (how == Replace::kAsNewFile || temp->SetMode(target.mode));
  }
  ok = ok && temp->Sync();
  ok = temp->Close() && ok;
  ok = ok && env->RenameFile(temp->path(), target.path);
  if (!ok) env->RemoveFile(temp->path());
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

namespace ktvu {

std::unique_ptr<WritableFile> CreateTemporaryFile(const std::string& dir,
                                                  const std::string& prefix) {
  static constexpr char kDigits[] = "0123456789abcdef";
  Env* env = Env::Default();
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    unsigned char bytes[8];
    if (!env->RandomBytes(bytes, sizeof bytes)) return nullptr;
    std::string name = prefix;
    for (unsigned char byte : bytes) {
      name += kDigits[byte >> 4];
      name += kDigits[byte & 0xF];
    }
    bool existed = false;
    std::unique_ptr<WritableFile> file = env->CreateExclusiveFile(JoinPath(dir, name), &existed);
    if (file || !existed) return file;
  }
  return nullptr;
}

}  // namespace ktvu
