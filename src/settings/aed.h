// The script's AED file: an XML script with a fixed name in the script's folder, and
// the run-time settings key that names the AED file used with those settings. The
// exports (ktvu_set_aed_file, ktvu_get_aed_file, ktvu_is_aed_enable, ktvu_copy_aed_file)
// are declared in include/kt_pellam.h.
#ifndef KTVU_SETTINGS_AED_H_
#define KTVU_SETTINGS_AED_H_

#include <string>

#include "src/frame/script_ini.h"

namespace ktvu {

// The script's own AED file, in the script's folder.
constexpr char kAedScriptName[] = "KtwiAedScript.xml";
// Where run-time settings name their AED file: a file name in the settings' folder.
constexpr char kAedSection[] = "WEB";
constexpr char kAedKey[] = "AedFileNameScript";
// The value that says the settings use no AED file.
constexpr char kNoAedFile[] = "NO_APP_AT_AED";
// Size of the buffer ktvu_is_aed_enable reads the settings' value into.
constexpr int kAedNameSize = 1040;

// The path of the script's own AED file: the folder of usr_path joined with
// kAedScriptName by the native separator (the name alone when usr_path has no folder).
std::string ScriptAedPath(const char* usr_path);

// The work of the AED exports for callers inside the library.
// The settings' AED file name as ktvu_get_aed_file fits it into buf (size bytes): the
// value's count, or 0 with buf empty for "NO_APP_AT_AED"; the read's code on failure.
int FitAedFile(const IniValueView& value, char* buf, unsigned size);
// ktvu_is_aed_enable; report tells whether an unreadable settings file writes its
// message.
int IsAedEnable(const char* usr_path, const char* cfg_path, Report report);
// ktvu_set_aed_file.
int SetAedFile(const char* cfg_path, const char* aed_name);

}  // namespace ktvu

#endif  // KTVU_SETTINGS_AED_H_
