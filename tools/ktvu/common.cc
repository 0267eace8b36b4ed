/*
 * Implements the pieces the subcommands share: choosing the installation, opening and closing a
 * library session on it, reading INI and script values through the library with growing buffers,
 * splitting library lists and command lines, printing a Report as aligned text or JSON, and
 * resolving a SCRIPT argument to one .usr file. A Session calls ChooseInstallation, exports the
 * environment the library reads, starts the library, then opens one data scope with
 * ProfileDataDir, which reads the profile that the installation's pellam.cfg names. Bad arguments
 * become UsageError; negative library results become LibraryError through Check.
 */
#include "tools/ktvu/common.h"

#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "include/kt_pellam.h"
#include "tools/ktvu/growing_read.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// A variable set to the empty string counts as unset, like one that is absent.
bool EnvSet(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0';
}

// Null prints as "-", a string without its JSON quotes, and any other value (number, object,
// array) as compact JSON.
std::string TextOf(const Json& value) {
  if (value.is_null()) return "-";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string WhereToLook(const Installation& install) {
  return "the installation " + install.dir + " comes from " + install.from +
         "; give --install DIR or set KTVU_INSTALL_DIR";
}

// The places the installation is looked for when none is named, in order: the sample
// installation shipped beside the tool (<bin>/../share/kt_pellam/install, so a moved
// prefix keeps finding it), then, for the binary in the build tree only, the sample
// installation of the sources it was built from.
std::vector<std::string> DefaultInstallPlaces() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link to the running binary cannot be read, the build tree's installation is the only
  // place offered.
  if (ec) return {KTVU_BUILD_INSTALL_DIR};
  fs::path bin = exe.parent_path();
  std::vector<std::string> places = {(bin / KTVU_RELATIVE_INSTALL_DIR).lexically_normal().string()};
  // The build tree's place is added only when the binary sits in the build's tool directory; an
  // error from equivalent leaves it out.
  if (fs::equivalent(bin, KTVU_BUILD_TOOL_DIR, ec)) places.push_back(KTVU_BUILD_INSTALL_DIR);
  return places;
}

}  // namespace

Installation ChooseInstallation(const Context& ctx) {
  // Precedence: --install, then a non-empty KTVU_INSTALL_DIR, then the default places; `looked`
  // stays empty unless the defaults were used.
  Installation install{ctx.install, "--install", {}};
  if (install.dir.empty() && EnvSet("KTVU_INSTALL_DIR")) {
    install = {getenv("KTVU_INSTALL_DIR"), "KTVU_INSTALL_DIR", {}};
  }
  if (install.dir.empty()) {
    std::vector<std::string> places = DefaultInstallPlaces();
    // The first place that is a directory; when none is, the first, so that the failure
    // names every place looked at.
    std::error_code ec;
    // An error from is_directory counts as "not a directory", so that place is skipped.
    auto found = std::find_if(places.begin(), places.end(), [&](const std::string& place) {
      return fs::is_directory(place, ec);
    });
    // DefaultInstallPlaces returns at least one place on both of its paths, so front() is defined
    // here.
    install = {found == places.end() ? places.front() : *found, "the default", places};
  }
  // A relative directory is made absolute against the working directory at the moment of this
  // call.
  fs::path path = fs::absolute(install.dir).lexically_normal();
  // "a/b/" normalises to "a/b/": the library cuts the program directory at its last
  // separator, so the installation must not end with one.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  install.dir = path.string();
  return install;
}

std::string ProfileDir() {
  // Session sets KTVU_PROFILE_DIR to <install>/profile when it is unset, so once a session is open
  // this follows the installation rather than /etc.
  return EnvSet("KTVU_PROFILE_DIR") ? getenv("KTVU_PROFILE_DIR") : "/etc";
}

std::string ProfileFile(const std::string& install_dir) {
  std::string ini_file =
      ReadIniValue(install_dir + "/dat/cfg/pellam.cfg", "Product", "ini_file", "pellam.ini");
  // A name containing either separator is used as written, relative or absolute; a bare name such
  // as pellam.ini becomes <ProfileDir>/pellam.ini.
  if (ini_file.find_first_of("/\\") != std::string::npos) return ini_file;
  return ProfileDir() + "/" + ini_file;
}

std::string ProfileDataDir(const std::string& install_dir) {
  std::string profile = ProfileFile(install_dir);
  std::string dir = ReadIniValue(profile, "Misc", "DataDir", "None");
  // Empty, "None" and absolute directories come back unchanged. Example: profile
  // /inst/profile/pellam.ini with DataDir data\set gives /inst/profile/data/set.
  if (dir.empty() || dir == "None" || fs::path(LibraryPath(dir)).is_absolute()) return dir;
  return LibraryPath(fs::absolute(fs::path(profile).parent_path() / LibraryPath(dir)).string());
}

std::string AbsolutePath(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

std::string LibraryPath(std::string path) {
  // Backslashes are replaced before normalising, so that "a\..\b" resolves to "b" instead of
  // staying one odd file name.
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path).lexically_normal().string();
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a failure such as a denied permission into false instead of an
  // exception.
  return fs::exists(path, ec);
}

std::string ReadIniValue(const std::string& path, const char* section, const char* key,
                         const char* default_value) {
  // A positive result is the length of a value that did not fit.
  GrownRead read = ReadGrowing(
      KTVU_PATH_FIELD_SIZE,
      [&](char* data, int size) {
        // Check throws on a negative result, so the read ends in a LibraryError instead of
        // returning partial text.
        return Check(ktvu_get_key_from_file(path.c_str(), section, key, default_value, data, size));
      },
      [](int rc, int, const std::string&) { return rc > 0; });
  return read.Text();
}

int ReadScriptValue(const std::string& path, const char* section, const char* key,
                    const char* default_value, std::string* value) {
  GrownRead read = ReadGrowing(
      512,
      [&](char* data, int size) {
        // Unlike ReadIniValue, a negative result is not passed through Check: it is handed back to
        // the caller and the value is left empty.
        return ktvu_get_usr_param(path.c_str(), section, key, default_value, data,
                                  static_cast<unsigned>(size));
      },
      [](int rc, int size, const std::string&) { return rc == size; });  // maybe cut
  *value = read.rc < 0 ? "" : read.Text();
  return read.rc;
}

std::vector<std::string> SplitList(const std::string& buffer) {
  std::vector<std::string> items;
  // The loop stops at an empty item or at the buffer's end. Example: "a\0bc\0\0" gives {"a",
  // "bc"}, and a last item without a NUL is kept whole.
  for (size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
    size_t end = buffer.find('\0', at);
    if (end == std::string::npos) end = buffer.size();
    items.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> args;
  std::string current;
  bool in_word = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A quote starts a word even when nothing follows it, so "" yields one empty argument.
      // Example: run "a b" c gives {"run", "a b", "c"}, and an unclosed quote runs to the end of
      // the text.
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (in_word) args.push_back(current);
      current.clear();
      in_word = false;
    } else {
      current += c;
      in_word = true;
    }
  }
  if (in_word) args.push_back(current);
  return args;
}

Session::Session(const Context& ctx) : install_(ChooseInstallation(ctx)) {
  std::error_code ec;
  if (!fs::is_directory(install_.dir, ec)) {
    std::string where = install_.dir + " (from " + install_.from + ")";
    // With more than one default place the message lists every place tried; otherwise it names the
    // one directory and where it came from.
    if (install_.looked.size() > 1) {
      where = "in any of the default places: ";
      for (size_t i = 0; i < install_.looked.size(); ++i) {
        where += (i == 0 ? "" : ", ") + install_.looked[i];
      }
    }
    throw UsageError("no installation " + std::string(install_.looked.size() > 1 ? "" : "at ") +
                     where + "; give --install DIR or set KTVU_INSTALL_DIR");
  }
  // For an installation at the root this gives "/bin" rather than "//bin".
  std::string program_dir = (install_.dir == "/" ? "" : install_.dir) + "/bin";
  // The program directory always overrides the environment, while a KTVU_PROFILE_DIR that was
  // already set is kept.
  setenv("KTVU_PROGRAM_DIR", program_dir.c_str(), 1);
  if (!EnvSet("KTVU_PROFILE_DIR")) {
    setenv("KTVU_PROFILE_DIR", (install_.dir + "/profile").c_str(), 1);
  }
  // Started separately, so that a failing data scope can be told from a failing start:
  // only a session that did start has something for ktvu_end to release.
  int rc = ktvu_start();
  // These two codes mean the installation lacks its data files, so the error adds where the
  // installation came from and how to name another.
  if (rc == KTVU_E_NO_PELLAM_DAT || rc == KTVU_E_NO_PARAM_DAT) {
    throw LibraryError(rc, WhereToLook(install_));
  }
  Check(rc);
  data_dir_ = ProfileDataDir(install_.dir);
  // An empty or "None" data directory opens the scope with a null directory.
  rc = ktvu_init(data_dir_ == "None" || data_dir_.empty() ? nullptr : data_dir_.c_str());
  if (rc < 0) {
    // The error is built before ktvu_end runs, so its message is read from the library while it
    // still describes the failed init.
    LibraryError error(rc);
    ktvu_end();
    throw error;
  }
  // Set only once both calls succeed; a constructor that throws never runs the destructor, which
  // is why the failed-init path ends the library itself.
  open_ = true;
}

Session::~Session() {
  if (!open_) return;
  // Results are ignored because a destructor must not throw, and it may be running while another
  // exception unwinds.
  ktvu_close();
  ktvu_end();
}

void Session::End() {
  if (!open_) return;
  // Cleared first, so the destructor does not close a second time even when a Check below throws.
  open_ = false;
  // Both calls run before either result is checked, so a failed close still ends the library; a
  // failure of the end is reported ahead of one from the close.
  int closed = ktvu_close();
  Check(ktvu_end());
  Check(closed);
}

void Report::Add(std::string key, std::string label, Json value, std::vector<std::string> text) {
  fields_.push_back({std::move(key), std::move(label), std::move(value), std::move(text)});
}

Json Report::Document() const {
  Json document = NewDocument();
  // A key added twice keeps the later value, and "error" is written last, replacing any field that
  // used that key.
  for (const Field& field : fields_) document[field.key] = field.value;
  document["error"] = error_;
  return document;
}

void Report::Print(const Context& ctx, std::ostream& out) const {
  if (ctx.json) {
    PrintDocument(Document(), out);
    return;
  }
  size_t width = 0;
  // The width is the longest label, so every value starts two columns after it.
  for (const Field& field : fields_) width = std::max(width, field.label.size());
  for (const Field& field : fields_) {
    std::vector<std::string> lines = field.text;
    if (lines.empty() && field.value.is_array()) {
      for (const auto& item : field.value) lines.push_back(TextOf(item));
    } else if (lines.empty()) {
      lines.push_back(TextOf(field.value));
    }
    // Reached by an empty array, which is shown as "-".
    if (lines.empty()) lines.push_back("-");
    // One item per line, aligned under the first.
    std::string pad(width - field.label.size() + 2, ' ');
    std::string indent(width + 2, ' ');
    out << field.label << pad << lines.front() << '\n';
    for (size_t i = 1; i < lines.size(); ++i) out << indent << lines[i] << '\n';
  }
}

void EnterScriptFolder(const std::string& usr) {
  std::error_code ec;
  // Left where it was when that fails: the answers then only miss relative directories.
  fs::current_path(fs::path(usr).parent_path(), ec);
}

std::string ResolveScript(Context& ctx, const std::string& arg) {
  ctx.subject = arg;
  std::error_code ec;
  fs::path path = fs::absolute(arg, ec).lexically_normal();
  fs::file_status status = fs::status(path, ec);
  // On success the subject is replaced by the resolved absolute file.
  if (fs::is_regular_file(status)) return ctx.subject = path.string();
  // Covers a missing path as well as anything that is neither a regular file nor a directory.
  if (!fs::is_directory(status)) throw UsageError("no such script");
  std::vector<std::string> found;
  // A directory that cannot be read iterates as empty and so ends in "no .usr file in the
  // directory".
  for (const auto& entry : fs::directory_iterator(path, ec)) {
    std::string ext = entry.path().extension().string();
    // The extension is compared case-insensitively, so "x.USR" counts as a script.
    if (strcasecmp(ext.c_str(), ".usr") == 0 && entry.is_regular_file(ec)) {
      found.push_back(entry.path().string());
    }
  }
  if (found.size() == 1) return ctx.subject = found.front();
  if (found.empty()) throw UsageError("no .usr file in the directory");
  std::sort(found.begin(), found.end());
  throw UsageError("the directory holds " + std::to_string(found.size()) +
                   " .usr files; name one of them");
}

Json ErrorObjectOf(const Context& ctx, const Failure& failure) {
  // The subcommand and subject come from the context, so the JSON error names what ran and the
  // script, file or type it concerned.
  return ErrorObject(failure.code(), failure.name(), failure.what(), ctx.subcommand, ctx.subject);
}

}  // namespace cli
}  // namespace ktvu
