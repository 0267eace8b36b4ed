// The exported entry points of the session and of error reporting. Each is a thin
// shell: the work is in lifecycle.cc, and Guarded keeps exceptions inside.
#include <cstring>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/lifecycle.h"
#include "src/frame/session.h"
#include "src/platform/message.h"

extern "C" {

int ktvu_start(void) {
  return ktvu::Guarded("ktvu_start", [] { return ktvu::Start(); });
}

int ktvu_end(void) {
  return ktvu::Guarded("ktvu_end", [] { return ktvu::End(); });
}

int ktvu_init(const char* dir) {
  return ktvu::Guarded("ktvu_init", [dir] { return ktvu::Init(dir); });
}

int ktvu_close(void) {
  return ktvu::Guarded("ktvu_close", [] { return ktvu::Close(); });
}

int ktvu_set_global_data_dir(const char* dir) {
  return ktvu::Guarded("ktvu_set_global_data_dir", [dir] { return ktvu::SetGlobalDataDir(dir); });
}

int ktvu_set_skip_validate_of_file(int flag) {
  ktvu::Session().skip_validate = flag;
  return flag;
}

int ktvu_get_last_error_string(char* dst) {
  KTVU_CHECK_ARG(dst != nullptr, "ktvu_get_last_error_string");
  const char* text = ktvu::Session().last_error;
  std::memcpy(dst, text, std::strlen(text) + 1);
  return 0;
}

void ktvu_set_message_handler(ktvu_message_handler handler, void* user_data) {
  ktvu::Guarded("ktvu_set_message_handler", [=] {
    ktvu::SetMessageHandler(handler, user_data);
    return 0;
  });
}

}  // extern "C"
