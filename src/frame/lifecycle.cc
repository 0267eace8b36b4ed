#include "src/frame/lifecycle.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "src/containers/caller_memory.h"
#include "src/containers/hash.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/ini/profile.h"
#include "src/outside/cfgstore.h"
#include "src/outside/ossvc32.h"
#include "src/outside/paramsvc.h"
#include "src/outside/protoini.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {

namespace {

constexpr char kTooLong[] = "path longer than 519 characters";

// Releases the parameter engine, the INI cache with every source, and the protocol
// reader, in that order.
void ReleaseParts(SessionState& s) {
  s.param_engine.reset();
  s.store.reset();
  s.protocol_reader.reset();
}

// The session's temporary directory while Start runs: removed (and the field cleared)
// unless the session opens, so that repeated failures leave nothing behind.
class PendingTempDir {
 public:
  explicit PendingTempDir(SessionState& s) : s_(s) {}
  PendingTempDir(const PendingTempDir&) = delete;
  PendingTempDir& operator=(const PendingTempDir&) = delete;
  ~PendingTempDir() {
    if (kept_) return;
    os_remove_minus_r(s_.temp_dir, 1, 0);
    s_.temp_dir[0] = '\0';
  }
  void Keep() { kept_ = true; }

 private:
  SessionState& s_;
  bool kept_ = false;
};

// The installation's [Misc] DataDir: the profile file is the one that
// <installation>/dat/cfg/pellam.cfg names in [Product] ini_file ("pellam.ini" by
// default, looked up in the profile directory), and the value "None" when absent.
int ReadDefaultDataDir(SessionState& s) {
  // The executable lives in <installation>/bin.
  const std::string base = DirName(DirName(Env::Default()->ExecutablePath()));
  // Read wider than any file name, so that a longer one is refused rather than cut.
  char ini_file[2 * kFieldSize] = "pellam.ini";
  if (!base.empty()) {
    std::string cfg = JoinPath(base, {"dat", "cfg", "pellam.cfg"});
    GetProfileString("Product", "ini_file", "pellam.ini", ini_file, sizeof(ini_file), cfg.c_str());
    if (std::strlen(ini_file) >= kFieldSize) {
      return InternalError(KTVU_E_INTERNAL, "ktvu_init", kTooLong);
    }
  }
  // Read wider than the field, so that a value too long for it is seen and refused
  // rather than stored cut.
  char value[2 * kFieldSize];
  GetProfileString("Misc", "DataDir", "None", value, sizeof(value), ini_file);
  if (!SetField(s.data_dir, value)) {
    return InternalError(KTVU_E_INTERNAL, "ktvu_init", kTooLong);
  }
  return 0;
}

}  // namespace

int FindDatFiles() {
  SessionState& s = Session();
  char module_dir[OS_PATH_BUFFER] = {};
  os_get_module_dir_name(module_dir);
  std::string dir = module_dir;
  while (dir.size() > 1 && IsSeparator(dir.back())) dir.pop_back();
  // A program in <installation>/bin: its parent is the installation.
  dir = DirName(dir);
  if (dir.empty()) return InternalError(KTVU_E_NO_PROGRAM_DIR, "find_dat_files");

  std::string pellam_dat = JoinPath(dir, {"dat", "pellam.dat"});
  std::string param_dat = JoinPath(dir, {"dat", "param.dat"});
  std::string protocols = JoinPath(dir, {"dat", "protocols", ""});
  if (pellam_dat.size() >= kFieldSize || param_dat.size() >= kFieldSize ||
      protocols.size() >= kFieldSize) {
    return InternalError(KTVU_E_NO_PROGRAM_DIR, "find_dat_files", kTooLong);
  }

  SetField(s.pellam_dat_path, pellam_dat.c_str());
  if (!os_is_file_exist(s.pellam_dat_path)) {
    return SetLastError(KTVU_E_NO_PELLAM_DAT, KTVU_MSG_NO_PELLAM_DAT);
  }
  SetField(s.param_dat_path, param_dat.c_str());
  SetField(s.protocols_dir, protocols.c_str());
  if (!os_is_file_exist(s.param_dat_path)) {
    return SetLastError(KTVU_E_NO_PARAM_DAT, KTVU_MSG_NO_PARAM_DAT);
  }
  return 0;
}

int Start() {
  SessionState& s = Session();
  if (s.started) return 0;

  if (os_get_unic_tmp_file("unq", s.temp_dir) == nullptr ||
      os_make_path(s.temp_dir) != OS_SUCCESS) {
    s.temp_dir[0] = '\0';
    return SetLastError(KTVU_E_TEMP_DIR, KTVU_MSG_TEMP_FILE);
  }
  // From here on every failure removes the directory; the parts made so far go with
  // their handles.
  PendingTempDir temp_dir(s);

  int rc = FindDatFiles();
  if (rc != 0) return rc;

  StorePtr store(new_config_ex(1));
  if (store == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  if (config_add_ini_file_source(store.get(), s.pellam_dat_path) != 0) {
    return SetLastError(KTVU_E_NO_PELLAM_DAT, KTVU_MSG_NO_PELLAM_DAT);
  }

  ParamEnginePtr engine = NewParamEngine(s.param_dat_path);
  if (engine == nullptr) return InternalError(KTVU_E_PARAM_ENGINE, "ktvu_start");

  ProtocolReaderPtr reader;
  try {
    reader.reset(new (std::nothrow) KtpReader(""));
  } catch (...) {
    // A constructor that throws leaves no reader, which is reported below.
  }
  if (reader == nullptr) return InternalError(KTVU_E_NO_READER, "ktvu_start");

  s.store = std::move(store);
  s.param_engine = std::move(engine);
  s.protocol_reader = std::move(reader);
  temp_dir.Keep();
  s.started = 1;
  s.init_count = 0;
  s.skip_validate = 0;
  return 0;
}

int End() {
  SessionState& s = Session();
  ReleaseParts(s);
  // Nothing to remove when no session made a directory (or the last End removed it).
  if (s.temp_dir[0] != '\0') {
    if (os_remove_minus_r(s.temp_dir, 1, 0) != OS_SUCCESS) {
      return SetLastError(KTVU_E_REMOVE_DIR, KTVU_MSG_REMOVE_DIR, s.temp_dir);
    }
    s.temp_dir[0] = '\0';
  }
  s.started = 0;
  s.init_count = 0;
  return 0;
}

int Init(const char* dir) {
  SessionState& s = Session();
  if (!s.started) {
    int rc = Start();
    if (rc != 0) return rc;
  }
  if (s.init_count > 0) {
    ++s.init_count;  // still a level: its Close is expected
    return KTVU_E_ALREADY_INIT;
  }

  if (dir != nullptr && dir[0] != '\0') {
    if (!SetField(s.data_dir, dir)) return InternalError(KTVU_E_INTERNAL, "ktvu_init", kTooLong);
  } else {
    int rc = ReadDefaultDataDir(s);
    if (rc != 0) return rc;
  }

  // A table kept by an End from the initialised state goes before its replacement.
  s.row_count_table.reset();
  // The values are row-count items (NewParamDataFile), released with CallerFree.
  s.row_count_table.reset(hash_create(4096, CallerFree));
  if (s.row_count_table == nullptr) {
    return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  }

  ++s.init_count;
  s.line_count_cache.clear();
  s.skip_validate = 0;
  return 0;
}

int Close() {
  SessionState& s = Session();
  // A Close without its Init must not drive the count below zero: the next Init
  // would then open a level that the count does not show.
  if (s.init_count > 0) --s.init_count;
  if (s.init_count > 0) return KTVU_E_LEVELS_REMAIN;
  if (s.row_count_table == nullptr) return KTVU_E_NOT_STARTED;
  s.row_count_table.reset();
  return 0;
}

int SetGlobalDataDir(const char* dir) {
  if (dir == nullptr) return InternalError(KTVU_E_INTERNAL, "ktvu_set_global_data_dir");
  if (!SetField(Session().data_dir, dir)) {
    return InternalError(KTVU_E_INTERNAL, "ktvu_set_global_data_dir", kTooLong);
  }
  return 0;
}

}  // namespace ktvu
