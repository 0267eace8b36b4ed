// Whole-value reads of script INI files for the type and command-line queries.
#ifndef KTVU_PROTOCOL_USR_VALUE_H_
#define KTVU_PROTOCOL_USR_VALUE_H_

#include <string>

namespace ktvu {

// Reads [section] key of path through ktvu_get_usr_param, growing the buffer until the
// value fits, so a long value is never cut. Returns the count that ktvu_get_usr_param
// gives for the whole value (length + 1 when present, the default's length when absent)
// or its negative code; *value holds the text, empty on failure.
int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value);

// The same into a string of at most size - 1 characters, as a read into a buffer of
// size bytes would give; a failed read gives the empty text.
std::string ReadUsrValueCut(const char* path, const char* section, const char* key,
                            const char* default_value, unsigned size);

}  // namespace ktvu

#endif  // KTVU_PROTOCOL_USR_VALUE_H_
