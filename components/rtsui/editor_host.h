// Inside the editor component: how a modal run reaches the host.
#ifndef KTVU_COMPONENTS_RTSUI_EDITOR_HOST_H_
#define KTVU_COMPONENTS_RTSUI_EDITOR_HOST_H_

#include "include/kt_pellam.h"

namespace rtsui {

// Hands request to the installed editor handler and returns its end code;
// KTVU_EDITOR_CANCEL without a handler.
int RunEditor(const ktvu_editor_request& request);

}  // namespace rtsui

#endif  // KTVU_COMPONENTS_RTSUI_EDITOR_HOST_H_
