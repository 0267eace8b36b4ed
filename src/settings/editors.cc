// The settings editors: the active application, its defaults, and the editor for one
// script or for several. Each prepares the script's files with the copy first and hands
// the editor the output settings file; nothing is read back afterwards.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/outside/mixtype.h"
#include "src/outside/rtsui.h"
#include "src/platform/path.h"
#include "src/protocol/protocol.h"
#include "src/settings/settings.h"

namespace {

// The layouts of the editor's description are part of the interface.
constexpr bool k64 = sizeof(void*) == 8;
static_assert(offsetof(ktvu_editor_script, script_type) == (k64 ? 24 : 12));
static_assert(offsetof(ktvu_editor_script, script_lang) == (k64 ? 32 : 16));
static_assert(offsetof(ktvu_editor_script, multi_type_count) == (k64 ? 36 : 20));
static_assert(offsetof(ktvu_editor_script, multi_types) == (k64 ? 40 : 24));
static_assert(sizeof(ktvu_editor_script) == (k64 ? 48 : 28));
static_assert(offsetof(ktvu_editor_request, dat_path) == (k64 ? 8 : 4));
static_assert(offsetof(ktvu_editor_request, multi_type) == (k64 ? 32 : 16));
static_assert(offsetof(ktvu_editor_request, multi_types) == (k64 ? 40 : 24));
static_assert(offsetof(ktvu_editor_request, parent) == (k64 ? 48 : 28));
static_assert(offsetof(ktvu_editor_request, editor_arg) == (k64 ? 56 : 32));
static_assert(offsetof(ktvu_editor_request, script_name) == (k64 ? 64 : 40));
static_assert(offsetof(ktvu_editor_request, script_count) == (k64 ? 72 : 44));
static_assert(offsetof(ktvu_editor_request, scripts) == (k64 ? 80 : 48));
static_assert(sizeof(ktvu_editor_request) == (k64 ? 88 : 52));

// What the copy hands back for one script, and the script's language.
struct PreparedScript {
  char dat_path[KTVU_DAT_PATH_BUFFER_SIZE] = {};
  char type[KTVU_TYPE_BUFFER_SIZE] = {};
  EnumScriptLang lang = SCRIPT_LANG_C;

  bool multi() const { return std::strcmp(type, "Multi") == 0; }
};

// Copies the script's settings and run logic (0 or the copy's code).
int CopyScript(const char* usr_path, const char* src_cfg, const char* out_cfg, const char* src_usp,
               const char* out_usp, PreparedScript* script) {
  return ktvu::CopyCfgAndUsp(usr_path, src_cfg, out_cfg, src_usp, out_usp, script->dat_path,
                             script->type);
}

// The script's language; one that cannot be told counts as C.
EnumScriptLang LanguageOf(const char* usr_path) {
  int code = ktvu_get_script_language(usr_path);
  return code < 0 ? SCRIPT_LANG_C : static_cast<EnumScriptLang>(code);
}

// The editor for one script: a "Multi" script's protocol types are loaded into
// multi_user and given to the multi-type editor; any other type gets the single-type one.
std::unique_ptr<CTreeBasedRTS> MakeEditor(const PreparedScript& script, const char* usr_path,
                                          const char* out_cfg, CMultiUser* multi_user, CWnd* parent,
                                          int editor_arg) {
  if (script.multi()) {
    multi_user->LoadTypes(usr_path);
    return std::make_unique<CTreeBasedRTS>(RTS_RUN_TIME_SETTINGS, script.dat_path, script.type,
                                           multi_user, out_cfg, parent, editor_arg, script.lang);
  }
  return std::make_unique<CTreeBasedRTS>(RTS_RUN_TIME_SETTINGS, script.dat_path, script.type,
                                         out_cfg, parent, editor_arg, script.lang);
}

// The script's name: the descriptor's file name up to its last dot ("web.beta" for
// web.beta.usr). A last dot before the last separator, or none, gives the empty name.
std::string ScriptName(const char* usr_path) {
  std::string name = ktvu::BaseName(usr_path);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  name.resize(dot);
  return name;
}

// The window object for the caller's handle; null stays null.
struct ParentWindow {
  explicit ParentWindow(ktvu_window handle) : window(handle), given(handle != nullptr) {}
  CWnd* get() { return given ? &window : nullptr; }

  CWnd window;
  bool given;
};

}  // namespace

void ktvu_set_settings_editor_handler(ktvu_settings_editor_handler handler, void* user_data) {
  RtsSetEditorHandler(handler, user_data);
}

int ktvu_set_active_app(int app) {
  return ktvu::Guarded("ktvu_set_active_app", [&] {
    ktvu::Session().active_app = app;
    return SetActiveApp(app);
  });
}

int ktvu_create_default_cfg_usp_by_app(const char* usr_path, const char* src_cfg,
                                       const char* out_cfg, const char* src_usp,
                                       const char* out_usp) {
  return ktvu::Guarded("ktvu_create_default_cfg_usp_by_app", [&] {
    CMultiUser multi_user;
    const int app = ktvu::Session().active_app;
    if (app == 0) return KTVU_E_NO_ACTIVE_APP;
    PreparedScript script;
    if (int rc = CopyScript(usr_path, src_cfg, out_cfg, src_usp, out_usp, &script); rc != 0) {
      return rc;
    }
    script.lang = LanguageOf(usr_path);
    std::unique_ptr<CTreeBasedRTS> editor =
        MakeEditor(script, usr_path, out_cfg, &multi_user, nullptr, 1);
    // The editor reports its own failures nowhere: the defaults are best effort.
    editor->SetProductDefault(static_cast<EnumActiveApplication>(app), script.type, out_cfg);
    return 0;
  });
}

int ktvu_user_config(const char* usr_path, const char* src_cfg, const char* out_cfg,
                     const char* src_usp, const char* out_usp, ktvu_window parent, int editor_arg) {
  return ktvu::Guarded("ktvu_user_config", [&] {
    CMultiUser multi_user;
    PreparedScript script;
    if (int rc = CopyScript(usr_path, src_cfg, out_cfg, src_usp, out_usp, &script); rc != 0) {
      return rc;
    }
    RtsEnableControlContainer();
    script.lang = LanguageOf(usr_path);
    ParentWindow window(parent);
    std::unique_ptr<CTreeBasedRTS> editor =
        MakeEditor(script, usr_path, out_cfg, &multi_user, window.get(), editor_arg);
    editor->SetScriptName(ScriptName(usr_path));
    return editor->DoModal();
  });
}

int ktvu_multiuser_config(int count, const ktvu_settings_files* scripts, ktvu_window parent,
                          int editor_arg) {
  return ktvu::Guarded("ktvu_multiuser_config", [&] {
    // The editor is built from the first script: without one there is nothing to show.
    KTVU_CHECK_ARG(count > 0 && scripts != nullptr, "ktvu_multiuser_config");
    // One object for the call: every "Multi" script points at it, and it holds the
    // protocol types of all of them.
    CMultiUser multi_user;
    std::vector<CTreeBasedRTS::scriptData> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const ktvu_settings_files& files = scripts[i];
      PreparedScript script;
      int rc = CopyScript(files.usr_file, files.src_cfg, files.out_cfg, files.src_usp,
                          files.out_usp, &script);
      if (rc != 0) return rc;  // the scripts before it stay copied
      CTreeBasedRTS::scriptData& entry = entries[static_cast<size_t>(i)];
      entry.dat_path = script.dat_path;
      entry.usr_path = files.usr_file;
      entry.cfg_path = files.out_cfg;
      entry.script_type = script.type;
      entry.script_lang = LanguageOf(files.usr_file);
      if (script.multi()) {
        multi_user.LoadTypes(files.usr_file);
        entry.multi_user = &multi_user;
      }
    }
    RtsEnableControlContainer();
    ParentWindow window(parent);
    const CTreeBasedRTS::scriptData& first = entries.front();
    CTreeBasedRTS editor(RTS_RUN_TIME_SETTINGS, first.dat_path, first.script_type, first.multi_user,
                         scripts[0].out_cfg, window.get(), editor_arg, first.script_lang);
    editor.InitMultiScriptRTS(count, entries.data());
    return editor.DoModal();
  });
}
