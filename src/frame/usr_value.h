// Whole reads of script INI files over ktvu_get_usr_param and ktvu_get_section: each
// read is repeated with a doubled buffer until the answer fits, so a long value or
// list is never taken for a shorter one.
#ifndef KTVU_FRAME_USR_VALUE_H_
#define KTVU_FRAME_USR_VALUE_H_

#include <string>
#include <vector>

namespace ktvu {

// [section] key of path, whole. Returns the count ktvu_get_usr_param gives for the
// whole value (length + 1 when the key is present, the default's length when it is
// absent) or its negative code; *value holds the value or the default, empty after a
// failed read.
int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value);

// The key list of a section, whole: NUL-terminated names ended by an empty one.
// Returns 0, or the negative code of the read with *list an empty list.
int ReadUsrKeyList(const char* path, const char* section, std::vector<char>* list);

// The key=value entries of a section, whole, in the same list form. Returns 0, or the
// negative code of the read with *list an empty list.
int ReadUsrSection(const char* path, const char* section, std::vector<char>* list);

}  // namespace ktvu

#endif  // KTVU_FRAME_USR_VALUE_H_
