#include "src/frame/errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/frame/session.h"

namespace ktvu {

int SetLastError(int code, const char* fmt, ...) {
  // Formatted aside first: an argument may be a session field, last_error included.
  char text[kFieldSize];
  int used = std::snprintf(text, sizeof(text), KTVU_MSG_CODE, code);
  va_list args;
  va_start(args, fmt);
  int rest = std::vsnprintf(text + used, sizeof(text) - used, fmt, args);
  va_end(args);
  if (rest < 0) {
    text[used] = '\0';  // an encoding error: keep at least the code
  } else if (static_cast<size_t>(used) + static_cast<size_t>(rest) >= sizeof(text)) {
    // Cut: long paths in the templates could otherwise overflow the field. The
    // ellipsis tells the reader the text goes on.
    std::memcpy(text + sizeof(text) - 4, "...", 4);
  }
  std::memcpy(Session().last_error, text, std::strlen(text) + 1);
  return code;
}

int InternalError(int code, const char* operation) {
  return SetLastError(code, KTVU_MSG_INTERNAL, operation != nullptr ? operation : "");
}

int InternalError(int code, const char* operation, const char* info) {
  return SetLastError(code, KTVU_MSG_INTERNAL_INFO, operation != nullptr ? operation : "",
                      info != nullptr ? info : "");
}

}  // namespace ktvu
