// The script's AED file: an XML script with a fixed name in the script's folder, and
// the run-time settings key that names the AED file used with those settings. The
// exports (ktvu_set_aed_file, ktvu_get_aed_file, ktvu_is_aed_enable, ktvu_copy_aed_file)
// are declared in include/kt_pellam.h.
#ifndef KTVU_SETTINGS_AED_H_
#define KTVU_SETTINGS_AED_H_

#include <string>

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

}  // namespace ktvu

#endif  // KTVU_SETTINGS_AED_H_
