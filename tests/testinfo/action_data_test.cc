// The recorded and modified actions as one text, without the script's extra files.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/testinfo/testinfo.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

// An entry list ("a=1\0b\0\0") from its entries.
std::string List(std::initializer_list<const char*> entries) {
  // List({"a=1"}) gives a=1, a NUL and one more NUL that ends the list; List({}) is a single NUL,
  // the empty list.
  std::string list;
  for (const char* entry : entries) list.append(entry).push_back('\0');
  list.push_back('\0');
  return list;
}

TEST(JoinActionEntries, FiltersByExactName) {
  struct Case {
    std::string entries;
    NameSet excluded;
    std::string text;
  } cases[] = {
      {List({"first=1", "second=1", "third=0"}), {"second"}, "first=1,third=0"},
      // Names match with case; the value plays no part.
      {List({"Site.h=1", "site.h=0"}), {"site.h"}, "Site.h=1"},
      // An entry without '=' has the empty name, which no key of a list can be.
      {List({"noequals", "a=1", "=x"}), {"a", "noequals"}, "noequals,=x"},
      {List({"a=1", "b=2"}), {"a", "b"}, ""},
      {List({}), {"a"}, ""},
      // Only the text before the first '=' is the name.
      {List({"k=v=w", "v=1"}), {"v=w", "v"}, "k=v=w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // data() passes the whole text with its embedded NULs, which std::string keeps.
    EXPECT_EQ(c.text, JoinActionEntries(c.entries.data(), c.excluded));
  }
}

TEST(FillNameMap, CountsAndReplaces) {
  NameSet names = {"old"};
  std::string list = List({"a.h", "b.h", "a.h"});
  // Three entries with one repeat give 2 names, and the set's earlier content is dropped, not
  // merged.
  EXPECT_EQ(2, ktvu_fill_name_map(list.data(), &names));
  EXPECT_EQ(0u, names.count("old"));
  // A null list gives 0 and leaves the set empty.
  EXPECT_EQ(0, ktvu_fill_name_map(nullptr, &names));
  EXPECT_TRUE(names.empty());
}

class ActionDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Install runs first, so the program and profile directories are already set in the
    // environment when ktvu_start is called.
    box_.Install();
    ASSERT_KTVU(0, ktvu_start());
    usr_ = box_.Script("params_table") + "/params_table.usr";
  }
  // The sandbox goes later, when the fixture is destroyed, after ktvu_end.
  void TearDown() override { ktvu_end(); }

  Sandbox box_;
  std::string usr_;
};

TEST_F(ActionDataTest, SampleScriptWithoutItsExtraFile) {
  char buf[256];
  // The two texts differ only in the value of checkout, and the script's extra file appears in
  // neither.
  EXPECT_KTVU(0, ktvu_get_recorded_action(usr_.c_str(), buf, sizeof(buf)));
  EXPECT_STREQ("begin_run=0,Action=1,checkout=1,finish_run=0", buf);
  EXPECT_KTVU(0, ktvu_get_modified_action(usr_.c_str(), buf, sizeof(buf)));
  EXPECT_STREQ("begin_run=0,Action=1,checkout=0,finish_run=0", buf);
}

TEST_F(ActionDataTest, TextIsBoundedByLen) {
  const std::string text = "begin_run=0,Action=1,checkout=1,finish_run=0";
  // The text plus its terminator fills exactly fits bytes, so fits - 1 is one byte too few.
  const int fits = static_cast<int>(text.size()) + 1;
  struct Case {
    int len;
    int result;
    std::string buf;
  } cases[] = {{fits, 0, text}, {fits - 1, KTVU_E_TOO_SMALL, ""}, {1, KTVU_E_TOO_SMALL, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    // Eight '#' bytes past len show any write beyond the length given.
    std::string buf(static_cast<size_t>(c.len) + 8, '#');
    EXPECT_KTVU(c.result, ktvu_get_recorded_action(usr_.c_str(), buf.data(), c.len));
    EXPECT_EQ(c.buf, std::string(buf.c_str()));
    // Nothing beyond len is touched.
    EXPECT_EQ(std::string(8, '#'), buf.substr(static_cast<size_t>(c.len)));
  }
}

TEST_F(ActionDataTest, SectionsLongerThanTheWorkBufferAreReadWhole) {
  // 2,000 actions and 2,000 extra files: both lists are far beyond 10,240 bytes, and
  // the last extra file must still be left out.
  std::string text = "[General]\nType=VXWeb\n[Recorded Actions]\n";
  for (int i = 0; i < 2000; ++i) text += "action_" + std::to_string(i) + "=1\n";
  text += "[ExtraFiles]\n";
  for (int i = 0; i < 2000; ++i) text += "extra_" + std::to_string(i) + ".h=\n";
  // action_1999 is also listed as an extra file, so the answer must stop at action_1998.
  text += "action_1999=\n";
  std::string usr = box_.Write("long/long.usr", text);
  // 2,000 entries of about 14 bytes each come to roughly 28,000 bytes, well inside 64 KiB.
  std::string buf(64 * 1024, '\0');
  EXPECT_KTVU(0, ktvu_get_recorded_action(usr.c_str(), buf.data(), static_cast<int>(buf.size())));
  std::string answer = buf.c_str();
  EXPECT_EQ(0u, answer.find("action_0=1,action_1=1,"));
  // The last occurrence sits right at the end, so the text ends with action_1998=1 and has no
  // comma after it.
  EXPECT_EQ(answer.size() - std::strlen("action_1998=1"), answer.rfind("action_1998=1"));
}

TEST_F(ActionDataTest, EveryEntryAnExtraFileGivesEmptyText) {
  std::string usr =
      box_.Write("x/x.usr", "[Modified Actions]\na.h=1\nb.h=0\n[ExtraFiles]\nb.h=\na.h=\n");
  // The buffer starts out filled, so the check sees the empty string the call wrote rather than an
  // untouched buffer.
  char buf[16] = "untouched";
  EXPECT_KTVU(0, ktvu_get_modified_action(usr.c_str(), buf, sizeof(buf)));
  EXPECT_STREQ("", buf);
}

TEST_F(ActionDataTest, FailuresOfArgumentsAndFiles) {
  char buf[16];
  const std::string message =
      "Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_action_section_data')";
  // A null path, a null buffer and a zero or negative length all give the internal error; only the
  // first message is compared.
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_recorded_action(nullptr, buf, sizeof(buf)));
  EXPECT_EQ(message, LastError());
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_recorded_action(usr_.c_str(), nullptr, 16));
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_modified_action(usr_.c_str(), buf, 0));
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_modified_action(usr_.c_str(), buf, -5));

  std::string missing = box_.Path("none/none.usr");
  // Even when the file is missing, the buffer is cleared to the empty string.
  std::strcpy(buf, "untouched");
  EXPECT_KTVU(KTVU_E_FILE_MISSING, ktvu_get_modified_action(missing.c_str(), buf, sizeof(buf)));
  EXPECT_STREQ("", buf);
  EXPECT_EQ("Error (-81009): KT_PELLAM: The file '" + missing + "' does not exists.", LastError());
}

}  // namespace
}  // namespace test
}  // namespace ktvu
