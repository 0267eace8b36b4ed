// The type string of a script, shared by the subcommands that take a SCRIPT.
#ifndef KTVU_TOOLS_KTVU_SCRIPT_TYPE_H_
#define KTVU_TOOLS_KTVU_SCRIPT_TYPE_H_

#include <string>
#include <vector>

namespace ktvu {
namespace cli {

// The script's type string ("VXWeb", "Multi+a+b") through ktvu_get_type, read whole.
// Needs an open session; a library failure throws LibraryError, and a file that names
// no type (not a script descriptor) a Failure named "not_a_script".
std::string ScriptType(const std::string& usr_path);

// The protocols a type string stands for: the names after "Multi+" up to the first
// empty one, or the type itself.
std::vector<std::string> TypeProtocols(const std::string& type);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_SCRIPT_TYPE_H_
