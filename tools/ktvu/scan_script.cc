#include "tools/ktvu/scan_script.h"

#include <fnmatch.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/script_type.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {

const char kMissingDataFile[] = "missing_data_file";
const char kUnreadableDataFile[] = "unreadable_data_file";
const char kMissingExtraFile[] = "missing_extra_file";
const char kStaleRunLogic[] = "stale_run_logic";
const char kUnknownProtocol[] = "unknown_protocol";
const char kUnreadableSettings[] = "unreadable_settings";
const char kIncompleteAnswer[] = "incomplete_answer";

namespace {

// What a failed call says: what was asked, then the library's message.
std::string Message(int code, const char* what) {
  return std::string(what) + ": " + LibraryMessage(code);
}

// A [General] value of the descriptor naming a file in the script's folder; empty when
// there is none.
std::string ScriptFile(const std::string& usr, const char* key) {
  std::string value;
  if (ReadScriptValue(usr, "General", key, "", &value) < 2 || value.empty()) return "";
  fs::path path = LibraryPath(value);
  if (path.is_relative()) path = fs::path(usr).parent_path() / path;
  return path.lexically_normal().string();
}

bool Readable(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// The iteration count the library uses: the run logic's when the settings name one, else
// the settings' own; 0 when neither gives one.
int Iterations(const std::string& cfg) {
  std::string value;
  int iterations = 0;
  if (ReadScriptValue(cfg, "General", "DefaultRunLogic", "", &value) > 1) {
    std::string usp = (fs::path(cfg).parent_path() / LibraryPath(value)).string();
    if (ReadScriptValue(usp, "RunLogicRunRoot", "RunLogicNumOfIterations", "None", &value) > 0) {
      iterations = atoi(value.c_str());
    }
    ktvu_clear_cashed_file(usp.c_str());
  } else if (ReadScriptValue(cfg, "Iterations", "NumOfIterations", "None", &value) > 0) {
    iterations = atoi(value.c_str());
  }
  return iterations > 0 ? iterations : 0;
}

void Problem(ScanRecord* record, const char* kind, std::string message, std::string path = "") {
  record->problems.push_back({kind, std::move(message), std::move(path)});
}

bool HasProblem(const ScanRecord& record, const char* kind) {
  for (const ScanProblem& problem : record.problems) {
    if (problem.kind == kind) return true;
  }
  return false;
}

void ReadDriver(ScanRecord* record) {
  const int platform = RunningPlatform();
  for (const std::string& protocol : record->protocols) {
    char name[KTVU_DRIVER_BUFFER_SIZE] = {};
    if (ktvu_get_driver_name_from_type(protocol.c_str(), platform, name) == KTVU_E_KTP_MISSING) {
      Problem(record, kUnknownProtocol,
              "the installation has no descriptor for the protocol '" + protocol + "'");
    }
  }
  // The library never writes more than KTVU_DRIVER_BUFFER_SIZE bytes into either buffer.
  char name[KTVU_DRIVER_BUFFER_SIZE] = {};
  char arguments[KTVU_DRIVER_BUFFER_SIZE] = {};
  if (ktvu_get_driver_name(record->script.c_str(), platform, name) < 0) return;
  record->driver = name;
  if (ktvu_get_driver_args_from_type(record->type.c_str(), platform, arguments) >= 0) {
    record->driver_arguments = SplitArguments(arguments);
  }
}

void ReadParameters(ScanRecord* record) {
  // Unchecked, so that every parameter is listed, also one whose data file is missing;
  // the disk is asked below.
  ktvu_set_skip_validate_of_file(1);
  TestInfo* info = nullptr;
  int rc = ktvu_get_test_info(record->script.c_str(), record->settings.c_str(), &info);
  ktvu_set_skip_validate_of_file(0);
  const bool complete = rc == 0 || rc == KTVU_E_ALL_DATA_FILES || rc == KTVU_E_SOME_DATA_FILES;
  if (!complete) {
    ktvu_free_test_info(info);
    Problem(record, kIncompleteAnswer, Message(rc, "the test information"));
    return;
  }
  record->parameters_listed = true;
  for (const LinkedListNode* node = info != nullptr && info->head != nullptr ? info->head->next
                                                                             : nullptr;
       node != nullptr; node = node->next) {
    const auto* entry = static_cast<const ParamEntry*>(node->item);
    const ParamDataFile& file = *entry->data_file;
    ScanParameter parameter;
    parameter.name = file.name;
    // A directory named relatively is the script folder's, the working directory now.
    parameter.data_file =
        file.path[0] == '\0' ? "" : LibraryPath(fs::absolute(LibraryPath(file.path)).string());
    parameter.location = file.location;
    parameter.line_count = entry->line_count;
    // Anything of that name exists; a directory or a device is then a data file that
    // cannot be read.
    std::error_code ec;
    parameter.exists = file.path[0] != '\0' && fs::exists(parameter.data_file, ec);
    if (file.path[0] != '\0' && !parameter.exists) {
      Problem(record, kMissingDataFile,
              "the data file of the parameter '" + parameter.name + "' does not exist",
              parameter.data_file);
    } else if (parameter.exists && parameter.line_count < 0) {
      Problem(record, kUnreadableDataFile,
              "the data file of the parameter '" + parameter.name + "' cannot be read",
              parameter.data_file);
    }
    record->parameters.push_back(std::move(parameter));
  }
  ktvu_free_test_info(info);
}

// A file, a directory (its regular files, recursively) or a pattern (the files in its
// folder that match it) as a set entry.
ScanFile Measure(const char* path, int kind) {
  ScanFile file;
  file.path = path;
  file.kind = kind;
  std::error_code ec;
  fs::path native = LibraryPath(path);
  fs::file_status status = fs::status(native, ec);
  if (fs::is_regular_file(status)) {
    file.exists = true;
    file.files = 1;
    file.bytes = fs::file_size(native, ec);
  } else if (fs::is_directory(status)) {
    file.exists = true;
    for (auto it = fs::recursive_directory_iterator(native, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      ++file.files;
      file.bytes += it->file_size(ec);
    }
  } else if (native.filename().string().find_first_of("*?[") != std::string::npos) {
    const std::string pattern = native.filename().string();
    for (const auto& entry : fs::directory_iterator(native.parent_path(), ec)) {
      if (!entry.is_regular_file(ec)) continue;
      if (fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) != 0) continue;
      ++file.files;
      file.bytes += entry.file_size(ec);
    }
    file.exists = file.files > 0;
  }
  return file;
}

void Collect(FileNameList* list, ScanFileSet* set) {
  set->listed = true;
  if (list == nullptr || list->head == nullptr) return;
  for (const LinkedListNode* node = list->head->next; node != nullptr; node = node->next) {
    const auto* entry = static_cast<const FileNameEntry*>(node->item);
    ScanFile file = Measure(entry->path, entry->kind);
    set->count += file.files;
    set->bytes += file.bytes;
    set->files.push_back(std::move(file));
  }
}

// One file set. Listed with the files checked; when that fails on a data file that is
// missing (already a problem of its own) the set is listed again unchecked, so the rest
// of it is still seen.
void ReadFileSet(ScanRecord* record, bool local) {
  const char* usr = record->script.c_str();
  const char* cfg = record->settings.c_str();
  auto list_once = [&](FileNameList** list) {
    return local ? ktvu_get_local_files(usr, cfg, list, 0) : ktvu_get_global_files(usr, cfg, list);
  };
  ScanFileSet* set = local ? &record->local : &record->global;
  FileNameList* list = nullptr;
  int rc = list_once(&list);
  if (rc == KTVU_E_FILE_MISSING) {
    ktvu_free_filename_list(list);
    list = nullptr;
    ktvu_set_skip_validate_of_file(1);
    rc = list_once(&list);
    ktvu_set_skip_validate_of_file(0);
  }
  const bool complete = rc >= 0 || rc == KTVU_E_ALL_DATA_FILES || rc == KTVU_E_SOME_DATA_FILES;
  if (list != nullptr) Collect(list, set);
  ktvu_free_filename_list(list);
  // A protocol without a descriptor is a problem of its own already.
  if (!complete && !(rc == KTVU_E_KTP_MISSING && HasProblem(*record, kUnknownProtocol))) {
    Problem(record, kIncompleteAnswer,
            Message(rc, local ? "the local file set" : "the global file set"));
  }
}

void FindMissingExtraFiles(ScanRecord* record) {
  for (const ScanFile& file : record->local.files) {
    if (file.kind != KTVU_FILE_EXTRA || file.exists) continue;
    // An unmatched pattern is a protocol's suggestion, not a file the script names.
    if (file.path.find_first_of("*?") != std::string::npos) continue;
    Problem(record, kMissingExtraFile, "an extra file of the script does not exist", file.path);
  }
}

void CheckRunLogic(ScanRecord* record) {
  record->run_logic = ScriptFile(record->script, "DefaultRunLogic");
  if (record->run_logic.empty() || !Readable(record->run_logic)) return;
  int rc = ktvu_is_need_refresh_runlogic(record->run_logic.c_str(), record->script.c_str());
  if (rc == 1) {
    Problem(record, kStaleRunLogic, "the run logic names actions the script no longer has",
            record->run_logic);
  } else if (rc < 0) {
    Problem(record, kIncompleteAnswer, Message(rc, "the run logic check"), record->run_logic);
  }
}

// Files read through the library's cache are dropped once the script is done, so that a
// scan of many scripts keeps only what they share (the protocol descriptors).
void DropCachedFiles(const ScanRecord& record) {
  ktvu_clear_cashed_user(record.script.c_str(), record.settings.c_str());
  if (!record.run_logic.empty()) ktvu_clear_cashed_file(record.run_logic.c_str());
  for (const ScanFileSet* set : {&record.local, &record.global}) {
    for (const ScanFile& file : set->files) {
      switch (file.kind) {
        case KTVU_FILE_SETTINGS:
        case KTVU_FILE_RUN_LOGIC:
        case KTVU_FILE_PARAM:
        case KTVU_FILE_GLOBAL_PARAM:
        case KTVU_FILE_GLOBAL_PARAM_ABS:
          ktvu_clear_cashed_file(file.path.c_str());
          break;
        default:
          break;
      }
    }
  }
}

void ReadScript(ScanRecord* record) {
  try {
    record->type = ScriptType(record->script);
  } catch (const Failure& failure) {
    // A library failure, or a file that names no type (not a script).
    record->failed = true;
    record->error_code = failure.code();
    record->error_name = failure.name();
    record->error_message = failure.what();
    return;
  }
  record->protocols = TypeProtocols(record->type);
  ReadDriver(record);

  record->settings = ScriptFile(record->script, "DefaultCfg");
  if (record->settings.empty()) {
    Problem(record, kUnreadableSettings,
            "the script names no settings file ([General] DefaultCfg)");
  } else if (!Readable(record->settings)) {
    Problem(record, kUnreadableSettings, "the settings file cannot be read", record->settings);
  } else {
    record->iterations = Iterations(record->settings);
    ReadParameters(record);
    ReadFileSet(record, true);
    ReadFileSet(record, false);
    FindMissingExtraFiles(record);
  }
  CheckRunLogic(record);
}

}  // namespace

int RunningPlatform() {
#if defined(__linux__)
  return KTVU_PLATFORM_LINUX;
#elif defined(__APPLE__)
  return KTVU_PLATFORM_DARWIN;
#elif defined(__FreeBSD__)
  return KTVU_PLATFORM_FREEBSD;
#elif defined(__NetBSD__)
  return KTVU_PLATFORM_NETBSD;
#elif defined(__OpenBSD__)
  return KTVU_PLATFORM_OPENBSD;
#elif defined(_WIN64)
  return KTVU_PLATFORM_WINDOWS64;
#elif defined(_WIN32)
  return KTVU_PLATFORM_WINDOWS;
#else
  return KTVU_PLATFORM_UNIX;
#endif
}

const char* RunningPlatformName() {
  switch (RunningPlatform()) {
    case KTVU_PLATFORM_LINUX:
      return "linux";
    case KTVU_PLATFORM_DARWIN:
      return "darwin";
    case KTVU_PLATFORM_FREEBSD:
      return "freebsd";
    case KTVU_PLATFORM_NETBSD:
      return "netbsd";
    case KTVU_PLATFORM_OPENBSD:
      return "openbsd";
    case KTVU_PLATFORM_WINDOWS64:
      return "windows64";
    case KTVU_PLATFORM_WINDOWS:
      return "windows";
    default:
      return "unix";
  }
}

ScanRecord ScanScript(const std::string& usr) {
  ScanRecord record;
  record.script = usr;
  EnterScriptFolder(usr);
  ReadScript(&record);
  DropCachedFiles(record);
  return record;
}

const char* FileKindName(int kind) {
  switch (kind) {
    case KTVU_FILE_LOCAL_DATA:
      return "local_data_file";
    case KTVU_FILE_GLOBAL_DATA:
      return "global_data_file";
    case KTVU_FILE_DIR_DATA:
      return "directory_data_file";
    case KTVU_FILE_DESCRIPTOR:
      return "descriptor";
    case KTVU_FILE_SETTINGS:
      return "settings";
    case KTVU_FILE_ACTION_SOURCE:
      return "action_source";
    case KTVU_FILE_EXTRA:
      return "extra";
    case KTVU_FILE_PARAM:
      return "parameter_file";
    case KTVU_FILE_GLOBAL_PARAM:
      return "global_parameter_file";
    case KTVU_FILE_GLOBAL_PARAM_ABS:
      return "absolute_parameter_file";
    case KTVU_FILE_RUN_LOGIC:
      return "run_logic";
    case KTVU_FILE_COMPONENT:
      return "component";
    case KTVU_FILE_GLOBAL_COMPONENT:
      return "global_component";
    case KTVU_FILE_GLOBAL_COMPONENT_ABS:
      return "absolute_component";
    default:
      return "other";
  }
}

const char* LocationName(int location) {
  switch (location) {
    case 0:
      return "local";
    case 1:
      return "global";
    default:
      return "directory";
  }
}

}  // namespace cli
}  // namespace ktvu
