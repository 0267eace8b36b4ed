// The settings editors: the active application's defaults, and what the editor is given
// for one script or for several.
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/outside/rtsui.h"
#include "src/platform/env.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {
namespace {

class EditorsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    web_ = box_.Script("web_basic") + "/web_basic.usr";
    multi_ = box_.Script("multi_web_socket") + "/multi_web_socket.usr";
  }

  // Takes a path relative to the sandbox root and asks the default Env whether that file exists.
  bool Exists(const std::string& rel) const { return Env::Default()->FileExists(box_.Path(rel)); }

  std::string web_, multi_;
};

// The defaults need an application; once there is one, they are written without showing
// anything.
TEST_F(EditorsTest, DefaultsByApplication) {
  std::string out_cfg = box_.Path("run.cfg"), out_usp = box_.Path("run.usp");
  // No application has been set yet, so the call returns -81047 and, as the next check shows,
  // writes no settings.
  EXPECT_EQ(-81047, ktvu_create_default_cfg_usp_by_app(web_.c_str(), nullptr, out_cfg.c_str(),
                                                       nullptr, out_usp.c_str()));
  EXPECT_FALSE(Exists("run.cfg"));

  // Setting application code 5 returns 1; every later call in this test writes its defaults.
  EXPECT_EQ(1, ktvu_set_active_app(5));
  EXPECT_KTVU(0, ktvu_create_default_cfg_usp_by_app(web_.c_str(), nullptr, out_cfg.c_str(), nullptr,
                                                    out_usp.c_str()));
  // The application code is stored as text in ProductDefaults, so 5 reads back as "5".
  EXPECT_EQ("5", DiskValue(out_cfg, "General", "ProductDefaults"));
  EXPECT_EQ("run.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
  // No editor was recorded: writing the defaults never shows anything.
  EXPECT_TRUE(editors_.empty());

  // Defaults that cannot be written do not fail the call. Renames: the two copies, the
  // save of the run-logic name, then the defaults.
  FaultEnv faults;
  faults.FailNext(FaultEnv::kRenameFile, 1, 3);
  // Passing the script's own default.usp as the source makes this call copy run logic rather than
  // build it.
  std::string usp = box_.Path("scripts/web_basic/default.usp");
  std::string other_cfg = box_.Path("other.cfg");
  EXPECT_KTVU(0, ktvu_create_default_cfg_usp_by_app(web_.c_str(), nullptr, other_cfg.c_str(),
                                                    usp.c_str(), out_usp.c_str()));
  EXPECT_EQ(1, faults.failures(FaultEnv::kRenameFile));
  // ProductDefaults is missing from other.cfg, yet the call still returned 0.
  EXPECT_EQ("<absent>", DiskValue(other_cfg, "General", "ProductDefaults"));
}

// The application code is kept for the session's whole process, across sessions.
TEST_F(EditorsTest, ActiveApplicationSurvivesTheSession) {
  EXPECT_EQ(1, ktvu_set_active_app(3));
  ASSERT_KTVU(0, ktvu_end());
  ASSERT_KTVU(0, ktvu_start());
  EXPECT_KTVU(
      0, ktvu_create_default_cfg_usp_by_app(web_.c_str(), nullptr, box_.Path("run.cfg").c_str(),
                                            nullptr, box_.Path("run.usp").c_str()));
  EXPECT_EQ("3", DiskValue(box_.Path("run.cfg"), "General", "ProductDefaults"));
}

TEST_F(EditorsTest, OneScript) {
  int window = 0;
  // end_code_ is the value the fixture's editor returns, and ktvu_user_config passes it back, so
  // the call returns 7.
  end_code_ = 7;
  std::string out_cfg = box_.Path("run.cfg");
  EXPECT_EQ(7, ktvu_user_config(web_.c_str(), nullptr, out_cfg.c_str(), nullptr,
                                box_.Path("run.usp").c_str(), &window, 42));
  ASSERT_EQ(1u, editors_.size());
  const EditorCall& call = editors_[0];
  EXPECT_EQ(1, call.setting_kind);
  EXPECT_EQ(install_ + "/dat/pellam.dat", call.dat_path);
  EXPECT_EQ("VXWeb", call.script_type);
  EXPECT_EQ(out_cfg, call.cfg_path);
  // A single-protocol script gives the editor multi_type 0 and no types of its own.
  EXPECT_EQ(0, call.multi_type);
  EXPECT_FALSE(call.has_types);
  EXPECT_EQ(&window, call.parent);
  EXPECT_EQ(42, call.editor_arg);
  EXPECT_EQ(KTVU_SCRIPT_LANG_C, call.script_lang);
  EXPECT_EQ("web_basic", call.script_name);
  // Editing a single script sends no list of scripts.
  EXPECT_TRUE(call.scripts.empty());
  EXPECT_TRUE(RtsControlContainerEnabled());
  // The editor works on the prepared copy.
  EXPECT_EQ("run.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
}

TEST_F(EditorsTest, MultiProtocolScript) {
  EXPECT_EQ(KTVU_EDITOR_OK, ktvu_user_config(multi_.c_str(), nullptr, box_.Path("m.cfg").c_str(),
                                             nullptr, box_.Path("m.usp").c_str(), nullptr, 1));
  ASSERT_EQ(1u, editors_.size());
  EXPECT_EQ("Multi", editors_[0].script_type);
  EXPECT_EQ(1, editors_[0].multi_type);
  // A multi-protocol script gives its types in the order VXWeb, WinSock.
  EXPECT_EQ((std::vector<std::string>{"VXWeb", "WinSock"}), editors_[0].types);
  EXPECT_EQ(nullptr, editors_[0].parent);
}

// Without a host to show it, the editor counts as cancelled and changes nothing.
TEST_F(EditorsTest, NoHandlerCancels) {
  // Clearing the handler leaves nothing to show the editor, so the call below returns
  // KTVU_EDITOR_CANCEL.
  ktvu_set_settings_editor_handler(nullptr, nullptr);
  std::string out_cfg = box_.Path("run.cfg");
  EXPECT_EQ(KTVU_EDITOR_CANCEL, ktvu_user_config(web_.c_str(), nullptr, out_cfg.c_str(), nullptr,
                                                 box_.Path("run.usp").c_str(), nullptr, 0));
  // No defaults are written into the output settings on this path.
  EXPECT_EQ("<absent>", DiskValue(out_cfg, "General", "ProductDefaults"));
  // A failing copy is returned before any editor.
  EXPECT_EQ(-81004, ktvu_user_config(web_.c_str(), nullptr, nullptr, nullptr,
                                     box_.Path("run.usp").c_str(), nullptr, 0));
}

TEST_F(EditorsTest, ScriptNames) {
  // The script name is the descriptor's file name without its last extension, so "web.beta.usr"
  // gives "web.beta". When the file has no extension, or nothing before the extension, the name is
  // empty; a dot in a folder name is not used.
  const struct {
    const char* rel;  // the descriptor, under the sandbox
    const char* name;
  } rows[] = {
      {"a/web.beta.usr", "web.beta"},
      {"b/plain.usr", "plain"},
      {"c.d/noext", ""},
      {"e/.usr", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rel);
    // Cleared so that each row checks only its own editor call.
    editors_.clear();
    std::string usr = box_.Write(row.rel, "[General]\nType=VXWeb\n[Actions]\nAction=Action.c\n");
    // The descriptor has no DefaultCfg, so a source settings file is given explicitly; without one
    // the copy would stop with -81006.
    std::string cfg = box_.Write("src.cfg", "[General]\n");
    ASSERT_KTVU(KTVU_EDITOR_OK,
                ktvu_user_config(usr.c_str(), cfg.c_str(), box_.Path("o.cfg").c_str(), nullptr,
                                 box_.Path("o.usp").c_str(), nullptr, 0));
    ASSERT_EQ(1u, editors_.size());
    EXPECT_EQ(row.name, editors_[0].script_name);
  }
}

TEST_F(EditorsTest, LanguageCodes) {
  // The code comes from the first action's extension: .c, .cpp, .pl or no extension give 0, .vb
  // gives 1, .VBS gives 2 (upper case accepted), .java gives 3 and .js gives 4. The end.c action
  // after it has no effect.
  const struct {
    const char* file;  // the first action's file
    int lang;
  } rows[] = {
      {"Action.c", 0},    {"Action.cpp", 0}, {"Action.VBS", 2}, {"Action.vb", 1},
      {"Action.java", 3}, {"Action.js", 4},  {"Action.pl", 0},  {"Action", 0},
  };
  std::string cfg = box_.Write("src.cfg", "[General]\n");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    editors_.clear();
    std::string usr = box_.Write("s.usr", std::string("[General]\nType=VXWeb\n[Actions]\nAction=") +
                                              row.file + "\nend=end.c\n");
    // s.usr is rewritten under the same name for every row, so its cached copy is dropped;
    // otherwise an earlier row's action could be read.
    ktvu_clear_cashed_file(usr.c_str());
    ASSERT_KTVU(KTVU_EDITOR_OK,
                ktvu_user_config(usr.c_str(), cfg.c_str(), box_.Path("o.cfg").c_str(), nullptr,
                                 box_.Path("o.usp").c_str(), nullptr, 0));
    ASSERT_EQ(1u, editors_.size());
    EXPECT_EQ(row.lang, editors_[0].script_lang);
  }
}

TEST_F(EditorsTest, SeveralScripts) {
  std::string second = box_.Script("multi_web_socket", "other") + "/multi_web_socket.usr";
  std::string text = box_.Read(second);
  // 25 is the length of "ActiveTypes=VXWeb,WinSock" (12 + 13). The replacement gives the second
  // script the types WinSock and Mobile.
  text.replace(text.find("ActiveTypes=VXWeb,WinSock"), 25, "ActiveTypes=WinSock,Mobile");
  box_.Write("other/multi_web_socket.usr", text);
  std::vector<std::string> outs;
  for (const char* name : {"w.cfg", "w.usp", "m.cfg", "m.usp", "o.cfg", "o.usp"}) {
    outs.push_back(box_.Path(name));
  }
  // Each entry lists the descriptor, source settings, output settings, source run logic and output
  // run logic, in the argument order of Copy. Nulls select the descriptor's defaults.
  const ktvu_settings_files scripts[] = {
      {web_.c_str(), nullptr, outs[0].c_str(), nullptr, outs[1].c_str()},
      {multi_.c_str(), nullptr, outs[2].c_str(), nullptr, outs[3].c_str()},
      {second.c_str(), nullptr, outs[4].c_str(), nullptr, outs[5].c_str()},
  };
  int window = 0;
  end_code_ = 9;
  // The call returns the editor's end code, 9.
  EXPECT_EQ(9, ktvu_multiuser_config(3, scripts, &window, 11));
  ASSERT_EQ(1u, editors_.size());
  const EditorCall& call = editors_[0];
  // The editor is made from the first script, for several types, without any types of
  // its own because the first script has one protocol.
  EXPECT_EQ("VXWeb", call.script_type);
  EXPECT_EQ(outs[0], call.cfg_path);
  // multi_type is 1 because several scripts are edited, even though the first script has one
  // protocol.
  EXPECT_EQ(1, call.multi_type);
  EXPECT_FALSE(call.has_types);
  EXPECT_EQ(&window, call.parent);
  EXPECT_EQ(11, call.editor_arg);
  ASSERT_EQ(3u, call.scripts.size());
  EXPECT_EQ(web_, call.scripts[0].usr_path);
  EXPECT_EQ(outs[0], call.scripts[0].cfg_path);
  EXPECT_EQ(install_ + "/dat/pellam.dat", call.scripts[0].dat_path);
  EXPECT_FALSE(call.scripts[0].has_types);
  // Both multi-protocol scripts share one set of types: all that either uses.
  const std::vector<std::string> all = {"VXWeb", "WinSock", "Mobile"};
  EXPECT_EQ("Multi", call.scripts[1].script_type);
  EXPECT_EQ(outs[2], call.scripts[1].cfg_path);
  // The types are the union in first-seen order: VXWeb and WinSock from the first multi script,
  // then Mobile from the second.
  EXPECT_EQ(all, call.scripts[1].types);
  EXPECT_EQ(all, call.scripts[2].types);
}

// The second script's copy fails: the first stays copied, no editor is shown.
TEST_F(EditorsTest, SeveralScriptsSecondCopyFails) {
  std::string gone = box_.Path("gone.usr");
  std::string w_cfg = box_.Path("w.cfg"), w_usp = box_.Path("w.usp");
  std::string g_cfg = box_.Path("g.cfg"), g_usp = box_.Path("g.usp");
  const ktvu_settings_files scripts[] = {
      {web_.c_str(), nullptr, w_cfg.c_str(), nullptr, w_usp.c_str()},
      {gone.c_str(), nullptr, g_cfg.c_str(), nullptr, g_usp.c_str()},
  };
  // -81002 comes from the second script's missing descriptor. The first script's outputs, already
  // written, are kept.
  EXPECT_EQ(-81002, ktvu_multiuser_config(2, scripts, nullptr, 0));
  EXPECT_TRUE(Exists("w.cfg"));
  EXPECT_TRUE(Exists("w.usp"));
  EXPECT_FALSE(Exists("g.cfg"));
  EXPECT_TRUE(editors_.empty());
}

TEST_F(EditorsTest, SeveralScriptsWithoutAny) {
  // A count of zero, a negative count and a null array each give -81012, and none of them shows a
  // message or an editor.
  EXPECT_EQ(-81012, ktvu_multiuser_config(0, nullptr, nullptr, 0));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_multiuser_config')",
            LastError());
  const ktvu_settings_files one[] = {{web_.c_str(), nullptr, "x.cfg", nullptr, "x.usp"}};
  EXPECT_EQ(-81012, ktvu_multiuser_config(-1, one, nullptr, 0));
  EXPECT_EQ(-81012, ktvu_multiuser_config(1, nullptr, nullptr, 0));
  EXPECT_TRUE(editors_.empty());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace test
}  // namespace ktvu
