// The key lists of a script's "Actions", "Transactions" and "Rendezvous" sections, in
// buffers the library sizes itself and the caller releases with the matching _free.
#include <climits>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/frame/errors.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {

int ktvu_read_section_keys(const char* usr_path, char** keys, const char* section) {
  int size = kKeyListFirstSize;
  *keys = NewTextBlock(static_cast<size_t>(size));
  if (*keys == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  for (;;) {
    int result =
        ktvu_get_usr_param(usr_path, section, nullptr, "", *keys, static_cast<unsigned>(size));
    // size - 2 is the reader's sign that the list was cut to fit.
    if (result != size - 2) return result;
    // The old buffer stays in *keys when growth fails, so the caller can still free it.
    if (size > INT_MAX / 2) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
    char* grown = GrowTextBlock(*keys, static_cast<size_t>(size) * 2);
    if (grown == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
    *keys = grown;
    size *= 2;
  }
}

namespace {

int ReadKeys(const char* op, const char* usr_path, char** keys, const char* section) {
  return Guarded(op, [&] {
    KTVU_CHECK_ARG(keys != nullptr, op);
    *keys = nullptr;
    KTVU_CHECK_ARG(usr_path != nullptr, op);
    return ktvu_read_section_keys(usr_path, keys, section);
  });
}

}  // namespace
}  // namespace ktvu

extern "C" {

int ktvu_get_actions(const char* usr_path, char** keys) {
  return ktvu::ReadKeys("ktvu_get_actions", usr_path, keys, "Actions");
}

int ktvu_get_transactions(const char* usr_path, char** keys) {
  return ktvu::ReadKeys("ktvu_get_transactions", usr_path, keys, "Transactions");
}

int ktvu_get_rendezvous(const char* usr_path, char** keys) {
  return ktvu::ReadKeys("ktvu_get_rendezvous", usr_path, keys, "Rendezvous");
}

void ktvu_get_actions_free(void* keys) { ktvu::CallerFree(keys); }
void ktvu_get_transactions_free(void* keys) { ktvu::CallerFree(keys); }
void ktvu_get_rendezvous_free(void* keys) { ktvu::CallerFree(keys); }

}  // extern "C"
