// ktvu_get_test_info: a script's iteration count and every data-file parameter, read
// through the session's parameter engine; ktvu_free_test_info releases the answer.
#include <string>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/containers/link_lst.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/frame/usr_access.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/outside/paramsvc.h"
#include "src/platform/path.h"
#include "src/testinfo/param_common.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {
namespace {

constexpr char kOp[] = "ktvu_get_test_info";

// The script's parameter files. Old scripts (major version 4 or less) keep their
// parameters in the .usr itself and have no global file.
struct ParamFiles {
  std::string local;   // empty: none
  std::string global;  // empty: none
};

ParamFiles FindParamFiles(const char* usr_path) {
  ParamFiles files;
  std::string version;
  // Without a session these reads fail; their values then count as empty.
  ReadUsrValue(usr_path, "General", "MajorVersion", "4", &version, Report::kQuiet);
  if (DecimalValue(version) <= 4) {
    files.local = usr_path;
    return files;
  }
  std::string value;
  if (ReadUsrValue(usr_path, "General", "ParameterFile", "", &value, Report::kQuiet) > 0) {
    files.local =
        os_is_absolute_path_name(value.c_str()) != 0 ? value : JoinPath(DirName(usr_path), value);
  }
  // Taken as it stands: a relative value is not joined with any directory here.
  if (ReadUsrValue(usr_path, "General", "GlobalParameterFile", "", &value, Report::kQuiet) > 0) {
    files.global = value;
  }
  return files;
}

// The settings file of the call: run_settings itself when it is an absolute path,
// else a temporary "unq" file holding the text, removed (and dropped from the INI
// cache) when this object goes, whatever the outcome.
class SettingsFile {
 public:
  SettingsFile() = default;
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;
  ~SettingsFile() { Remove(); }

  // 0, or -81014 with its message when the text cannot be stored.
  int Open(const char* run_settings) {
    if (os_is_absolute_path_name(run_settings) != 0) {
      path_ = run_settings;
      return 0;
    }
    char name[OS_PATH_BUFFER] = {};
    if (os_get_unic_tmp_file("unq", name) == nullptr || os_is_absolute_path_name(name) == 0) {
      return InternalError(KTVU_E_SETTINGS_TEMP, kOp);
    }
    path_ = name;
    temporary_ = true;
    if (String2File(run_settings, name) != OS_SUCCESS) {
      Remove();  // a partly written file must not stay behind either
      return InternalError(KTVU_E_SETTINGS_TEMP, kOp);
    }
    return 0;
  }

  void Remove() {
    if (!temporary_) return;
    temporary_ = false;
    os_remove_file(path_.c_str(), 1);
    // Each call's file has a new name: left in the cache, they would pile up there.
    DropIniFile(path_.c_str());
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool temporary_ = false;
};

// The iteration count: the run logic's when the settings name one, else the settings'.
// Greater than 0, or -81015 with its message.
int ReadIterations(const std::string& settings) {
  char usp[kUspPathSize] = {};
  std::string value;
  int result;
  if (usp_path_from_file(settings.c_str(), usp, sizeof(usp)) > 0) {
    result = ReadUsrValue(usp, "RunLogicRunRoot", "RunLogicNumOfIterations", "None", &value);
  } else {
    result = ReadUsrValue(settings.c_str(), "Iterations", "NumOfIterations", "None", &value);
  }
  int iterations = result > 0 ? DecimalValue(value) : 0;
  if (iterations <= 0) {
    return SetLastError(KTVU_E_NO_ITERATIONS, KTVU_MSG_NO_ITERATIONS, settings.c_str());
  }
  return iterations;
}

// Empties the engine's list on every way out, so that it holds no parameters between
// calls.
class EngineList {
 public:
  explicit EngineList(CParamEngine* engine) : engine_(engine) {}
  EngineList(const EngineList&) = delete;
  EngineList& operator=(const EngineList&) = delete;
  ~EngineList() { engine_->ClearParamList(); }

 private:
  CParamEngine* engine_;
};

}  // namespace

int GetTestInfo(const char* usr_path, const char* run_settings, TestInfo** test_info) {
  KTVU_CHECK_ARG(usr_path != nullptr && run_settings != nullptr && test_info != nullptr, kOp);

  std::string type;
  ReadUsrValue(usr_path, "General", "Type", "General", &type, Report::kQuiet);
  const bool is_sap = os_stricmp(type.c_str(), "sap") == 0;
  const ParamFiles files = FindParamFiles(usr_path);

  int iterations;
  {
    SettingsFile settings;
    int rc = settings.Open(run_settings);
    if (rc != 0) return rc;
    iterations = ReadIterations(settings.path());
    if (iterations < 0) return iterations;
  }

  TestInfo* info = NewListRecord();
  if (info == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  *test_info = info;  // the caller's from here on, also when the call fails
  // No comparison: two parameters on one data file are two entries.
  if (list_init(info, nullptr, CallerFree) == 0) {
    FreeListRecord(info);
    *test_info = nullptr;
    return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  }

  CParamEngine* engine = Session().param_engine.get();
  if (engine == nullptr) return InternalError(KTVU_E_PARAM_ENGINE, kOp);
  EngineList engine_list(engine);
  // The global file first, so that its parameters are listed first.
  if (!files.global.empty() && os_is_file_exist(files.global.c_str()) != 0) {
    engine->AddParamFile(files.global.c_str(), 1);
  }
  if (!files.local.empty() && os_is_file_exist(files.local.c_str()) != 0) {
    engine->AddParamFile(files.local.c_str(), 1);
  }

  const char* param_file = files.local.c_str();
  int handed = 0;
  int uncounted = 0;
  ParamPos pos = engine->GetHeadParamPos();
  while (ParamHandle param = engine->GetNextParam(pos)) {
    int rc = is_sap ? ifGetSAPParamInfo(usr_path, param, info, iterations, param_file)
                    : ifGetParamInfo(usr_path, param, info, iterations, param_file);
    ++handed;
    if (rc == KTVU_E_DATA_FILE) {
      ++uncounted;
    } else if (rc != 0) {
      return rc;  // the record keeps the entries read so far
    }
  }
  if (uncounted == 0) return 0;
  int code = uncounted == handed ? KTVU_E_ALL_DATA_FILES : KTVU_E_SOME_DATA_FILES;
  return SetLastError(code, KTVU_MSG_DATA_FILES);
}

void FreeTestInfo(TestInfo* test_info) {
  if (test_info == nullptr) return;
  // The list releases the entries; their data-file records go first, here.
  for (void* item = list_first(test_info); item != nullptr; item = list_next(test_info)) {
    auto* entry = static_cast<ParamEntry*>(item);
    CallerFree(entry->data_file);
    entry->data_file = nullptr;
  }
  FreeListRecord(test_info);
}

}  // namespace ktvu

extern "C" {

int ktvu_get_test_info(const char* usr_path, const char* run_settings, TestInfo** test_info) {
  return ktvu::Guarded("ktvu_get_test_info",
                       [&] { return ktvu::GetTestInfo(usr_path, run_settings, test_info); });
}

int ktvu_free_test_info(TestInfo* test_info) {
  ktvu::FreeTestInfo(test_info);
  return 0;
}

}  // extern "C"
