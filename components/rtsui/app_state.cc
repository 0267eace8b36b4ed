// The process-wide state of the editor component: the active application, the switch
// for embedded controls and the host's editor handler.
#include "components/rtsui/editor_host.h"
#include "src/outside/rtsui.h"

namespace {

int g_active_app = 0;
bool g_control_container = false;
ktvu_settings_editor_handler g_handler = nullptr;
void* g_user_data = nullptr;

}  // namespace

void RtsEnableControlContainer() { g_control_container = true; }

bool RtsControlContainerEnabled() { return g_control_container; }

int SetActiveApp(int code) {
  g_active_app = code;
  return 1;
}

int RtsGetActiveApp() { return g_active_app; }

void RtsSetEditorHandler(ktvu_settings_editor_handler handler, void* user_data) {
  g_handler = handler;
  g_user_data = handler != nullptr ? user_data : nullptr;
}

namespace rtsui {

int RunEditor(const ktvu_editor_request& request) {
  // Without a host nobody edits anything: the dialog counts as cancelled.
  if (g_handler == nullptr) return KTVU_EDITOR_CANCEL;
  return g_handler(g_user_data, &request);
}

}  // namespace rtsui
