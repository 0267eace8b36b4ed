// Run logic against the script's actions: telling a stale run logic, replacing it with
// the script's default one, appending the actions it does not list yet.
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/settings/settings.h"
#include "tests/settings/settings_fixture.h"

namespace ktvu {
namespace test {
namespace {

const char kDefaultRunLogic[] =
    "[RunLogicRunRoot]\nRunLogicNumOfIterations=9\n\n[Profile Actions]\n"
    "Profile Actions name=from,the,default\n";

class RefreshTest : public SettingsTest {
 protected:
  // A script whose [Actions] keys are `actions`, with default settings naming a default
  // run logic, and the run logic under test listing `value`.
  void MakeScript(const std::vector<std::string>& actions, const std::string& value) {
    std::string usr = "[General]\nType=VXWeb\nDefaultCfg=default.cfg\n\n[Actions]\n";
    for (const std::string& action : actions) usr += action + "=" + action + ".c\n";
    usr_ = box_.Write("s/s.usr", usr);
    box_.Write("s/default.cfg", "[General]\nDefaultRunLogic=default.usp\n");
    box_.Write("s/default.usp", kDefaultRunLogic);
    usp_ = box_.Write("s/run.usp", RunLogic(value));
  }

  static std::string RunLogic(const std::string& value) {
    return "[RunLogicRunRoot]\nRunLogicNumOfIterations=1\n\n[Profile Actions]\n"
           "Profile Actions name=" +
           value + "\n";
  }

  int Refresh(int ask_user) {
    return ktvu_refresh_runlogic(usp_.c_str(), nullptr, usr_.c_str(), ask_user);
  }

  std::string usr_, usp_;
};

TEST_F(RefreshTest, IsNeedRefresh) {
  const struct {
    const char* name;
    const char* value;
    std::vector<std::string> actions;
    int expected;
  } rows[] = {
      {"all listed, one more in the script",
       "init,Action,end",
       {"init", "Action", "end", "Action2"},
       0},
      {"order differs", "end,init", {"init", "end"}, 0},
      {"Action1 listed, Action in the script", "init,Action1", {"init", "Action"}, 1},
      {"Action listed, Action1 in the script", "init,Action", {"init", "Action1"}, 1},
      {"listed twice, once in the script", "Action,Action", {"Action"}, 1},
      {"listed twice, twice in the script", "Action,Action", {"Action", "Action"}, 0},
      {"letter case differs", "action", {"Action"}, 1},
      {"empty value", "", {"init"}, 0},
      {"trailing comma lists an empty name", "init,", {"init"}, 1},
      {"script without actions", "init", {}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MakeScript(row.actions, row.value);
    EXPECT_KTVU(row.expected, ktvu_is_need_refresh_runlogic(usp_.c_str(), usr_.c_str()));
  }
}

TEST_F(RefreshTest, Refresh) {
  const std::string replaced = "<the default run logic>";
  const struct {
    const char* name;
    const char* value;
    std::vector<std::string> actions;
    int ask_user;
    int answer;
    int expected;
    std::string after;  // the profile value afterwards, or `replaced`
    bool asked;
  } rows[] = {
      {"Action2 appended",
       "init,Action,end",
       {"init", "Action", "end", "Action2"},
       1,
       KTVU_IDNO,
       0,
       "init,Action,end,Action2",
       false},
      {"in line", "init,Action", {"init", "Action"}, 1, KTVU_IDNO, 0, "init,Action", false},
      {"empty value: every action appended",
       "",
       {"init", "Action", "end"},
       1,
       KTVU_IDNO,
       0,
       "init,Action,end",
       false},
      {"stale, not asked: replaced",
       "init,Gone",
       {"init", "Action"},
       0,
       KTVU_IDNO,
       1,
       replaced,
       false},
      {"stale, Yes: replaced", "init,Gone", {"init", "Action"}, 1, KTVU_IDYES, 1, replaced, true},
      {"stale, No: kept, missing actions appended",
       "init,Gone",
       {"init", "Action"},
       1,
       KTVU_IDNO,
       -81046,
       "init,Gone,Action",
       true},
      // Of duplicate actions, the later one is taken while the first is still left: what
      // is appended keeps the order of those left.
      {"an action the script lists twice",
       "a",
       {"a", "b", "a", "c"},
       1,
       KTVU_IDNO,
       0,
       "a,a,b,c",
       false},
      {"an action the script lists three times",
       "x,a,a",
       {"a", "x", "a", "y", "a"},
       1,
       KTVU_IDNO,
       0,
       "x,a,a,a,y",
       false},
      {"listed twice, No",
       "Action,Action",
       {"Action", "end"},
       1,
       KTVU_IDNO,
       -81046,
       "Action,Action,end",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MakeScript(row.actions, row.value);
    messages_.clear();
    answer_ = row.answer;
    std::string before = MarkLastError();
    EXPECT_EQ(row.expected, Refresh(row.ask_user));
    EXPECT_EQ(before, LastError());
    EXPECT_EQ(row.asked, !messages_.empty());
    EXPECT_EQ(row.after == replaced ? kDefaultRunLogic : RunLogic(row.after), box_.Read(usp_));
  }
}

TEST_F(RefreshTest, QuestionNamesEveryInvalidAction) {
  MakeScript({"init", "Action"}, "init,Gone,Action,Old");
  answer_ = KTVU_IDNO;
  EXPECT_EQ(-81046, Refresh(1));
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ("The following action(s) in script '" + usr_ +
                "' are no longer valid : \r\n'Gone'\r\n'Old'.\r\n"
                "Do you want to load the new script iteration settings?",
            messages_[0].text);
  EXPECT_EQ("Invalid action", messages_[0].caption);
  EXPECT_EQ(KTVU_MB_YESNO | KTVU_MB_ICONQUESTION, messages_[0].style);
}

// The append edits only the list's line: comments, other sections and line ends stay.
TEST_F(RefreshTest, AppendKeepsEveryOtherLine) {
  MakeScript({"init", "Action", "end"}, "");
  const std::string head =
      "; run logic\r\n[RunLogicRunRoot]\r\nRunLogicNumOfIterations=2\r\n\r\n"
      "[Profile Actions]\r\nProfile Actions name=";
  const std::string tail = "\r\n; kept\r\n[Other]\r\nX=1\r\n";
  box_.Write("s/run.usp", head + "init,Action" + tail);
  EXPECT_EQ(0, Refresh(1));
  EXPECT_EQ(head + "init,Action,end" + tail, box_.Read(usp_));
}

// However the old value and the text end, the value stays one list without empty entries.
TEST_F(RefreshTest, AppendJoinsIntoOneList) {
  const struct {
    const char* old_value;  // null: no such key
    const char* text;
    const char* expected;
  } rows[] = {
      {"a,b", "c", "a,b,c"}, {"a,b,", "c,d", "a,b,c,d"}, {"a,,b", ",c,,", "a,b,c"},
      {"", "c", "c"},        {nullptr, "c,d", "c,d"},    {"a", "", "a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.old_value ? row.old_value : "(none)");
    std::string usp = box_.Write(
        "a.usp", row.old_value ? std::string("[P]\nk=") + row.old_value + "\n" : "[P]\n");
    EXPECT_EQ(1, ktvu_append_profile_actions(usp.c_str(), "P", "k", row.text));
    EXPECT_EQ(row.expected, DiskValue(usp, "P", "k"));
  }
  // A file that cannot be written stays as it was, and the append says so.
  std::string usp = box_.Write("ro.usp", "[P]\nk=a\n");
  SetReadOnly(usp, true);
  EXPECT_EQ(KTVU_E_SAVE_CFG, ktvu_append_profile_actions(usp.c_str(), "P", "k", "b"));
  EXPECT_EQ("Error (-81039): KT_PELLAM: Cannot save CFG file '" + usp + "'.", LastError());
  EXPECT_EQ("[P]\nk=a\n", box_.Read(usp));
}

// Both files are read afresh, whatever the cache held of them.
TEST_F(RefreshTest, ReadsFromDisk) {
  MakeScript({"init", "Action"}, "init,Action");
  char value[64];
  ASSERT_LT(0, ktvu_get_usr_param(usp_.c_str(), "Profile Actions", "Profile Actions name", "",
                                  value, sizeof value));
  box_.Write("s/run.usp", RunLogic("init,Gone"));
  EXPECT_EQ(1, ktvu_is_need_refresh_runlogic(usp_.c_str(), usr_.c_str()));
}

// Run logic that is missing, empty or not sectioned, and arguments that name nothing.
TEST_F(RefreshTest, FilesAndArguments) {
  MakeScript({"init"}, "init");
  std::string plain = box_.Write("s/plain.usp", "RUNLOGIC 1\nGone\n");
  std::string gone = box_.Path("s/gone.usp");
  std::string no_usr = box_.Path("s/gone.usr");
  const char* usr = usr_.c_str();
  std::string before = MarkLastError();

  EXPECT_EQ(0, ktvu_refresh_runlogic(plain.c_str(), nullptr, usr, 1));
  EXPECT_EQ("RUNLOGIC 1\nGone\n", box_.Read(plain));
  EXPECT_EQ(0, ktvu_is_need_refresh_runlogic(plain.c_str(), usr));
  EXPECT_EQ(0, ktvu_refresh_runlogic("", nullptr, usr, 1));
  EXPECT_EQ(-81002, ktvu_is_need_refresh_runlogic("", usr));
  EXPECT_EQ(0, ktvu_refresh_runlogic(gone.c_str(), nullptr, usr, 1));
  EXPECT_EQ(-81002, ktvu_is_need_refresh_runlogic(gone.c_str(), usr));
  EXPECT_EQ(-81002, ktvu_refresh_runlogic(usp_.c_str(), nullptr, no_usr.c_str(), 1));
  EXPECT_EQ(-81002, ktvu_is_need_refresh_runlogic(usp_.c_str(), no_usr.c_str()));
  EXPECT_EQ(-81012, ktvu_refresh_runlogic(nullptr, nullptr, usr, 1));
  EXPECT_EQ(-81012, ktvu_refresh_runlogic(usp_.c_str(), nullptr, nullptr, 1));
  EXPECT_EQ(-81012, ktvu_is_need_refresh_runlogic(nullptr, usr));
  EXPECT_EQ(-81012, ktvu_is_need_refresh_runlogic(usp_.c_str(), nullptr));
  EXPECT_EQ(before, LastError());
  EXPECT_TRUE(messages_.empty());
}

// A script whose settings name no default run logic: the answer is still 1, and the run
// logic is left as it was.
TEST_F(RefreshTest, ReplacementWithoutDefaultRunLogic) {
  MakeScript({"init"}, "Gone");
  box_.Write("s/default.cfg", "[General]\nUseThreads=1\n");
  EXPECT_EQ(1, Refresh(0));
  EXPECT_EQ(RunLogic("Gone"), box_.Read(usp_));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
