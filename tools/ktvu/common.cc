#include "tools/ktvu/common.h"

#include <stdlib.h>
#include <strings.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "include/kt_pellam.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

bool EnvSet(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0';
}

// The last error text when it was written for `code`: silent codes leave an older
// message in place, which would describe some other failure.
std::string MessageFor(int code, const std::string& call) {
  char text[KTVU_ERROR_TEXT_SIZE] = {};
  ktvu_get_last_error_string(text);
  std::string message = text;
  if (message.find("(" + std::to_string(code) + ")") != std::string::npos) return message;
  return call + " failed with code " + std::to_string(code);
}

// The installation used when none is named: the sample installation shipped beside the
// tool (<bin>/../share/kt_pellam/install, so a moved prefix keeps finding it), or, for the
// binary in the build tree, the sample installation of the sources it was built from.
std::string DefaultInstallDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return KTVU_BUILD_INSTALL_DIR;
  fs::path bin = exe.parent_path();
  fs::path shipped = (bin / KTVU_RELATIVE_INSTALL_DIR).lexically_normal();
  if (fs::is_directory(shipped, ec)) return shipped.string();
  if (fs::equivalent(bin, KTVU_BUILD_TOOL_DIR, ec)) return KTVU_BUILD_INSTALL_DIR;
  // Named even though it is missing, so that the failure says where the tool looked.
  return shipped.string();
}

std::string TextOf(const nlohmann::ordered_json& value) {
  if (value.is_null()) return "-";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

}  // namespace

void AddCommonOptions(CLI::App& sub, Context& ctx) {
  sub.add_option("--install", ctx.install,
                 "Installation directory (default: $KTVU_INSTALL_DIR, else the bundled sample)");
  sub.add_flag("--json", ctx.json, "Print the answer as JSON");
}

CLI::App* AddScriptSubcommand(CLI::App& app, const char* name, const char* description,
                              std::string& script) {
  CLI::App* sub = app.add_subcommand(name, description);
  sub->add_option("SCRIPT", script, "A .usr file, or a directory holding exactly one")->required();
  return sub;
}

LibraryError::LibraryError(int code, const std::string& call)
    : Failure(kExitLibrary, MessageFor(code, call)), code_(code) {}

int Check(int rc, const char* call) {
  if (rc < 0) throw LibraryError(rc, call);
  return rc;
}

std::string InstallDir(const Context& ctx) {
  std::string dir = ctx.install;
  if (dir.empty() && EnvSet("KTVU_INSTALL_DIR")) dir = getenv("KTVU_INSTALL_DIR");
  if (dir.empty()) dir = DefaultInstallDir();
  fs::path path = fs::absolute(dir).lexically_normal();
  // "a/b/" normalises to "a/b/": the library cuts the program directory at its last
  // separator, so the installation must not end with one.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path.string();
}

std::string ProfileDir() {
  return EnvSet("KTVU_PROFILE_DIR") ? getenv("KTVU_PROFILE_DIR") : "/etc";
}

std::string ProfileFile(const std::string& install_dir) {
  std::string ini_file =
      ReadIniValue(install_dir + "/dat/cfg/pellam.cfg", "Product", "ini_file", "pellam.ini");
  if (ini_file.find_first_of("/\\") != std::string::npos) return ini_file;
  return ProfileDir() + "/" + ini_file;
}

std::string ProfileDataDir(const std::string& install_dir) {
  std::string profile = ProfileFile(install_dir);
  std::string dir = ReadIniValue(profile, "Misc", "DataDir", "None");
  if (dir.empty() || dir == "None" || fs::path(LibraryPath(dir)).is_absolute()) return dir;
  return LibraryPath(fs::absolute(fs::path(profile).parent_path() / LibraryPath(dir)).string());
}

std::string AbsolutePath(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

std::string LibraryPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path).lexically_normal().string();
}

std::string ReadIniValue(const std::string& path, const char* section, const char* key,
                         const char* default_value) {
  std::string value(KTVU_PATH_FIELD_SIZE, '\0');
  for (;;) {
    int rc = Check(ktvu_get_key_from_file(path.c_str(), section, key, default_value, value.data(),
                                          static_cast<int>(value.size())),
                   "ktvu_get_key_from_file");
    // A positive result is the length of a value that did not fit.
    if (rc == 0) break;
    value.assign(static_cast<size_t>(rc) + 1, '\0');
  }
  value.resize(value.find('\0'));
  return value;
}

int ReadScriptValue(const std::string& path, const char* section, const char* key,
                    const char* default_value, std::string* value) {
  for (unsigned size = 512;; size *= 2) {
    std::string buffer(size, '\0');
    int rc = ktvu_get_usr_param(path.c_str(), section, key, default_value, buffer.data(), size);
    if (rc == static_cast<int>(size)) continue;  // maybe cut
    *value = rc < 0 ? "" : buffer.c_str();
    return rc;
  }
}

std::vector<std::string> SplitList(const std::string& buffer) {
  std::vector<std::string> items;
  for (size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
    size_t end = buffer.find('\0', at);
    if (end == std::string::npos) end = buffer.size();
    items.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

Session::Session(const Context& ctx) : install_dir_(InstallDir(ctx)) {
  std::string program_dir = (install_dir_ == "/" ? "" : install_dir_) + "/bin";
  setenv("KTVU_PROGRAM_DIR", program_dir.c_str(), 1);
  if (!EnvSet("KTVU_PROFILE_DIR")) {
    setenv("KTVU_PROFILE_DIR", (install_dir_ + "/profile").c_str(), 1);
  }
  // Started separately, so that a failing data scope can be told from a failing start:
  // only a session that did start has something for ktvu_end to release.
  data_dir_ = ProfileDataDir(install_dir_);
  Check(ktvu_start(), "ktvu_start");
  int rc = ktvu_init(data_dir_ == "None" || data_dir_.empty() ? nullptr : data_dir_.c_str());
  if (rc < 0) {
    LibraryError error(rc, "ktvu_init");
    ktvu_end();
    throw error;
  }
  open_ = true;
}

Session::~Session() {
  if (!open_) return;
  ktvu_close();
  ktvu_end();
}

void Session::End() {
  if (!open_) return;
  open_ = false;
  int closed = ktvu_close();
  Check(ktvu_end(), "ktvu_end");
  Check(closed, "ktvu_close");
}

void Report::Add(std::string key, std::string label, nlohmann::ordered_json value) {
  fields_.push_back({std::move(key), std::move(label), std::move(value)});
}

nlohmann::ordered_json Report::Object() const {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const Field& field : fields_) object[field.key] = field.value;
  return object;
}

void Report::Print(const Context& ctx, std::ostream& out) const {
  if (ctx.json) {
    out << Object().dump(2) << '\n';
    return;
  }
  size_t width = 0;
  for (const Field& field : fields_) width = std::max(width, field.label.size());
  for (const Field& field : fields_) {
    std::string pad(width - field.label.size() + 2, ' ');
    if (!field.value.is_array()) {
      out << field.label << pad << TextOf(field.value) << '\n';
      continue;
    }
    // A list: one item per line, aligned under the first.
    std::string indent(width + 2, ' ');
    out << field.label << pad;
    if (field.value.empty()) out << "-\n";
    bool first = true;
    for (const auto& item : field.value) {
      out << (first ? "" : indent) << TextOf(item) << '\n';
      first = false;
    }
  }
}

nlohmann::ordered_json EntryList(const Context& ctx, const std::vector<std::string>& entries,
                                 const char* name_key) {
  if (!ctx.json) return entries;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const std::string& entry : entries) {
    size_t equals = entry.find('=');
    list.push_back({{name_key, entry.substr(0, equals)},
                    {"value", equals == std::string::npos ? "" : entry.substr(equals + 1)}});
  }
  return list;
}

void EnterScriptFolder(const std::string& usr) {
  std::error_code ec;
  // Left where it was when that fails: the answers then only miss relative directories.
  fs::current_path(fs::path(usr).parent_path(), ec);
}

std::string ResolveScript(const std::string& arg) {
  std::error_code ec;
  fs::path path = fs::absolute(arg, ec).lexically_normal();
  fs::file_status status = fs::status(path, ec);
  if (fs::is_regular_file(status)) return path.string();
  if (!fs::is_directory(status)) throw UsageError("no such script: " + arg);
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path, ec)) {
    std::string ext = entry.path().extension().string();
    if (strcasecmp(ext.c_str(), ".usr") == 0 && entry.is_regular_file(ec)) {
      found.push_back(entry.path().string());
    }
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) throw UsageError("no .usr file in " + arg);
  throw UsageError(arg + " holds " + std::to_string(found.size()) +
                   " .usr files; name one of them");
}

}  // namespace cli
}  // namespace ktvu
