// Message boxes go through the host's handler (ktvu_set_message_handler); without
// one, the text goes to standard error and questions are answered "no".
#ifndef KTVU_PLATFORM_MESSAGE_H_
#define KTVU_PLATFORM_MESSAGE_H_

#include "include/kt_pellam.h"

namespace ktvu {

// Shows text with caption and a MessageBox style; returns IDOK 1, IDYES 6 or IDNO 7.
int ShowMessage(const char* text, const char* caption, unsigned int style);

// Installs the handler every later ShowMessage calls, with user_data as its first
// argument; null restores the standard-error default.
void SetMessageHandler(ktvu_message_handler handler, void* user_data);

}  // namespace ktvu

#endif  // KTVU_PLATFORM_MESSAGE_H_
