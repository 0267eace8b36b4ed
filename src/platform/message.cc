// The message box of the platform seam. The library has no window of its own on any
// platform: the host decides how a message is shown and what the answer is.
#include "src/platform/message.h"

#include <cstdio>

namespace ktvu {

namespace {

ktvu_message_handler g_handler = nullptr;
void* g_user_data = nullptr;

// The button set in the low four bits of a MessageBox style.
constexpr unsigned kButtonMask = 0xFu;
constexpr unsigned kYesNoCancel = 0x3u;

}  // namespace

void SetMessageHandler(ktvu_message_handler handler, void* user_data) {
  g_handler = handler;
  g_user_data = handler != nullptr ? user_data : nullptr;
}

int ShowMessage(const char* text, const char* caption, unsigned int style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  if (g_handler != nullptr) return g_handler(g_user_data, text, caption, style);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  // Without a user nobody agrees to anything: a question is answered "no".
  unsigned buttons = style & kButtonMask;
  return buttons == KTVU_MB_YESNO || buttons == kYesNoCancel ? KTVU_IDNO : KTVU_IDOK;
}

}  // namespace ktvu
