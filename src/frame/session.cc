#include "src/frame/session.h"

#include <cstring>

namespace ktvu {

SessionState& Session() {
  // Built on first use and never destroyed: exports may run from other objects'
  // destructors at process exit.
  static SessionState* state = new SessionState();
  return *state;
}

bool SetField(char (&field)[kFieldSize], const char* text) {
  if (text == nullptr) return false;
  size_t length = std::strlen(text);
  if (length >= kFieldSize) return false;
  // memmove: text may be (part of) another field, or this one.
  std::memmove(field, text, length + 1);
  return true;
}

}  // namespace ktvu
