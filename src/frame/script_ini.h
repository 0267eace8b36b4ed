// Reading script INI files (descriptor, settings, run logic, parameter file) inside the
// library: each read hands back what it found whole, owned by the caller, with a code.
//
// Every read goes through the session's configuration store: a file becomes a source
// at its first read, named by its path text exactly as given, and answers from that
// content until it is dropped (DropIniFile, ktvu_clear_cashed_user, the settings
// writers, ktvu_end). The exports of the script INI access fit these answers into
// their callers' buffers; nothing inside the library reads through an export.
#ifndef KTVU_FRAME_SCRIPT_INI_H_
#define KTVU_FRAME_SCRIPT_INI_H_

#include <string>
#include <string_view>

#include "src/outside/cfgstore.h"

namespace ktvu {

// Whether a file that cannot be loaded writes its message. A read whose failure is
// passed on reports it; a read whose failure only means "no value" stays quiet, so it
// never replaces a message the call has set before.
enum class Report { kMessage, kQuiet };

// Every read gives one of these codes: 0; -81022 (KTVU_E_NOT_STARTED) without a message
// when no session (or no store) is open; -81009 (KTVU_E_FILE_MISSING) when the file
// cannot be loaded, with "The file '<path>' does not exists." when reported.

// One value.
struct IniValue {
  int code = 0;
  bool found = false;  // the key is present
  std::string text;    // the value, up to a NUL byte it may hold; empty unless found
};

// A list: section names, key names or key=value entries in file order, each followed
// by its terminator, so that items.c_str() reads as a key list (NUL-terminated strings
// ended by an empty one). Empty after a failed read.
struct IniList {
  int code = 0;
  std::string items;
};

// One value as the store holds it, for a caller that only copies it out: the text is
// valid until the next call into the store. It spares the hot exports an allocation.
struct IniValueView {
  int code = 0;
  bool found = false;
  std::string_view text;
};

IniValue ReadIniValue(const char* path, const char* section, const char* key, Report report);
IniValueView PeekIniValue(const char* path, const char* section, const char* key, Report report);
// The key names of section.
IniList ReadIniKeys(const char* path, const char* section, Report report);
// The key=value entries of section.
IniList ReadIniEntries(const char* path, const char* section, Report report);
// The section names of the file.
IniList ReadIniSectionNames(const char* path, Report report);

// Reports a file that could not be loaded with code, -81009 (KTVU_E_FILE_MISSING) or
// -81016 (KTVU_E_DATA_FILE): "The file '<path>' cannot be loaded: it is a <kind>." when
// path names something other than a regular file (a FIFO, a directory, a device),
// else the code's own message. Returns code.
int ReportUnloadable(int code, const char* path);

// The session's store while a session is open; null before ktvu_start, after ktvu_end,
// and after a ktvu_end whose directory removal failed (the session then still counts
// as started, but its store is gone).
config_store* OpenStore();

// Drops path from the store when it is a source there; nothing without a session.
void DropIniFile(const char* path);

// The count ktvu_get_usr_param gives for a value read into size bytes, with out filled
// as it fills it: for a present value of L characters L + 1, or size when it was cut
// to size - 1 characters; for an absent one the length of default_value as it fits
// (0 for null); a failed read's code with out empty (untouched for -81022). size must
// be at least 1.
int FitUsrValue(const IniValueView& value, const char* default_value, char* out, unsigned size);

}  // namespace ktvu

#endif  // KTVU_FRAME_SCRIPT_INI_H_
