// The exports of the script INI access (declared in include/kt_pellam.h) fit the answers
// of src/frame/script_ini.h into their callers' buffers and blocks; this header adds
// the run-logic path that other parts of the library use.
#ifndef KTVU_FRAME_USR_ACCESS_H_
#define KTVU_FRAME_USR_ACCESS_H_

#include <cstddef>

#include "src/outside/ossvc32.h"

// Size of the buffers the library offers usp_path_from_file: a directory of up to
// OS_PATH_BUFFER - 1 characters, a separator and a value of up to 259 characters. A
// longer answer is refused (KTVU_E_TOO_SMALL), never cut.
constexpr size_t kUspPathSize = OS_PATH_BUFFER + 260;

// The run-logic file that a settings file names: [General] "DefaultRunLogic" of path
// (read through the store, whole) joined to path's directory with the
// native separator, into out (out_size bytes). Returns the read's result, as
// ktvu_get_usr_param gives it: greater than 0 when the key is present (1 when its value
// is empty: out then holds the directory and a separator), 0 when it is absent and a
// negative code when the file cannot be read; out is empty unless the result is
// greater than 0. KTVU_E_TOO_SMALL (no message, out empty) when the joined path does
// not fit out_size.
int usp_path_from_file(const char* path, char* out, size_t out_size);

#endif  // KTVU_FRAME_USR_ACCESS_H_
