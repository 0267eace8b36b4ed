// What every subcommand of the tool shares: the choice of installation, the library
// session, printing text or JSON, failures with their exit codes, and finding a script.
#ifndef KTVU_TOOLS_KTVU_COMMON_H_
#define KTVU_TOOLS_KTVU_COMMON_H_

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace ktvu {
namespace cli {

// Exit codes: 0 success, 1 the library reported a failure, 2 the command line was wrong.
constexpr int kExitLibrary = 1;
constexpr int kExitUsage = 2;

// Options that every subcommand takes. Only one subcommand runs per invocation, so they
// all bind the same fields.
struct Context {
  std::string install;  // --install DIR; empty: KTVU_INSTALL_DIR, else the bundled sample
  bool json = false;    // --json
};

// Adds --install and --json to a subcommand. main() does this for every subcommand, after
// the subcommand's own options.
void AddCommonOptions(CLI::App& sub, Context& ctx);

// A subcommand that works on one script: its SCRIPT argument (see ResolveScript) goes to
// `script`. The caller adds its own options and sets the callback.
CLI::App* AddScriptSubcommand(CLI::App& app, const char* name, const char* description,
                              std::string& script);

// A failure that ends the tool with `exit_code`; what() is printed to standard error.
class Failure : public std::runtime_error {
 public:
  Failure(int exit_code, const std::string& message)
      : std::runtime_error(message), exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

// The command line names something unusable (exit 2).
class UsageError : public Failure {
 public:
  explicit UsageError(const std::string& message) : Failure(kExitUsage, message) {}
};

// A library call failed (exit 1). The message is the library's last error text when that
// text belongs to this failure, else the call's name and code.
class LibraryError : public Failure {
 public:
  LibraryError(int code, const std::string& call);
  int code() const { return code_; }

 private:
  int code_;
};

// Returns rc when it is 0 or more; throws LibraryError for a negative rc.
int Check(int rc, const char* call);

// The installation the tool works on, absolute and without a trailing separator: --install,
// else $KTVU_INSTALL_DIR, else the sample installation bundled with the sources.
std::string InstallDir(const Context& ctx);

// The directory the library looks in for a profile file named without a directory.
std::string ProfileDir();

// The profile file of an installation: the one its dat/cfg/pellam.cfg names in [Product]
// ini_file (pellam.ini by default), in ProfileDir() when named without a directory.
std::string ProfileFile(const std::string& install_dir);

// [Misc] DataDir of the installation's profile ("None" when absent). A relative directory
// is taken from the profile file's folder, so that a profile can name data shipped beside
// it; the library itself would take it from the working directory.
std::string ProfileDataDir(const std::string& install_dir);

// A path made absolute, with "." and ".." resolved.
std::string AbsolutePath(const std::string& path);

// A path as the library reads and lists it: a backslash separates like '/', and "." and
// ".." are resolved. Paths compared with the library's listings must be in this form.
std::string LibraryPath(std::string path);

// One value of an INI file read through the library (no session needed), whole.
std::string ReadIniValue(const std::string& path, const char* section, const char* key,
                         const char* default_value);

// One value of a script file read through the library's cache (needs a session), whole.
// Returns the library's result: the value's length + 1 when the key is present, the
// default's length when it is absent, negative on failure (the value is then empty).
int ReadScriptValue(const std::string& path, const char* section, const char* key,
                    const char* default_value, std::string* value);

// The strings of a list as the library writes them: NUL-terminated strings ended by an
// empty one (or by the end of the buffer).
std::vector<std::string> SplitList(const std::string& buffer);

// An open library session on the chosen installation: the library is pointed at it
// (KTVU_PROGRAM_DIR=<install>/bin; KTVU_PROFILE_DIR=<install>/profile unless already set),
// started, and one data scope is opened with the profile's data directory (ProfileDataDir).
// The destructor
// closes what is still open, ignoring failures; End() closes and reports them.
class Session {
 public:
  explicit Session(const Context& ctx);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& install_dir() const { return install_dir_; }
  // The data directory the scope was opened with: ProfileDataDir, or "None".
  const std::string& data_dir() const { return data_dir_; }
  void End();

 private:
  std::string install_dir_;
  std::string data_dir_;
  bool open_ = false;
};

// An answer as labelled fields, printed as aligned "label  value" lines or as one JSON
// object (keys in the order added).
class Report {
 public:
  void Add(std::string key, std::string label, nlohmann::ordered_json value);
  // The fields as one JSON object.
  nlohmann::ordered_json Object() const;
  void Print(const Context& ctx, std::ostream& out) const;

 private:
  struct Field {
    std::string key;
    std::string label;
    nlohmann::ordered_json value;
  };
  std::vector<Field> fields_;
};

// "name=value" entries as a report shows them: in JSON, objects {name_key: name, "value":
// value} (a value may itself hold '='; an entry without one has an empty value); in text,
// the entries as they are.
nlohmann::ordered_json EntryList(const Context& ctx, const std::vector<std::string>& entries,
                                 const char* name_key);

// Makes the script's folder the working directory. The library takes a relative directory
// that a script names (a parameter's TableLocation) from the working directory, and a
// script runs from its own folder: the tool asks from there too. Every path the command
// line gave must be absolute by then.
void EnterScriptFolder(const std::string& usr);

// The .usr file named by a SCRIPT argument: the file itself, or the one .usr file in a
// directory. Anything else is a UsageError. The result is an absolute path.
std::string ResolveScript(const std::string& arg);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_COMMON_H_
