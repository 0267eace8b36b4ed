// Run-time settings files: what the copy, the run-logic refresh and the settings editors
// share inside the library. The exports are declared in include/kt_pellam.h.
#ifndef KTVU_SETTINGS_SETTINGS_H_
#define KTVU_SETTINGS_SETTINGS_H_

#include <string>

// Builds the run logic of a script whose run logic is of the earlier format (or missing)
// from its descriptor and the settings file cfg_path, writes it to usp_path and records
// usp_path's file name in cfg_path. Before anything is written it proves that usp_path's
// folder can be read (else message 46003 is shown), written and created in, and that
// cfg_path is writable. 0, -81043, -81044 or -81038; a run logic that cannot be built
// from the descriptor gives -81009, one that cannot be saved -81044 (naming usp_path), and
// a failed record in cfg_path the code of ktvu_set_usp_file_name_in_cfg.
int ktvu_convert_earlier_usp(const char* cfg_path, const char* usr_path, const char* usp_path);

// True when the INI file lists at least one section, read afresh from disk (not through
// the cache). A missing file, or a null or empty path, gives false. A name without a
// directory is taken in the working directory, like every other file the settings
// operations name.
bool ktvu_ini_has_sections(const char* path);

// Appends the comma-separated names of text to the comma-separated list of
// [section] key of usp_path and saves the file through the cache (every other line kept,
// replaced atomically), then drops the file from the cache. The value stays one list
// without empty entries: empty entries of the old value and of text are left out.
// Returns 1 when saved; otherwise the file is left as it was and the code is returned
// with its message: -81012 for a null argument, -81022 without a session, -81037 when
// the file cannot be read, -81038 when the edit is refused, -81039 when the save fails,
// -81011 without memory.
int ktvu_append_profile_actions(const char* usp_path, const char* section, const char* key,
                                const char* text);

namespace ktvu {

// True when a and b name one file: the same file on disk when both exist, else the
// same text. Decides whether a copy from a to b is needed.
bool SameSettingsFile(const char* a, const char* b);

// The work of ktvu_set_usp_file_name_in_cfg and ktvu_copy_cfg_and_usp for callers
// inside the library: the same results, codes and messages.
int SetUspFileNameInCfg(const char* usp_name, const char* cfg_path);
int CopyCfgAndUsp(const char* usr_path, const char* src_cfg, const char* out_cfg,
                  const char* src_usp, const char* out_usp, char* dat_path_out, char* type_out);

}  // namespace ktvu

#endif  // KTVU_SETTINGS_SETTINGS_H_
