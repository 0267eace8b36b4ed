// rtsui: the run-time settings editor (a tree-structured settings dialog), the record of
// the active application, and the few window services the editor's callers need.
//
// The dialog draws nothing itself: its modal run hands the host's editor handler
// (ktvu_set_settings_editor_handler) a description of everything the editor was given
// and returns the handler's answer as the dialog's end code.
#ifndef KTVU_OUTSIDE_RTSUI_H_
#define KTVU_OUTSIDE_RTSUI_H_

#include <string>
#include <vector>

#include "include/kt_pellam.h"

class CMultiUser;

// The kind of settings an editor edits; the library only edits run-time settings.
enum EnumTypeOfSetting : int { RTS_RUN_TIME_SETTINGS = 1 };

// The script language (KTVU_SCRIPT_LANG_* of the public header).
enum EnumScriptLang : int {
  SCRIPT_LANG_C = KTVU_SCRIPT_LANG_C,
  SCRIPT_LANG_VB = KTVU_SCRIPT_LANG_VB,
  SCRIPT_LANG_VBS = KTVU_SCRIPT_LANG_VBS,
  SCRIPT_LANG_JAVA = KTVU_SCRIPT_LANG_JAVA,
  SCRIPT_LANG_JS = KTVU_SCRIPT_LANG_JS,
};

// An application code as the caller gives it; 0 means that none was set.
enum EnumActiveApplication : int { ACTIVE_APP_NONE = 0 };

// The window object standing for a caller's window handle.
class CWnd {
 public:
  explicit CWnd(ktvu_window handle) : handle_(handle) {}
  ktvu_window GetSafeHwnd() const { return handle_; }

 private:
  ktvu_window handle_;
};

// Lets the dialogs built afterwards host embedded controls (no container manager).
void RtsEnableControlContainer();
// Whether RtsEnableControlContainer has run in this process.
bool RtsControlContainerEnabled();

// Records the active application; returns 1.
int SetActiveApp(int code);
// The code SetActiveApp recorded last (0 before any).
int RtsGetActiveApp();

// Installs the handler every later DoModal calls with user_data; null restores the
// default, which answers KTVU_EDITOR_CANCEL.
void RtsSetEditorHandler(ktvu_settings_editor_handler handler, void* user_data);

class CTreeBasedRTS {
 public:
  // One script of an editor opened for several scripts.
  struct scriptData {
    std::string dat_path;
    std::string usr_path;
    std::string cfg_path;
    std::string script_type;
    EnumScriptLang script_lang = SCRIPT_LANG_C;
    CMultiUser* multi_user = nullptr;  // the caller's object for a "Multi" script, or null
  };

  // Single-type editor. parent may be null; the objects pointed to must outlive the
  // editor.
  CTreeBasedRTS(EnumTypeOfSetting kind, std::string dat_path, std::string script_type,
                std::string cfg_path, CWnd* parent, int editor_arg, EnumScriptLang lang);
  // Multi-type editor, with the protocol types of multi_user (which may be null).
  CTreeBasedRTS(EnumTypeOfSetting kind, std::string dat_path, std::string script_type,
                CMultiUser* multi_user, std::string cfg_path, CWnd* parent, int editor_arg,
                EnumScriptLang lang);
  virtual ~CTreeBasedRTS();
  CTreeBasedRTS(const CTreeBasedRTS&) = delete;
  CTreeBasedRTS& operator=(const CTreeBasedRTS&) = delete;

  void SetScriptName(std::string name);
  // Writes the application's defaults into cfg_path: [General] "ProductDefaults" = app.
  // 1 on success, 0 when the file cannot be written.
  int SetProductDefault(EnumActiveApplication app, const char* script_type, const char* cfg_path);
  // Takes a copy of count entries for a multi-script editor; false (nothing taken) for a
  // count below 1 or a null array.
  bool InitMultiScriptRTS(int count, scriptData* scripts);
  // Runs the dialog through the editor handler and returns its end code.
  virtual int DoModal();

 private:
  EnumTypeOfSetting kind_;
  std::string dat_path_;
  std::string script_type_;
  std::string cfg_path_;
  bool multi_type_;
  CMultiUser* multi_user_;
  CWnd* parent_;
  int editor_arg_;
  EnumScriptLang lang_;
  std::string script_name_;
  std::vector<scriptData> scripts_;
};

#endif  // KTVU_OUTSIDE_RTSUI_H_
