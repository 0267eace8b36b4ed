// The script's AED file: which AED file run-time settings name, whether a script uses
// one, and copying the script's own AED file to a destination the settings then name.
#include "src/settings/aed.h"

#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/ini/profile.h"
#include "src/outside/ossvc32.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {
namespace {

// The owner's write bit: what makes a file writable again on POSIX, as clearing the
// read-only attribute does elsewhere.
constexpr unsigned kOwnerWrite = 0200;

int GetAedFile(const char* cfg_path, char* buf, int size) {
  KTVU_CHECK_ARG(cfg_path != nullptr && buf != nullptr && size > 0, "ktvu_get_aed_file");
  return FitAedFile(PeekIniValue(cfg_path, kAedSection, kAedKey, Report::kMessage), buf,
                    static_cast<unsigned>(size));
}

}  // namespace

int FitAedFile(const IniValueView& value, char* buf, unsigned size) {
  int result = FitUsrValue(value, "", buf, size);
  if (result > 0 && std::strcmp(buf, kNoAedFile) == 0) {
    buf[0] = '\0';
    return 0;
  }
  return result;
}

int IsAedEnable(const char* usr_path, const char* cfg_path, Report report) {
  KTVU_CHECK_ARG(usr_path != nullptr, "ktvu_is_aed_enable");
  // The script's own AED file decides alone; the settings are not read then.
  if (os_is_file_exist(ScriptAedPath(usr_path).c_str()) != 0) return 1;
  if (cfg_path == nullptr) return 0;
  char name[kAedNameSize];
  return FitAedFile(PeekIniValue(cfg_path, kAedSection, kAedKey, report), name, sizeof name) > 0
             ? 1
             : 0;
}

int SetAedFile(const char* cfg_path, const char* aed_name) {
  // Straight into the file, not through the INI cache: a cached copy of cfg_path keeps
  // its old value until it is dropped. A null name removes the key. The answer is the
  // write's success flag; a failure (0) leaves its code and message as the last error.
  constexpr char kSetAedOp[] = "ktvu_set_aed_file";
  if (cfg_path == nullptr) {
    InternalError(KTVU_E_INTERNAL, kSetAedOp);
    return 0;
  }
  try {
    if (WriteProfileString(kAedSection, kAedKey, aed_name, cfg_path) != 0) return 1;
    SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, cfg_path);
  } catch (const std::bad_alloc&) {
    SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  } catch (...) {
    InternalError(KTVU_E_INTERNAL, kSetAedOp);
  }
  return 0;
}

namespace {

int CopyAedFile(const char* usr_path, const char* cfg_path, const char* destination) {
  KTVU_CHECK_ARG(usr_path != nullptr && cfg_path != nullptr && destination != nullptr,
                 "ktvu_copy_aed_file");
  const std::string source = ScriptAedPath(usr_path);
  if (os_is_file_exist(source.c_str()) == 0) {
    return SetLastError(KTVU_E_COPY_FILE, KTVU_MSG_FILE_MISSING, source.c_str());
  }
  // Also when source and destination are one file: the copy then rewrites it.
  if (os_copy_file(source.c_str(), destination, 1) != OS_SUCCESS) {
    return SetLastError(KTVU_E_COPY_FILE, KTVU_MSG_COPY_FILE, source.c_str(), destination);
  }
  Env* env = Env::Default();
  unsigned mode = 0;
  if (env->GetMode(destination, &mode)) env->SetMode(destination, mode | kOwnerWrite);
  // The settings name the copy by its file name alone.
  if (SetAedFile(cfg_path, os_extract_file_name(destination)) == 0) {
    return SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, cfg_path);
  }
  return 0;
}

}  // namespace

std::string ScriptAedPath(const char* usr_path) {
  return JoinPath(DirName(usr_path), kAedScriptName);
}

}  // namespace ktvu

extern "C" {

int ktvu_set_aed_file(const char* cfg_path, const char* aed_name) {
  return ktvu::SetAedFile(cfg_path, aed_name);
}

int ktvu_get_aed_file(const char* cfg_path, char* buf, int size) {
  return ktvu::Guarded("ktvu_get_aed_file", [&] { return ktvu::GetAedFile(cfg_path, buf, size); });
}

int ktvu_is_aed_enable(const char* usr_path, const char* cfg_path) {
  return ktvu::Guarded("ktvu_is_aed_enable", [&] {
    return ktvu::IsAedEnable(usr_path, cfg_path, ktvu::Report::kMessage);
  });
}

int ktvu_copy_aed_file(const char* usr_path, const char* cfg_path, const char* destination) {
  return ktvu::Guarded("ktvu_copy_aed_file",
                       [&] { return ktvu::CopyAedFile(usr_path, cfg_path, destination); });
}

}  // extern "C"
