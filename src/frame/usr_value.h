// One whole value of a script INI file with the count callers of the library compare:
// the owned read of src/frame/script_ini.h in the terms of ktvu_get_usr_param.
#ifndef KTVU_FRAME_USR_VALUE_H_
#define KTVU_FRAME_USR_VALUE_H_

#include <string>

#include "src/frame/script_ini.h"

namespace ktvu {

// [section] key of path, whole. Returns the count ktvu_get_usr_param gives for the
// whole value (length + 1 when the key is present, the default's length when it is
// absent) or its negative code; *value holds the value or the default, empty after a
// failed read. A file that cannot be loaded writes its message unless report is quiet.
int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value, Report report = Report::kMessage);

}  // namespace ktvu

#endif  // KTVU_FRAME_USR_VALUE_H_
