// The script's type, its defaults and its thread setting.
#include <string>

#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

using TypeTest = ProtocolTest;

// type_size is the buffer size handed to ktvu_get_type, and result is its expected return.
struct TypeCase {
  const char* name;
  const char* general;  // the [General] section's lines
  int type_size;
  int result;
  const char* type;
};

// For a single type the result is its length plus one: "VXWeb" gives 6. For Multi the result comes
// from reading ActiveTypes into the space after "Multi+". With 10 bytes, 6 bytes hold "Multi+" and
// 4 hold "a,b" plus the terminator, so the result is 4 and the commas become '+'. A missing
// ActiveTypes gives 0 and an empty one gives 1.
TEST_F(TypeTest, TypeStrings) {
  const TypeCase cases[] = {
      {"single", "Type=VXWeb\n", 260, 6, "VXWeb"},
      {"multi", "Type=Multi\nActiveTypes=a,b,c\n", 260, 6, "Multi+a+b+c"},
      {"multi without ActiveTypes", "Type=Multi\n", 260, 0, "Multi+"},
      {"multi with empty ActiveTypes", "Type=Multi\nActiveTypes=\n", 260, 1, "Multi+"},
      {"lower-case multi stays", "Type=multi\nActiveTypes=a,b\n", 260, 6, "multi"},
      {"no Type", "MajorVersion=5\n", 260, 0, ""},
      // The smallest buffer that holds a combined type with one protocol character.
      {"multi in 8 bytes, cut", "Type=Multi\nActiveTypes=a,b\n", 8, 2, "Multi+a"},
      {"multi in 10 bytes, exact fit", "Type=Multi\nActiveTypes=a,b\n", 10, 4, "Multi+a+b"},
      // Too small for the combined form: the stored type stays and the misfit is told.
      {"multi in 7 bytes", "Type=Multi\nActiveTypes=a,b\n", 7, KTVU_E_TOO_SMALL, "Multi"},
      {"multi in 6 bytes", "Type=Multi\n", 6, KTVU_E_TOO_SMALL, "Multi"},
      {"type cut", "Type=Multi\nActiveTypes=a\n", 5, 5, "Mult"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string usr = Usr(std::string("[General]\n") + c.general, "t");
    // The same t.usr is rewritten each pass, so the cache is cleared first.
    ktvu_clear_cashed_file(usr.c_str());
    GuardedBuffer type(static_cast<size_t>(c.type_size));
    EXPECT_KTVU(c.result, ktvu_get_type(usr.c_str(), type.data(), type.size()));
    EXPECT_EQ(c.type, type.text());
    EXPECT_TRUE(type.guard_intact());
  }
}

TEST_F(TypeTest, TypeFailures) {
  char type[64] = "stale";
  // A missing file still clears the buffer to an empty string.
  EXPECT_EQ(KTVU_E_FILE_MISSING, ktvu_get_type(box_.Path("none.usr").c_str(), type, 64));
  EXPECT_STREQ("", type);
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_type(nullptr, type, 64));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_type(box_.Path("none.usr").c_str(), type, 0));
  EXPECT_NE(std::string::npos, LastError().find("'ktvu_get_type'"));
}

// Type Wendal without a Test.tsp beside the script returns 7 and shows the message through the
// recorded handler on every call, so two calls leave two entries.
TEST_F(TypeTest, TestCaseWithoutTestFileShowsMessageEveryTime) {
  std::string usr = Usr("[General]\nType=Wendal\n", "w");
  char type[64];
  for (int call = 0; call < 2; ++call) EXPECT_KTVU(7, ktvu_get_type(usr.c_str(), type, 64));
  EXPECT_STREQ("Wendal", type);
  ASSERT_EQ(2u, messages_.size());
  EXPECT_EQ("brindlectrl", messages_[0].caption);
  EXPECT_EQ(KTVU_MB_OK, messages_[0].style);
  EXPECT_EQ(
      "You have opened a test which was created in a previous version of Brindle Recorder.\n"
      "In order to make the test comptatible with the current version, open and save it in the "
      "Brindle Recorder.\n Path: " +
          usr,
      messages_[0].text);
}

// A Test.tsp in the script's directory silences the message, and so does the lower-case "wendal".
TEST_F(TypeTest, TestCaseWithTestFileOrOtherCaseShowsNothing) {
  std::string usr = Usr("[General]\nType=Wendal\n", "w");
  File("scripts/w/Test.tsp", "");
  std::string other = Usr("[General]\nType=wendal\n", "lower");
  char type[64];
  EXPECT_KTVU(7, ktvu_get_type(usr.c_str(), type, 64));
  EXPECT_KTVU(7, ktvu_get_type(other.c_str(), type, 64));
  EXPECT_TRUE(messages_.empty());
}

// Each default read returns its value's length plus one: 11 characters give 12, 7 give 8, and an
// empty value gives 1. A null buffer or a negative size gives KTVU_E_INTERNAL.
TEST_F(TypeTest, DefaultsAreTheDescriptorReads) {
  std::string usr =
      Usr("[General]\nDefaultCfg=default.cfg\nDefaultRunLogic=run.usp\nBinaryUserFile=\n");
  char dst[32];
  EXPECT_KTVU(12, ktvu_get_default_cfg(usr.c_str(), dst, 32));
  EXPECT_STREQ("default.cfg", dst);
  EXPECT_KTVU(8, ktvu_get_default_usp(usr.c_str(), dst, 32));
  EXPECT_STREQ("run.usp", dst);
  EXPECT_KTVU(1, ktvu_get_binary_user_file(usr.c_str(), dst, 32));
  EXPECT_STREQ("", dst);
  // A value that fills the buffer is cut: the result is the size.
  EXPECT_KTVU(4, ktvu_get_default_cfg(usr.c_str(), dst, 4));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_default_cfg(usr.c_str(), nullptr, 32));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_default_usp(usr.c_str(), dst, -1));
}

// yes, True and 1 give 1, and no, FALSE and 0 give 0, regardless of case. "01", other words, an
// empty value or a missing key give 2. A missing file or a null path gives -1.
TEST_F(TypeTest, UseThreadsValues) {
  const struct {
    const char* line;
    int code;
  } cases[] = {
      {"UseThreads=yes\n", 1}, {"UseThreads=True\n", 1},  {"UseThreads=1\n", 1},
      {"UseThreads=no\n", 0},  {"UseThreads=FALSE\n", 0}, {"UseThreads=0\n", 0},
      {"UseThreads=01\n", 2},  {"UseThreads=maybe\n", 2}, {"Other=1\n", 2},
      {"UseThreads=\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string cfg = File("t.cfg", std::string("[General]\n") + c.line);
    ktvu_clear_cashed_file(cfg.c_str());
    EXPECT_EQ(c.code, ktvu_cfg_get_use_threads("VXWeb", cfg.c_str()));
  }
  EXPECT_EQ(-1, ktvu_cfg_get_use_threads("VXWeb", box_.Path("missing.cfg").c_str()));
  EXPECT_EQ(-1, ktvu_cfg_get_use_threads("VXWeb", nullptr));
}

// Without ktvu_start, ktvu_get_type reports KTVU_E_NOT_STARTED and still clears the buffer, while
// the thread read gives -1.
TEST(TypeWithoutSession, ReadsReportNotStarted) {
  Sandbox box;
  std::string usr = box.Write("s.usr", "[General]\nType=VXWeb\n");
  char type[32] = "stale";
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_get_type(usr.c_str(), type, 32));
  EXPECT_STREQ("", type);
  EXPECT_EQ(-1, ktvu_cfg_get_use_threads("VXWeb", usr.c_str()));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
