#include "tools/ktvu/script_type.h"

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"

namespace ktvu {
namespace cli {

std::string ScriptType(const std::string& usr_path) {
  for (int size = 256;; size *= 2) {
    std::string type(static_cast<size_t>(size), '\0');
    int rc = Check(ktvu_get_type(usr_path.c_str(), type.data(), size), "ktvu_get_type");
    type.resize(type.find('\0'));
    // A read that filled what was left of the buffer may have been cut: the type read
    // alone fills it all, the protocols of a "Multi+" type all but the prefix.
    bool combined = type.compare(0, 6, "Multi+") == 0;
    if (rc < (combined ? size - 6 : size)) return type;
  }
}

std::vector<std::string> TypeProtocols(const std::string& type) {
  if (type.compare(0, 6, "Multi+") != 0) return {type};
  std::vector<std::string> names;
  std::string rest = type.substr(6) + "+";
  for (size_t start = 0, plus; (plus = rest.find('+', start)) != std::string::npos && plus != start;
       start = plus + 1) {
    names.push_back(rest.substr(start, plus - start));
  }
  return names;
}

}  // namespace cli
}  // namespace ktvu
