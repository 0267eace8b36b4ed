// Copying a script's run-time settings and run logic under the caller's names, and
// recording the run-logic name in a settings file.
#include <cstring>
#include <memory>
#include <string>

#include "include/kt_pellam.h"
#include "src/containers/enh_str.h"
#include "src/frame/errors.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/ini/profile.h"
#include "src/outside/cfgstore.h"
#include "src/outside/ossvc32.h"
#include "src/outside/runflow.h"
#include "src/platform/env.h"
#include "src/platform/message.h"
#include "src/platform/path.h"
#include "src/protocol/protocol.h"
#include "src/settings/settings.h"

namespace {

constexpr char kCopyOp[] = "ktvu_copy_cfg_and_usp";
constexpr char kSetUspOp[] = "ktvu_set_usp_file_name_in_cfg";

// Size of the section-name list that tells whether a run-logic file has any section.
constexpr size_t kSectionListSize = 260;
// Access modes of the folder and file tests.
constexpr int kReadAccess = 4;
constexpr int kWriteAccess = 2;
// The file made and removed to prove that a folder takes new files.
constexpr char kProbeName[] = "fCheck.tmp";
// String resources: the read-only folder message and the caption of the library's boxes.
constexpr unsigned kReadOnlyFolderMessage = 46003;
constexpr unsigned kMessageCaption = 46000;
// The owner's write bit: what makes a file writable again on POSIX.
constexpr unsigned kOwnerWrite = 0200;

// Gives path its owner's write bit, as clearing a read-only attribute does; failures are
// not examined.
void MakeWritable(const char* path) {
  ktvu::Env* env = ktvu::Env::Default();
  unsigned mode = 0;
  if (env->GetMode(path, &mode)) env->SetMode(path, mode | kOwnerWrite);
}

// Proves that folder takes new files by making one and removing it. The probe is made
// exclusively: whatever already has its name (a file, a link to anywhere) is left alone,
// and a new file of an unpredictable name proves the folder instead.
bool ProbeFolder(const std::string& folder) {
  ktvu::Env* env = ktvu::Env::Default();
  bool existed = false;
  std::unique_ptr<ktvu::WritableFile> probe =
      env->CreateExclusiveFile(ktvu::JoinPath(folder, kProbeName), &existed);
  if (!probe && existed) probe = ktvu::CreateTemporaryFile(folder, kProbeName);
  if (!probe) return false;
  bool closed = probe->Close();
  env->RemoveFile(probe->path());
  return closed;
}

// The settings file to copy: src_cfg, or [General] DefaultCfg of the descriptor, whose
// relative name belongs to the script's folder. -81006 without a usable default.
int SourceSettings(const char* usr_path, const char* src_cfg, std::string* source) {
  if (src_cfg != nullptr) {
    *source = src_cfg;
    return 0;
  }
  // Read whole: a name cut to a buffer would name another script's settings.
  ktvu::IniValue read =
      ktvu::ReadIniValue(usr_path, "General", "DefaultCfg", ktvu::Report::kMessage);
  const std::string value = read.found ? read.text : std::string("None");
  if (read.code != 0 || value == "None") return KTVU_E_NO_DEFAULT_CFG;
  *source =
      ktvu::IsAbsolutePath(value.c_str()) ? value : ktvu::JoinPath(ktvu::DirName(usr_path), value);
  return 0;
}

// True when src_usp names run logic that can be copied as it is; otherwise the script's
// run logic is of the earlier format and has to be built.
bool UsableRunLogic(const char* src_usp) {
  return src_usp != nullptr && src_usp[0] != '\0' && ktvu_ini_has_sections(src_usp) &&
         os_is_file_exist(src_usp);
}

int CopySettingsAndRunLogic(const char* usr_path, const char* src_cfg, const char* out_cfg,
                            const char* src_usp, const char* out_usp, char* dat_path_out,
                            char* type_out) {
  if (usr_path == nullptr) return ktvu::InternalError(KTVU_E_NO_USR_PATH, kCopyOp);
  KTVU_CHECK_ARG(dat_path_out != nullptr && type_out != nullptr, kCopyOp);
  if (!os_is_file_exist(usr_path)) {
    return ktvu::SetLastError(KTVU_E_USR_MISSING, KTVU_MSG_USR_MISSING, usr_path);
  }

  // The type goes out from here on, also when a later step fails.
  type_out[0] = '\0';
  int rc =
      ktvu::FitUsrValue(ktvu::PeekIniValue(usr_path, "General", "Type", ktvu::Report::kMessage),
                        "None", type_out, KTVU_TYPE_BUFFER_SIZE);
  if (rc <= 0 || std::strcmp(type_out, "None") == 0) {
    return ktvu::InternalError(KTVU_E_NO_TYPE, kCopyOp);
  }
  ktvu_spaces_to_underscores(type_out);

  if (out_cfg == nullptr) return KTVU_E_NO_OUT_CFG;
  std::string source_cfg;
  if (int failed = SourceSettings(usr_path, src_cfg, &source_cfg); failed != 0) return failed;
  if (!os_is_file_exist(source_cfg.c_str())) return KTVU_E_NO_CFG;
  if (!ktvu::SameSettingsFile(source_cfg.c_str(), out_cfg) &&
      os_copy_file(source_cfg.c_str(), out_cfg, 1) != OS_SUCCESS) {
    return KTVU_E_COPY_CFG;
  }

  if (out_usp == nullptr) return ktvu::InternalError(KTVU_E_NO_OUT_USP, kCopyOp);
  std::string source_usp;
  if (UsableRunLogic(src_usp)) {
    source_usp = src_usp;
  } else {
    if (int failed = ktvu_convert_earlier_usp(out_cfg, usr_path, out_usp); failed < 0) {
      return failed;
    }
    source_usp = out_usp;
  }
  if (!os_is_file_exist(source_usp.c_str())) {
    return ktvu::InternalError(KTVU_E_NO_SRC_USP, kCopyOp, source_usp.c_str());
  }
  if (!ktvu::SameSettingsFile(source_usp.c_str(), out_usp) &&
      os_copy_file(source_usp.c_str(), out_usp, 1) != OS_SUCCESS) {
    return ktvu::SetLastError(KTVU_E_COPY_FILE, KTVU_MSG_COPY_USP, source_usp.c_str(), out_usp);
  }

  if (ktvu::SetUspFileNameInCfg(os_extract_file_name(out_usp), out_cfg) < 0) {
    return ktvu::SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, out_cfg);
  }
  const char* dat_path = ktvu::Session().pellam_dat_path;
  std::memcpy(dat_path_out, dat_path, std::strlen(dat_path) + 1);
  MakeWritable(out_cfg);
  MakeWritable(out_usp);
  return 0;
}

}  // namespace

namespace ktvu {

bool SameSettingsFile(const char* a, const char* b) { return Env::Default()->SameFile(a, b); }

}  // namespace ktvu

bool ktvu_ini_has_sections(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  // The profile functions look for a bare name in the profile directory; here it is a
  // file of the working directory.
  std::string file = path;
  if (file.find_first_of("/\\") == std::string::npos) file = ktvu::JoinPath(".", file);
  char names[kSectionListSize];
  return ktvu::GetProfileSectionNames(names, sizeof names, file.c_str()) != 0;
}

int ktvu_convert_earlier_usp(const char* cfg_path, const char* usr_path, const char* usp_path) {
  KTVU_CHECK_ARG(cfg_path != nullptr && usr_path != nullptr && usp_path != nullptr,
                 "ktvu_convert_earlier_usp");
  std::string folder = ktvu::DirName(usp_path);
  // A bare file name lies in the working directory; the probe must not go to the root.
  if (folder.empty()) folder = ".";

  if (!os_is_dir_mode(folder.c_str(), kReadAccess)) {
    std::string text;
    format_resource_string(&text, kReadOnlyFolderMessage, folder.c_str());
    char caption[kResourceStringSize];
    LoadResourceString(kMessageCaption, caption, sizeof caption);
    ktvu::ShowMessage(text.c_str(), caption, KTVU_MB_OK | KTVU_MB_ICONEXCLAMATION);
    return KTVU_E_READ_ONLY_FOLDER;
  }
  if (!os_is_dir_mode(folder.c_str(), kWriteAccess)) {
    return ktvu::SetLastError(KTVU_E_READ_ONLY_FOLDER, KTVU_MSG_READ_ONLY_FOLDER, folder.c_str());
  }
  // Permission bits do not tell everything (a full disk, a file system mounted read-only
  // or refusing new names): a file actually made there does.
  if (!ProbeFolder(folder)) {
    const std::string probe = ktvu::JoinPath(folder, kProbeName);
    return ktvu::SetLastError(KTVU_E_CREATE_IN_FOLDER, KTVU_MSG_CREATE_IN_FOLDER, probe.c_str());
  }
  if (os_is_file_mode(cfg_path, kWriteAccess) != 1) {
    return ktvu::SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, cfg_path);
  }

  // Every step must succeed: an old run logic left at usp_path would otherwise pass
  // for the one built.
  runlogic* engine = runlogic_new();
  if (engine == nullptr) return ktvu::SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  const bool opened = runlogic_open_from_usr_and_cfg(engine, usr_path, cfg_path, usp_path) >= 0;
  const bool saved = opened && runlogic_save(engine, usp_path) >= 0;
  runlogic_delete(engine);
  if (!opened) return ktvu::SetLastError(KTVU_E_FILE_MISSING, KTVU_MSG_FILE_MISSING, usr_path);
  if (!saved) {
    return ktvu::SetLastError(KTVU_E_CREATE_IN_FOLDER, KTVU_MSG_CREATE_IN_FOLDER, usp_path);
  }
  int recorded = ktvu::SetUspFileNameInCfg(os_extract_file_name(usp_path), cfg_path);
  return recorded < 0 ? recorded : 0;
}

int ktvu_copy_cfg_and_usp(const char* usr_path, const char* src_cfg, const char* out_cfg,
                          const char* src_usp, const char* out_usp, char* dat_path_out,
                          char* type_out) {
  return ktvu::Guarded(kCopyOp, [&] {
    return CopySettingsAndRunLogic(usr_path, src_cfg, out_cfg, src_usp, out_usp, dat_path_out,
                                   type_out);
  });
}

int ktvu_force_copy_cfg_and_usp(const char* usr_path, const char* src_cfg, const char* out_cfg,
                                const char* src_usp, const char* out_usp, char* dat_path_out,
                                char* type_out) {
  return ktvu::Guarded("ktvu_force_copy_cfg_and_usp", [&] {
    // No cached content of either output may survive into the copy.
    if (config_store* store = ktvu::OpenStore()) {
      if (out_cfg != nullptr) config_delete_source(store, out_cfg);
      if (out_usp != nullptr) config_delete_source(store, out_usp);
    }
    return CopySettingsAndRunLogic(usr_path, src_cfg, out_cfg, src_usp, out_usp, dat_path_out,
                                   type_out);
  });
}

int ktvu::SetUspFileNameInCfg(const char* usp_name, const char* cfg_path) {
  KTVU_CHECK_ARG(usp_name != nullptr && cfg_path != nullptr, kSetUspOp);
  config_store* store = OpenStore();
  if (config_add_ini_file_source(store, cfg_path) < 0) {
    return SetLastError(KTVU_E_OPEN_CFG, KTVU_MSG_OPEN_CFG, cfg_path);
  }
  // The file leaves the cache on every path after it was added: a held edit that never
  // reached the disk would otherwise be saved over the file by a later write.
  if (config_set_attrib(store, cfg_path, "General", "DefaultRunLogic", usp_name) < 0) {
    config_delete_source(store, cfg_path);
    return SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, cfg_path);
  }
  int saved = config_save(store, cfg_path, 1);
  config_delete_source(store, cfg_path);
  if (saved < 0) return SetLastError(KTVU_E_SAVE_CFG, KTVU_MSG_SAVE_CFG, cfg_path);
  return saved;
}

int ktvu::CopyCfgAndUsp(const char* usr_path, const char* src_cfg, const char* out_cfg,
                        const char* src_usp, const char* out_usp, char* dat_path_out,
                        char* type_out) {
  return CopySettingsAndRunLogic(usr_path, src_cfg, out_cfg, src_usp, out_usp, dat_path_out,
                                 type_out);
}

int ktvu_set_usp_file_name_in_cfg(const char* usp_name, const char* cfg_path) {
  return ktvu::Guarded(kSetUspOp, [&] { return ktvu::SetUspFileNameInCfg(usp_name, cfg_path); });
}
