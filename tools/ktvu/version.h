// The line `ktvu --version` prints.
#ifndef KTVU_TOOLS_KTVU_VERSION_H_
#define KTVU_TOOLS_KTVU_VERSION_H_

#include <string>

namespace ktvu {
namespace cli {

// "ktvu 0.1.0 (kt_pellam 0.1.0, JSON schema 1)": the tool's version, the loaded library's
// and the JSON schema's.
std::string VersionLine();

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_VERSION_H_
