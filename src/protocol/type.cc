// The script's type and the defaults its descriptor names.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/platform/env.h"
#include "src/platform/message.h"
#include "src/platform/path.h"
#include "src/protocol/protocol.h"

namespace {

// Text of the box shown for a test-case script without its test file.
constexpr char kOldTestCaption[] = "brindlectrl";
constexpr char kOldTestText[] =
    "You have opened a test which was created in a previous version of Brindle Recorder.\n"
    "In order to make the test comptatible with the current version, open and save it in "
    "the Brindle Recorder.\n Path: ";

// Room "Multi+" needs in the type buffer, and the least buffer that holds it with one
// character of ActiveTypes and the terminator.
constexpr int kMultiPlusLength = 6;
constexpr int kSmallestMultiBuffer = 8;

// A test-case script saved by an older recorder has no "Test.tsp" beside it; the user
// is told how to bring it up to date. Nothing else changes.
void WarnOldTestCase(const char* usr_path) {
  const std::string test_file = ktvu::JoinPath(ktvu::DirName(usr_path), "Test.tsp");
  if (ktvu::Env::Default()->Access(test_file, 0)) return;
  std::string text = std::string(kOldTestText) + usr_path;
  ktvu::ShowMessage(text.c_str(), kOldTestCaption, KTVU_MB_OK);
}

// [General] key of path fitted into dst (dst_size bytes), as ktvu_get_usr_param fits it.
int FitGeneral(const char* path, const char* key, char* dst, int dst_size) {
  return ktvu::FitUsrValue(ktvu::PeekIniValue(path, "General", key, ktvu::Report::kMessage), "",
                           dst, static_cast<unsigned>(dst_size));
}

// The value of [General] key of the descriptor into dst, as ktvu_get_usr_param gives it.
int ReadGeneral(const char* op, const char* usr_path, const char* key, char* dst, int dst_size) {
  KTVU_CHECK_ARG(usr_path != nullptr && dst != nullptr && dst_size > 0, op);
  return FitGeneral(usr_path, key, dst, dst_size);
}

bool EqualsNoCase(const char* a, const char* b) { return os_stricmp(a, b) == 0; }

}  // namespace

int ktvu_get_type(const char* usr_path, char* type, int type_size) {
  return ktvu::Guarded("ktvu_get_type", [&]() -> int {
    KTVU_CHECK_ARG(usr_path != nullptr && type != nullptr && type_size > 0, "ktvu_get_type");
    int result = FitGeneral(usr_path, "Type", type, type_size);
    if (result < 0) {
      // Without a session the read leaves the buffer as it was.
      type[0] = '\0';
      return result;
    }
    type[type_size - 1] = '\0';
    if (std::strcmp(type, "Multi") == 0) {
      // The combined form needs "Multi+", at least one character of ActiveTypes and the
      // terminator; a smaller buffer keeps the stored type "Multi" and reports the misfit.
      if (type_size < kSmallestMultiBuffer) return KTVU_E_TOO_SMALL;
      type[kMultiPlusLength - 1] = '+';
      char* active = type + kMultiPlusLength;
      result = FitGeneral(usr_path, "ActiveTypes", active, type_size - kMultiPlusLength);
      if (result < 0) active[0] = '\0';
      type[type_size - 1] = '\0';
      for (char* c = active; *c != '\0'; ++c) {
        if (*c == ',') *c = '+';
      }
    } else if (std::strcmp(type, "Wendal") == 0) {
      WarnOldTestCase(usr_path);
    }
    return result;
  });
}

int ktvu_get_default_cfg(const char* usr_path, char* dst, int dst_size) {
  return ktvu::Guarded("ktvu_get_default_cfg", [&] {
    return ReadGeneral("ktvu_get_default_cfg", usr_path, "DefaultCfg", dst, dst_size);
  });
}

int ktvu_get_default_usp(const char* usr_path, char* dst, int dst_size) {
  return ktvu::Guarded("ktvu_get_default_usp", [&] {
    return ReadGeneral("ktvu_get_default_usp", usr_path, "DefaultRunLogic", dst, dst_size);
  });
}

int ktvu_get_binary_user_file(const char* usr_path, char* dst, int dst_size) {
  return ktvu::Guarded("ktvu_get_binary_user_file", [&] {
    return ReadGeneral("ktvu_get_binary_user_file", usr_path, "BinaryUserFile", dst, dst_size);
  });
}

namespace ktvu {

int CfgUseThreads(const char* cfg_path) {
  if (cfg_path == nullptr) return -1;
  std::string value;
  if (ReadUsrValue(cfg_path, "General", "UseThreads", "NOT_FOUND", &value) < 0) return -1;
  const char* v = value.c_str();
  if (EqualsNoCase(v, "YES") || EqualsNoCase(v, "TRUE") || value == "1") return 1;
  if (EqualsNoCase(v, "NO") || EqualsNoCase(v, "FALSE") || value == "0") return 0;
  return 2;
}

}  // namespace ktvu

int ktvu_cfg_get_use_threads(const char* /*type*/, const char* cfg_path) {
  return ktvu::Guarded("ktvu_cfg_get_use_threads", [&] { return ktvu::CfgUseThreads(cfg_path); });
}
