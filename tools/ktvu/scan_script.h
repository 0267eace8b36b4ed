// What ktvu scan finds out about one script, asked of the library inside the one session
// the scan keeps open, and the problems it sees in the answers.
#ifndef KTVU_TOOLS_KTVU_SCAN_SCRIPT_H_
#define KTVU_TOOLS_KTVU_SCAN_SCRIPT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace ktvu {
namespace cli {

// A data file of a parameter. line_count is -1 when the library could not count it.
struct ScanParameter {
  std::string name;
  std::string data_file;  // as the library composed it; may be empty
  int location = 0;       // 0 script directory, 1 global data directory, 2 a named directory
  int line_count = -1;
  bool exists = false;
};

// A file of the local or global set. A directory's bytes are those of the regular files
// under it; a pattern's count and bytes are those of the files it matches.
struct ScanFile {
  std::string path;
  int kind = 0;  // KTVU_FILE_*
  bool exists = false;
  uint64_t files = 0;  // regular files it stands for: 1 for a file
  uint64_t bytes = 0;
};

struct ScanFileSet {
  bool listed = false;  // false: the library gave no list (see the record's problems)
  std::vector<ScanFile> files;
  uint64_t count = 0;  // regular files, summed over the entries
  uint64_t bytes = 0;
};

// Something wrong with a script that does not stop it from being read. `kind` is one of
// the snake_case names below; `path` the file concerned, or empty.
struct ScanProblem {
  std::string kind;
  std::string message;
  std::string path;
};

// Problem kinds.
extern const char kMissingDataFile[];     // a parameter's data file does not exist
extern const char kUnreadableDataFile[];  // it exists but its lines cannot be counted
extern const char kMissingExtraFile[];    // an extra file the descriptor names is missing
extern const char kStaleRunLogic[];       // the run logic names actions no longer there
extern const char kUnknownProtocol[];     // no descriptor for a protocol of the type
extern const char kUnreadableSettings[];  // the settings are missing or cannot be read
extern const char kIncompleteAnswer[];    // a query failed part way; the message tells

// One script's record. When `failed` is set the script could not be read at all and only
// `script` and the error fields are meaningful.
struct ScanRecord {
  std::string shown;   // the script's directory as the scan reached it, for people
  std::string script;  // the .usr file, absolute
  bool failed = false;
  int error_code = 0;      // the library's KTVU_E_* code; 0 when the tool found the fault
  std::string error_name;  // snake_case: CodeName(error_code), or the tool's own name
  std::string error_message;

  std::string type;
  std::vector<std::string> protocols;
  std::string driver;  // for the running platform; empty when there is none
  std::vector<std::string> driver_arguments;
  std::string settings;   // the settings file; empty when the script names none
  int iterations = -1;    // -1: unknown (settings unreadable)
  std::string run_logic;  // the run logic file the descriptor names, or empty
  std::vector<ScanParameter> parameters;
  bool parameters_listed = false;
  ScanFileSet local;
  ScanFileSet global;
  std::vector<ScanProblem> problems;
};

// The running platform's KTVU_PLATFORM_* code and its name in snake_case.
int RunningPlatform();
const char* RunningPlatformName();

// Reads the script whose descriptor is `usr` (absolute) with a session open, then drops
// the script's files from the library's cache.
ScanRecord ScanScript(const std::string& usr);

// The snake_case name of a KTVU_FILE_* kind.
const char* FileKindName(int kind);
// The snake_case name of a ParamDataFile location.
const char* LocationName(int location);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_SCAN_SCRIPT_H_
