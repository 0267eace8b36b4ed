#include "tools/ktvu/script_type.h"

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"

namespace ktvu {
namespace cli {

std::string ScriptType(const std::string& usr_path) {
  GrownRead read = ReadGrowing(
      256, [&](char* data, int size) { return Check(ktvu_get_type(usr_path.c_str(), data, size)); },
      [](int rc, int size, const std::string&) { return rc >= size - 6; });
  // A read that filled what was left of the buffer may have been cut: the type read
  // alone fills it all, the protocols of a "Multi+" type all but the prefix; asking
  // again with room to spare costs one call only for types that long.
  std::string type = read.Text();
  std::vector<std::string> protocols = TypeProtocols(type);
  if (type.empty() || protocols.empty()) {
    throw Failure(kExitFailure, "not_a_script",
                  "no script type ([General] Type is missing or empty); is this a script's "
                  ".usr file?");
  }
  return type;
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
