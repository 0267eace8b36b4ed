// Driver resolution: which program runs a script on a platform, and with which
// arguments. The descriptors are read directly through the session's store, where they
// stay cached like the script files.
#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/protocol/protocol.h"

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The platform name of the descriptor keys; every code from 18 on reads the keys of 17.
const char* PlatformName(int platform) {
  return os_get_os_str_from_type(platform >= KTVU_PLATFORM_WINDOWS64 ? KTVU_PLATFORM_WINDOWS
                                                                     : platform);
}

// The checks shared by the two type queries: a null dst, then no usable type.
int CheckTypeQuery(const char* op, const char* type, char* dst) {
  KTVU_CHECK_ARG(dst != nullptr, op);
  dst[0] = '\0';
  if (type == nullptr || type[0] == '\0' || std::strcmp(type, "None") == 0) {
    return ktvu::InternalError(KTVU_E_NO_TYPE, op);
  }
  return 0;
}

// The pieces of a type between '+' signs, empty ones included: "Multi+a+" gives Multi,
// a and an empty last piece.
std::vector<std::string> SplitAtPlus(const std::string& type) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t plus = type.find('+', start);
    pieces.push_back(type.substr(start, plus == std::string::npos ? plus : plus - start));
    if (plus == std::string::npos) return pieces;
    start = plus + 1;
  }
}

}  // namespace

int ktvu_get_ktp_file_key(char* dst, int dst_size, const char* type, const char* section,
                          const char* key) {
  if (type == nullptr || type[0] == '\0' || section == nullptr || section[0] == '\0' ||
      key == nullptr || key[0] == '\0' || dst == nullptr || dst_size < 1) {
    if (dst != nullptr && dst_size >= 1) dst[0] = '\0';
    return ktvu::SetLastError(KTVU_E_KTP_ENTRY, KTVU_MSG_KTP_ENTRY, Text(key), Text(section),
                              Text(type));
  }
  dst[0] = '\0';
  std::string name(type);
  ktvu_spaces_to_underscores(&name);
  // protocols_dir ends with a separator.
  std::string path = std::string(ktvu::Session().protocols_dir) + name + ".ktp";
  ktvu::IniValueView value = ktvu::PeekIniValue(path.c_str(), section, key, ktvu::Report::kQuiet);
  if (value.code == KTVU_E_FILE_MISSING) {
    return ktvu::SetLastError(KTVU_E_KTP_MISSING, KTVU_MSG_KTP_MISSING, type);
  }
  if (value.code != 0) return value.code;
  if (!ktvu::FitText(value.text, ktvu::Cut::kNothing, dst, static_cast<size_t>(dst_size)).whole) {
    return KTVU_E_TOO_SMALL;
  }
  return 0;
}

namespace ktvu {

int DriverNameFromType(const char* type, int platform, char* dst) {
  constexpr char kOp[] = "ktvu_get_driver_name_from_type";
  if (int failed = CheckTypeQuery(kOp, type, dst)) return failed;
  std::string copy(type);
  ktvu_spaces_to_underscores(&copy);
  const char* platform_name = PlatformName(platform);
  // Every piece (for "Multi+a+b": Multi, a and b) may name a driver; the greatest name
  // in case-insensitive order wins. Only the last piece's read decides the outcome:
  // an earlier piece whose descriptor is missing leaves its message and nothing else.
  std::vector<std::string> pieces = SplitAtPlus(copy);
  std::string best;
  int last_result = 0;
  for (const std::string& piece : pieces) {
    last_result =
        ktvu_get_ktp_file_key(dst, KTVU_DRIVER_BUFFER_SIZE, piece.c_str(), "Pellam", platform_name);
    int order = os_stricmp(dst, best.c_str());
    if (order > 0) {
      best = dst;
    } else if (order < 0) {
      std::memcpy(dst, best.c_str(), best.size() + 1);
    }
  }
  if (last_result != 0) return last_result;
  if (dst[0] == '\0') {
    return SetLastError(KTVU_E_PLATFORM, KTVU_MSG_PLATFORM, pieces.back().c_str(), platform_name);
  }
  return 0;
}

}  // namespace ktvu

int ktvu_get_driver_name_from_type(const char* type, int platform, char* dst) {
  return ktvu::Guarded("ktvu_get_driver_name_from_type",
                       [&] { return ktvu::DriverNameFromType(type, platform, dst); });
}

int ktvu_get_driver_args_from_type(const char* type, int platform, char* dst) {
  constexpr char kOp[] = "ktvu_get_driver_args_from_type";
  return ktvu::Guarded(kOp, [&]() -> int {
    if (int failed = CheckTypeQuery(kOp, type, dst)) return failed;
    std::string copy(type);
    ktvu_spaces_to_underscores(&copy);
    std::string key = std::string(PlatformName(platform)) + "_ARG";
    // A multi-protocol script runs with the arguments of the "Multi" descriptor.
    const char* descriptor = ktvu_is_combined_type(copy.c_str()) ? "Multi" : copy.c_str();
    return ktvu_get_ktp_file_key(dst, KTVU_DRIVER_BUFFER_SIZE, descriptor, "Pellam", key.c_str());
  });
}

int ktvu_get_driver_name(const char* usr_path, int platform, char* dst) {
  constexpr char kOp[] = "ktvu_get_driver_name";
  return ktvu::Guarded(kOp, [&]() -> int {
    if (usr_path == nullptr) return KTVU_E_NO_USR_PATH;
    KTVU_CHECK_ARG(dst != nullptr, kOp);
    dst[0] = '\0';
    if (!os_is_file_exist(usr_path)) {
      return ktvu::SetLastError(KTVU_E_USR_MISSING, KTVU_MSG_USR_MISSING, usr_path);
    }
    std::string type;
    int count = ktvu::ReadUsrValue(usr_path, "General", "Type", "None", &type);
    if (count < 0) return count;
    if (type == "None") return ktvu::InternalError(KTVU_E_NO_TYPE, kOp);
    // A multi-protocol script's stored type is "Multi": its driver is that descriptor's.
    ktvu_spaces_to_underscores(&type);
    return ktvu::DriverNameFromType(type.c_str(), platform, dst);
  });
}
