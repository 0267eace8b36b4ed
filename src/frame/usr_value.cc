/*
 * Reads one whole script INI value through ReadIniValue and converts the outcome into the count
 * ktvu_get_usr_param reports, falling back to the default when the key is absent.
 */
#include "src/frame/usr_value.h"

#include <climits>
#include <cstring>
#include <utility>

namespace ktvu {

int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value, Report report) {
  IniValue read = ReadIniValue(path, section, key, report);
  if (read.code != 0) {
    value->clear();
    return read.code;
  }
  if (read.found) {
    *value = std::move(read.text);
    // A present key counts its terminator, so an empty value answers 1; a length of INT_MAX or
    // more is clamped to INT_MAX.
    return value->size() >= INT_MAX ? INT_MAX : static_cast<int>(value->size() + 1);
  }
  // A null default reads as empty text, so the count is 0.
  value->assign(default_value != nullptr ? default_value : "");
  return value->size() > INT_MAX ? INT_MAX : static_cast<int>(value->size());
}

}  // namespace ktvu
