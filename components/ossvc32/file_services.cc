// ossvc32 file and directory services, all through the platform seam.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "components/ossvc32/bounded.h"
#include "src/outside/ossvc32.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

using ktvu::Env;

namespace {

constexpr int kFailure = 0;

int Status(bool ok) { return ok ? OS_SUCCESS : kFailure; }

}  // namespace

char* os_get_unic_tmp_file(const char* prefix, char* buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  Env* env = Env::Default();
  std::string dir = env->AbsolutePath(env->TempDir());
  if (dir.empty()) return nullptr;
  dir = ktvu::JoinPath(dir, prefix != nullptr ? prefix : "");
  // The process id keeps processes apart, the counter keeps the calls of one process
  // apart; the existence test passes over names left behind by earlier processes.
  static std::atomic<unsigned> counter{0};
  const unsigned pid = static_cast<unsigned>(getpid());
  for (int attempt = 0; attempt < 100000; ++attempt) {
    char unique[32];
    std::snprintf(unique, sizeof unique, "%x_%x", pid, counter.fetch_add(1));
    std::string candidate = dir + unique;
    if (env->Access(candidate, 0)) continue;
    return ossvc32::StoreWhole(candidate, buffer, OS_PATH_BUFFER) ? buffer : nullptr;
  }
  return nullptr;
}

int os_make_path(const char* path) {
  return Status(path != nullptr && Env::Default()->CreateDirs(path));
}

int os_remove_minus_r(const char* path, int recurse, int flags) {
  (void)flags;
  if (path == nullptr || path[0] == '\0') return kFailure;
  Env* env = Env::Default();
  if (!recurse) {
    // Without recursion only an empty directory goes.
    std::vector<std::string> names;
    if (!env->ListDir(path, &names) || !names.empty()) return kFailure;
  }
  return Status(env->RemoveTree(path));
}

char* os_get_module_dir_name(char* buffer) {
  if (buffer == nullptr) return nullptr;
  ossvc32::StoreWhole(Env::Default()->ProgramDir(), buffer, OS_PATH_BUFFER);
  return buffer;
}

int os_is_file_exist(const char* path) {
  return path != nullptr && Env::Default()->FileExists(path) ? 1 : 0;
}

int os_is_dir_exist(const char* path) {
  return path != nullptr && Env::Default()->DirExists(path) ? 1 : 0;
}

int os_is_file_mode(const char* path, int mode) {
  if (path == nullptr) return 0;
  Env* env = Env::Default();
  return env->FileExists(path) && env->Access(path, mode) ? 1 : 0;
}

int os_is_dir_mode(const char* path, int mode) {
  if (path == nullptr) return 0;
  Env* env = Env::Default();
  return env->DirExists(path) && env->Access(path, mode) ? 1 : 0;
}

// The target is written whole beside itself and renamed into place, so a failed copy
// leaves the old target as it was; source and target may be one file.
int os_copy_file(const char* source, const char* target, int overwrite) {
  if (source == nullptr || target == nullptr) return kFailure;
  Env* env = Env::Default();
  std::string data;
  if (!env->ReadFile(source, &data)) return kFailure;
  if (!overwrite && env->Access(target, 0)) return kFailure;
  return Status(ktvu::ReplaceFileAtomic(target, data.data(), data.size()));
}

int os_remove_file(const char* path, int flags) {
  (void)flags;
  return Status(path != nullptr && Env::Default()->RemoveFile(path));
}

// Seconds since the epoch; held at the largest 32-bit value after 2038 so that the
// number never goes back.
int os_get_file_last_mod_time32(const char* path) {
  int64_t seconds = 0;
  if (path == nullptr || !Env::Default()->ModTime(path, &seconds) || seconds < 0) return 0;
  return seconds > INT32_MAX ? INT32_MAX : static_cast<int>(seconds);
}

int String2File(const char* text, const char* path) {
  if (text == nullptr || path == nullptr) return kFailure;
  return Status(ktvu::WriteFileAtomic(path, text, std::strlen(text)));
}
