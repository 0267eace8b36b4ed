// Reporting failures: every message goes through SetLastError, which formats one of the
// templates into the session's 520-byte last_error (cut to fit) and returns the code.
#ifndef KTVU_FRAME_ERRORS_H_
#define KTVU_FRAME_ERRORS_H_

#include <new>

#include "include/kt_pellam.h"

namespace ktvu {

// Every message begins with KTVU_MSG_CODE, which SetLastError writes itself with the
// code; the templates below are the rest, so that the compiler checks their arguments.
#define KTVU_MSG_CODE "Error (%d): "
// The common beginnings of the templates.
#define KTVU_MSG_PLAIN "KT_PELLAM: "
#define KTVU_MSG_INTERNAL "KT_PELLAM internal error (Failed at: '%s')"
#define KTVU_MSG_INTERNAL_INFO "KT_PELLAM internal error (Failed at: '%s' ; Info: %s)"

// The fixed texts, used as they stand.
#define KTVU_MSG_OUT_OF_MEMORY KTVU_MSG_PLAIN "Out of memory."
#define KTVU_MSG_TEMP_FILE KTVU_MSG_PLAIN "Cannot create a temporary file."
#define KTVU_MSG_NO_PELLAM_DAT KTVU_MSG_PLAIN "Cannot find the file 'pellam.dat'."
#define KTVU_MSG_NO_PARAM_DAT KTVU_MSG_PLAIN "Cannot find the file 'param.dat'."
#define KTVU_MSG_REMOVE_DIR KTVU_MSG_PLAIN "Cannot remove directory '%s'."
#define KTVU_MSG_FILE_MISSING KTVU_MSG_PLAIN "The file '%s' does not exists."
#define KTVU_MSG_USR_MISSING KTVU_MSG_PLAIN "The USR file '%s' does not exists."
#define KTVU_MSG_OPEN_CFG KTVU_MSG_PLAIN "Cannot open CFG file '%s'."
#define KTVU_MSG_WRITE_CFG KTVU_MSG_PLAIN "Cannot write to CFG file'%s'."
#define KTVU_MSG_SAVE_CFG KTVU_MSG_PLAIN "Cannot save CFG file '%s'."
#define KTVU_MSG_COPY_FILE KTVU_MSG_PLAIN "Cannot copy file '%s' into '%s'."
#define KTVU_MSG_COPY_USP KTVU_MSG_PLAIN "Cannot copy USP file '%s' to output file '%s'."
#define KTVU_MSG_READ_ONLY_FOLDER \
  KTVU_MSG_PLAIN "Cannot convert USP file. Folder is in read-only mode '%s'."
#define KTVU_MSG_CREATE_IN_FOLDER \
  KTVU_MSG_PLAIN "Cannot convert USP file. Cannot create file in folder '%s'."
#define KTVU_MSG_NO_ITERATIONS KTVU_MSG_PLAIN "Number of iterations is not defined in file '%s'."
#define KTVU_MSG_DATA_FILE KTVU_MSG_PLAIN "Cannot open data file '%s'."
#define KTVU_MSG_DATA_FILES KTVU_MSG_PLAIN "Cannot open script data files."
// A file that exists but is not a regular file (after links), with its kind.
#define KTVU_MSG_NOT_REGULAR KTVU_MSG_PLAIN "The file '%s' cannot be loaded: it is a %s."
#define KTVU_MSG_PLATFORM KTVU_MSG_PLAIN "The '%s' type is not supported on '%s' platforms ."
#define KTVU_MSG_KTP_MISSING KTVU_MSG_PLAIN "Cannot open KTP file for type '%s'."
#define KTVU_MSG_KTP_ENTRY \
  KTVU_MSG_PLAIN "Cannot retrieve the entry '%s' from section '%s' for user type '%s'."

// Writes "Error (<code>): " followed by fmt formatted with the arguments into
// last_error, cut to 519 characters (a cut message ends in "..."), and returns code.
// The arguments may point into the session's own fields, last_error included.
int SetLastError(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The internal-error template with the operation's name; returns code.
int InternalError(int code, const char* operation);
// The internal-error template with the operation's name and a detail text.
int InternalError(int code, const char* operation, const char* info);

// Runs the body of an export so that no exception crosses the C boundary: a failed
// allocation becomes -81011 with its message, anything else the internal error of op.
template <typename F>
int Guarded(const char* op, F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  } catch (...) {
    return InternalError(KTVU_E_INTERNAL, op);
  }
}

}  // namespace ktvu

// Argument checks read the same everywhere: a null argument (or a size of 0 or less)
// reports the internal error with the operation's name and returns -81012.
#define KTVU_CHECK_ARG(cond, operation)                                      \
  do {                                                                       \
    if (!(cond)) return ::ktvu::InternalError(KTVU_E_INTERNAL, (operation)); \
  } while (0)

#endif  // KTVU_FRAME_ERRORS_H_
