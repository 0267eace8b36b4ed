// The profile-file functions (the Windows profile API) of the INI layer, read
// afresh at every call through the shared INI reader and written through the shared
// INI writer, so that they and the configuration store always agree on a file.
#ifndef KTVU_INI_PROFILE_H_
#define KTVU_INI_PROFILE_H_

#include <cstddef>

namespace ktvu {

// GetPrivateProfileStringA: a value (section and key given), the key names of a
// section (key null) or the section names (section null) of file. A file named
// without a directory is looked up in $KTVU_PROFILE_DIR, else /etc. Return rules as
// the Windows function (value: characters stored; lists: size-2 when cut).
size_t GetProfileString(const char* section, const char* key, const char* default_value, char* out,
                        size_t size, const char* file);

// GetPrivateProfileSectionNamesA: the section names as a list; 0 for a missing file.
size_t GetProfileSectionNames(char* out, size_t size, const char* file);

// WritePrivateProfileStringA: sets (value given), removes the key (value null) or the
// section (key null). Atomic, keeps every untouched line. Returns nonzero on success.
int WriteProfileString(const char* section, const char* key, const char* value, const char* file);

}  // namespace ktvu

#endif  // KTVU_INI_PROFILE_H_
