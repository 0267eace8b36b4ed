// The key lists of a script's "Actions", "Transactions" and "Rendezvous" sections, in
// buffers the library sizes itself and the caller releases with the matching _free.
#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/testinfo/testinfo.h"

namespace ktvu {

int ktvu_read_section_keys(const char* usr_path, char** keys, const char* section) {
  int size = kKeyListFirstSize;
  *keys = NewTextBlock(static_cast<size_t>(size));
  if (*keys == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
  (*keys)[0] = '\0';
  (*keys)[1] = '\0';
  IniList list = ReadIniKeys(usr_path, section, Report::kMessage);
  if (list.code != 0) return list.code;
  // The buffer's size is the first one doubled until the whole list fits; it is grown
  // to it in one step. The old buffer stays in *keys when growth fails, so the caller
  // can still free it.
  const int needed = SizeToFit(list.items, Cut::kEntries, size, 0);
  if (needed != size) {
    char* grown = needed > 0 ? GrowTextBlock(*keys, static_cast<size_t>(needed)) : nullptr;
    if (grown == nullptr) return SetLastError(KTVU_E_NO_MEMORY, KTVU_MSG_OUT_OF_MEMORY);
    *keys = grown;
    size = needed;
  }
  FitText(list.items, Cut::kEntries, *keys, static_cast<size_t>(size));
  return size;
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
