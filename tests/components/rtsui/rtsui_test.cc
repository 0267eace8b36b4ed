/*
 * Checks the run-time settings editor glue. It covers process-wide active-application and
 * control-container state, and CTreeBasedRTS, whose DoModal packs its settings into a
 * ktvu_editor_request. DoModal passes that request to the handler registered with
 * RtsSetEditorHandler and returns the handler's result; with no handler it reports cancel. Record
 * copies the request into a Seen so the checks can run after DoModal returns. The registration
 * outlives a test body, so handlers pointing at a local Seen are cleared before the test ends.
 * SetProductDefault is checked on a real settings file.
 */
#include "src/outside/rtsui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/outside/mixtype.h"
#include "tests/support/sandbox.h"

namespace {

// What the handler saw, copied out of the call.
struct Seen {
  int calls = 0;
  int setting_kind = 0, multi_type = 0, editor_arg = 0, script_lang = -1;
  std::string dat_path, script_type, cfg_path, script_name;
  std::vector<std::string> types;
  // Kept apart from types because List turns both a null array and an empty one into an empty
  // vector.
  bool types_null = true;
  ktvu_window parent = nullptr;
  std::vector<std::string> script_cfgs;
  std::vector<std::vector<std::string>> script_types;
};

// Copies count C strings. With count 0 the array is never read, so null is accepted.
std::vector<std::string> List(int count, const char* const* items) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) list.push_back(items[i]);
  return list;
}

// The request's strings and arrays are copied into std::string and vectors, so the checks do not
// depend on memory the editor holds after DoModal returns.
int Record(void* user_data, const ktvu_editor_request* request) {
  Seen* seen = static_cast<Seen*>(user_data);
  ++seen->calls;
  seen->setting_kind = request->setting_kind;
  seen->dat_path = request->dat_path;
  seen->script_type = request->script_type;
  seen->cfg_path = request->cfg_path;
  seen->multi_type = request->multi_type;
  seen->types_null = request->multi_types == nullptr;
  seen->types = List(request->multi_type_count, request->multi_types);
  seen->parent = request->parent;
  seen->editor_arg = request->editor_arg;
  seen->script_lang = request->script_lang;
  seen->script_name = request->script_name;
  // There is one entry per script given to InitMultiScriptRTS, and none for a single-type editor.
  for (int i = 0; i < request->script_count; ++i) {
    seen->script_cfgs.push_back(request->scripts[i].cfg_path);
    seen->script_types.push_back(
        List(request->scripts[i].multi_type_count, request->scripts[i].multi_types));
  }
  // DoModal's return is checked against this 6 to show it hands back the handler's result.
  return 6;
}

TEST(RtsuiTest, ActiveApplicationAndControls) {
  // These expectations assume no earlier test in the process set the active application or enabled
  // the container.
  EXPECT_EQ(0, RtsGetActiveApp());
  EXPECT_EQ(1, SetActiveApp(12));
  EXPECT_EQ(12, RtsGetActiveApp());
  EXPECT_FALSE(RtsControlContainerEnabled());
  RtsEnableControlContainer();
  EXPECT_TRUE(RtsControlContainerEnabled());
}

TEST(RtsuiTest, WithoutHandlerTheDialogIsCancelled) {
  CTreeBasedRTS editor(RTS_RUN_TIME_SETTINGS, "d", "VXWeb", "c.cfg", nullptr, 0, SCRIPT_LANG_C);
  EXPECT_EQ(KTVU_EDITOR_CANCEL, editor.DoModal());
  Seen seen;
  RtsSetEditorHandler(Record, &seen);
  // A null handler unregisters Record even though user data is still given.
  RtsSetEditorHandler(nullptr, &seen);
  EXPECT_EQ(KTVU_EDITOR_CANCEL, editor.DoModal());
  EXPECT_EQ(0, seen.calls);
}

TEST(RtsuiTest, SingleTypeEditorDescribesItself) {
  Seen seen;
  RtsSetEditorHandler(Record, &seen);
  int handle = 0;
  // CWnd wraps the address of handle, and the request's parent is expected to be that same
  // address.
  CWnd parent(&handle);
  CTreeBasedRTS editor(RTS_RUN_TIME_SETTINGS, "/i/dat/pellam.dat", "VXWeb", "/s/run.cfg", &parent,
                       42, SCRIPT_LANG_JS);
  editor.SetScriptName("web.beta");
  EXPECT_EQ(6, editor.DoModal());
  EXPECT_EQ(1, seen.calls);
  // RTS_RUN_TIME_SETTINGS arrives as setting kind 1, and SCRIPT_LANG_JS arrives as
  // KTVU_SCRIPT_LANG_JS.
  EXPECT_EQ(1, seen.setting_kind);
  EXPECT_EQ("/i/dat/pellam.dat", seen.dat_path);
  EXPECT_EQ("VXWeb", seen.script_type);
  EXPECT_EQ("/s/run.cfg", seen.cfg_path);
  // A single-type editor sends multi_type 0 and a null type array.
  EXPECT_EQ(0, seen.multi_type);
  EXPECT_TRUE(seen.types_null);
  EXPECT_EQ(&handle, seen.parent);
  EXPECT_EQ(42, seen.editor_arg);
  EXPECT_EQ(KTVU_SCRIPT_LANG_JS, seen.script_lang);
  EXPECT_EQ("web.beta", seen.script_name);
  EXPECT_TRUE(seen.script_cfgs.empty());
  // Clears the handler so no later DoModal writes into this test's Seen after it is destroyed.
  RtsSetEditorHandler(nullptr, nullptr);
}

TEST(RtsuiTest, MultiScriptEditorDescribesEachScript) {
  ktvu::test::Sandbox box;
  CMultiUser multi_user;
  // LoadTypes reads ActiveTypes from the General section of the written file. Write returns the
  // file's path.
  multi_user.LoadTypes(box.Write("m.usr", "[General]\nActiveTypes=VXWeb,WinSock\n").c_str());
  Seen seen;
  RtsSetEditorHandler(Record, &seen);
  // This constructor takes the multi-user record, so the request carries multi_type 1 and that
  // record's active types.
  CTreeBasedRTS editor(RTS_RUN_TIME_SETTINGS, "d", "Multi", &multi_user, "a.cfg", nullptr, 1,
                       SCRIPT_LANG_C);
  std::vector<CTreeBasedRTS::scriptData> scripts(2);
  scripts[0].cfg_path = "a.cfg";
  scripts[0].multi_user = &multi_user;
  scripts[1].cfg_path = "b.cfg";
  // A count of zero or a null array is refused.
  EXPECT_FALSE(editor.InitMultiScriptRTS(0, scripts.data()));
  EXPECT_FALSE(editor.InitMultiScriptRTS(2, nullptr));
  EXPECT_TRUE(editor.InitMultiScriptRTS(2, scripts.data()));
  scripts[1].cfg_path = "changed.cfg";  // the editor took a copy
  EXPECT_EQ(6, editor.DoModal());
  EXPECT_EQ(1, seen.multi_type);
  EXPECT_EQ((std::vector<std::string>{"VXWeb", "WinSock"}), seen.types);
  EXPECT_EQ(nullptr, seen.parent);
  EXPECT_EQ((std::vector<std::string>{"a.cfg", "b.cfg"}), seen.script_cfgs);
  EXPECT_EQ((std::vector<std::string>{"VXWeb", "WinSock"}), seen.script_types[0]);
  // The second script has no multi-user record, so its type list is empty.
  EXPECT_TRUE(seen.script_types[1].empty());
  RtsSetEditorHandler(nullptr, nullptr);
}

// The defaults go into the settings file as one more key; every other line stays, and a
// file that cannot be written is left alone.
TEST(RtsuiTest, ProductDefaults) {
  ktvu::test::Sandbox box;
  std::string cfg = box.Write("run.cfg", "; settings\r\n[General]\r\nA=1\r\n[Log]\r\nL=2\r\n");
  CTreeBasedRTS editor(RTS_RUN_TIME_SETTINGS, "d", "VXWeb", cfg, nullptr, 1, SCRIPT_LANG_C);
  // The value stored is the number behind the application enum, here 4.
  EXPECT_EQ(1,
            editor.SetProductDefault(static_cast<EnumActiveApplication>(4), "VXWeb", cfg.c_str()));
  // The key is added at the end of General, before the Log header, with the file's CRLF line ends.
  // The comment line stays.
  EXPECT_EQ("; settings\r\n[General]\r\nA=1\r\nProductDefaults=4\r\n[Log]\r\nL=2\r\n",
            box.Read("run.cfg"));
  EXPECT_EQ(1,
            editor.SetProductDefault(static_cast<EnumActiveApplication>(5), "VXWeb", cfg.c_str()));
  // A second call replaces the value in place rather than adding a second key.
  EXPECT_EQ("; settings\r\n[General]\r\nA=1\r\nProductDefaults=5\r\n[Log]\r\nL=2\r\n",
            box.Read("run.cfg"));

  // From here every call returns 0: a read-only file, a file that does not exist and a null path.
  ktvu::test::SetReadOnly(cfg, true);
  EXPECT_EQ(0,
            editor.SetProductDefault(static_cast<EnumActiveApplication>(6), "VXWeb", cfg.c_str()));
  EXPECT_EQ(0, editor.SetProductDefault(ACTIVE_APP_NONE, "VXWeb", box.Path("gone.cfg").c_str()));
  EXPECT_EQ(0, editor.SetProductDefault(ACTIVE_APP_NONE, "VXWeb", nullptr));
  // The failed calls left the last written value.
  EXPECT_NE(std::string::npos, box.Read("run.cfg").find("ProductDefaults=5"));
}

}  // namespace
