// What every subcommand of the tool shares: the choice of installation, the library
// session, answers printed as text or JSON, and finding a script.
#ifndef KTVU_TOOLS_KTVU_COMMON_H_
#define KTVU_TOOLS_KTVU_COMMON_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/ktvu/failure.h"
#include "tools/ktvu/json_out.h"

namespace ktvu {
namespace cli {

// The invocation: the options every subcommand takes, and what a failure concerns. Only
// one subcommand runs per invocation, so they all bind the same fields.
struct Context {
  std::string install;     // --install DIR; empty: KTVU_INSTALL_DIR, else the default
  bool json = false;       // --json
  std::string subcommand;  // the subcommand that runs
  std::string subject;     // the script, file or type a failure concerns (may be empty)
};

// The installation the tool works on, absolute and without a trailing separator, and
// where that choice came from ("--install", "KTVU_INSTALL_DIR", "the default"). The
// default is the first directory among `looked`: the installation shipped beside the tool
// (<bin>/../share/kt_pellam/install), then, for the tool in the build tree only, the
// sample installation of its sources; the first of them when none exists.
struct Installation {
  std::string dir;
  std::string from;
  std::vector<std::string> looked;  // the places tried for the default; empty otherwise
};
Installation ChooseInstallation(const Context& ctx);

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

// Whether a file or directory exists.
bool Exists(const std::string& path);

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

// A command line split into its arguments as a shell would: blanks separate, double
// quotes group (and are dropped).
std::vector<std::string> SplitArguments(const std::string& text);

// An open library session on the chosen installation: the library is pointed at it
// (KTVU_PROGRAM_DIR=<install>/bin; KTVU_PROFILE_DIR=<install>/profile unless already set),
// started, and one data scope is opened with the profile's data directory (ProfileDataDir).
// An installation that is not a directory is a UsageError. The destructor closes what is
// still open, ignoring failures; End() closes and reports them.
class Session {
 public:
  explicit Session(const Context& ctx);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& install_dir() const { return install_.dir; }
  // The data directory the scope was opened with: ProfileDataDir, or "None".
  const std::string& data_dir() const { return data_dir_; }
  void End();

 private:
  Installation install_;
  std::string data_dir_;
  bool open_ = false;
};

// An answer as labelled fields, printed as aligned "label  value" lines or as one JSON
// document (the schema, the fields in the order added, then "error").
class Report {
 public:
  // `text` stands for the value in the text form when given (one line an item);
  // otherwise the value is shown as it is, "-" for null, one line per array item.
  void Add(std::string key, std::string label, Json value, std::vector<std::string> text = {});
  // The document's "error" (see ErrorObject); null unless set.
  void SetError(Json error) { error_ = std::move(error); }
  Json Document() const;
  void Print(const Context& ctx, std::ostream& out) const;

 private:
  struct Field {
    std::string key;
    std::string label;
    Json value;
    std::vector<std::string> text;
  };
  std::vector<Field> fields_;
  Json error_;
};

// Makes the script's folder the working directory. The library takes a relative directory
// that a script names (a parameter's TableLocation) from the working directory, and a
// script runs from its own folder: the tool asks from there too. Every path the command
// line gave must be absolute by then.
void EnterScriptFolder(const std::string& usr);

// The .usr file named by a SCRIPT argument: the file itself, or the one .usr file in a
// directory. Anything else is a UsageError. Records the argument, then the file, as what
// a failure concerns. The result is an absolute path.
std::string ResolveScript(Context& ctx, const std::string& arg);

// The error object of `failure` in `ctx` (see ErrorObject).
Json ErrorObjectOf(const Context& ctx, const Failure& failure);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_COMMON_H_
