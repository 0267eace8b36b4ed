// Descriptor values of a type string or a script, combined over its protocols.
#include <string>

#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

// Each test starts from three descriptors with a [Pellam] section. a and b differ in Name, Level,
// Flag and List, so each combining rule gives a distinct answer. My_Proto has no Level or List, so
// reads of those keys fall back to the caller's default.
class KtpQueryTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    Ktp("a", "[Pellam]\nName=A\nLevel=1\nFlag=1\nList=x,y\n");
    Ktp("b", "[Pellam]\nName=B\nLevel=5\nFlag=0\nList=y,z\n");
    Ktp("My_Proto", "[Pellam]\nName=Mine\nFlag=1\n");
  }
  // The buffer is prefilled with "stale", so a success that writes nothing still fails the
  // comparison. On failure the helper returns "error <rc>", which never equals an expected value.
  std::string String(const char* type, const char* key, ktp_multi_logic logic) {
    char dst[64] = "stale";
    int rc = ktvu_ktp_get_string(type, "Pellam", key, logic, "dflt", dst, sizeof dst);
    return rc == 0 ? dst : "error " + std::to_string(rc);
  }
  // Reads Level with the default "7". With max 0 the tests expect the smallest value, and with a
  // nonzero max (3 here) the largest: for Multi+a+b that is a's 1 and then b's 5. On success the
  // value is returned, otherwise the nonzero code.
  int MinMax(const char* type, int max) {
    int value = -100;
    int rc = ktvu_ktp_get_min_max_int(type, "Pellam", "Level", "7", max, &value);
    return rc == 0 ? value : rc;
  }
};

// A type string is either one protocol name or "Multi+" followed by names joined by '+', and a
// space in a name is read as '_'. For Multi+a+My Proto, FIRST gives a's "A" and ALL gives ""
// because A and Mine differ. Level is 1 from a and the default 7 from My_Proto, so min is 1 and
// max is 7.
TEST_F(KtpQueryTest, TypeStringsBecomeProtocolLists) {
  const struct {
    const char* type;
    const char* first;  // the "first" value tells which protocol leads the list
    const char* all;    // null from the reader when the list's values differ
    int min;
    int max;
  } cases[] = {
      {"a", "A", "A", 1, 1},
      {"My Proto", "Mine", "Mine", 7, 7},  // looked up as My_Proto
      {"Multi+a+b", "A", "", 1, 5},
      {"Multi+b+a", "B", "", 1, 5},
      {"Multi+", "dflt", "dflt", 7, 7},  // no protocol: the default
      {"Multi+a++b", "A", "A", 1, 1},    // the list ends at the empty name
      {"Multi+a+My Proto", "A", "", 1, 7},
  };
  // Each type is asked four times: Name under FIRST and under ALL, then Level as a minimum and as
  // a maximum.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.first, String(c.type, "Name", KTP_MULTI_FIRST));
    EXPECT_EQ(c.all, String(c.type, "Name", KTP_MULTI_ALL));
    EXPECT_EQ(c.min, MinMax(c.type, 0));
    EXPECT_EQ(c.max, MinMax(c.type, 3));
  }
}

// a has Flag 1 and b has Flag 0. For Multi+a+b, relation 0 yields 0 and relation 1 yields 1. For
// Multi+b+a, relation 2 yields 0. A single protocol yields its own flag whatever the relation.
TEST_F(KtpQueryTest, IntCombinesFlags) {
  const struct {
    const char* type;
    int relation;
    int value;
  } cases[] = {
      {"a", 0, 1},         {"b", 0, 0},         {"Multi+a+b", 0, 0},
      {"Multi+a+b", 1, 1}, {"Multi+b+a", 2, 0}, {"My Proto", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " relation " + std::to_string(c.relation));
    int value = -1;
    // The default "0" is never needed here, because a, b and My_Proto all set Flag.
    EXPECT_KTVU(0, ktvu_ktp_get_int(c.type, "Pellam", "Flag", c.relation, "0", &value));
    EXPECT_EQ(c.value, value);
  }
}

// For the RunTimeBrowser key, a combined list reads as set only when every protocol shares one
// RunTimeBrowserGroup. w1+w2 share Web and give 1. w1+f1 give 0 under both relations. n1+w1 give 0
// because n1 has no group. n1+n1 give 0 because their flag is 0.
TEST_F(KtpQueryTest, RunTimeBrowserNeedsOneGroup) {
  Ktp("w1", "[Pellam]\nRunTimeBrowser=1\nRunTimeBrowserGroup=Web\n");
  Ktp("w2", "[Pellam]\nRunTimeBrowser=1\nRunTimeBrowserGroup=Web\n");
  Ktp("f1", "[Pellam]\nRunTimeBrowser=1\nRunTimeBrowserGroup=Forms\n");
  Ktp("n1", "[Pellam]\nRunTimeBrowser=0\n");
  const struct {
    const char* type;
    int relation;
    int value;
  } cases[] = {
      {"w1", 0, 1},          {"Multi+w1+w2", 0, 1}, {"Multi+w1+f1", 0, 0},
      {"Multi+w1+f1", 1, 0}, {"Multi+n1+w1", 1, 0},  // group differs (absent vs Web)
      {"Multi+n1+n1", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int value = -1;
    EXPECT_KTVU(0, ktvu_ktp_get_int(c.type, "Pellam", "RunTimeBrowser", c.relation, "0", &value));
    // Only zero versus nonzero is compared. The raw value is streamed so that a failure shows it.
    EXPECT_EQ(c.value != 0, value != 0) << value;
  }
  // Any other key keeps the reader's value, groups or not.
  int value = -1;
  // g1 and g2 conflict in group just as w1 and f1 do, but the read below asks for Other instead of
  // RunTimeBrowser.
  Ktp("g1", "[Pellam]\nOther=1\nRunTimeBrowserGroup=Web\n");
  Ktp("g2", "[Pellam]\nOther=1\nRunTimeBrowserGroup=Forms\n");
  EXPECT_KTVU(0, ktvu_ktp_get_int("Multi+g1+g2", "Pellam", "Other", 0, "0", &value));
  EXPECT_EQ(1, value);
}

// "Mine" plus its terminator fills exactly 5 bytes. With 4 bytes the call returns
// KTVU_E_NO_MEMORY, writes nothing past the buffer and sets no new message.
TEST_F(KtpQueryTest, StringMustLeaveRoomForTheTerminator) {
  char before[KTVU_ERROR_TEXT_SIZE];
  // The last message is saved before the calls, so the final check can show that the too-small
  // failure left it untouched.
  ktvu_get_last_error_string(before);
  // "Mine" is four characters.
  GuardedBuffer exact(5);
  EXPECT_KTVU(
      0, ktvu_ktp_get_string("My_Proto", "Pellam", "Name", KTP_MULTI_ALL, "", exact.data(), 5));
  EXPECT_EQ("Mine", exact.text());
  GuardedBuffer small(4);
  EXPECT_EQ(KTVU_E_NO_MEMORY,
            ktvu_ktp_get_string("My_Proto", "Pellam", "Name", KTP_MULTI_ALL, "", small.data(), 4));
  EXPECT_TRUE(small.guard_intact());
  EXPECT_EQ(std::string(before), LastError());
}

// A null type, key, output or default, relation 9, or a zero-size buffer each give
// KTVU_E_INTERNAL. The message names the export that was called. Relations 0 to 2 are accepted in
// the tests above.
TEST_F(KtpQueryTest, ArgumentChecks) {
  int value = 0;
  char dst[16];
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_int(nullptr, "Pellam", "Flag", 0, "0", &value));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_ktp_get_int')",
            LastError());
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_int("a", "Pellam", "Flag", 0, "0", nullptr));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_int("a", "Pellam", "Flag", 9, "0", &value));
  EXPECT_EQ(KTVU_E_INTERNAL,
            ktvu_ktp_get_string("a", "Pellam", nullptr, KTP_MULTI_ALL, "", dst, 16));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_ktp_get_string')",
            LastError());
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_string("a", "Pellam", "Name", KTP_MULTI_ALL, "", dst, 0));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_min_max_int("a", "Pellam", "Level", nullptr, 0, &value));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_ktp_get_min_max_int')",
            LastError());
  // The fifth argument is the default text, so a null default is rejected here too.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_int_from_usr("x.usr", "Pellam", "Flag", 0, nullptr));
  // A null script path gives KTVU_E_NO_USR_PATH, not KTVU_E_INTERNAL, and that check comes before
  // the null default is looked at.
  EXPECT_EQ(KTVU_E_NO_USR_PATH,
            ktvu_get_all_ktp_key_from_script_as_unique(nullptr, "Pellam", "List", "", dst, 16));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_all_ktp_key_from_script_as_unique("x.usr", "Pellam", "List",
                                                                        nullptr, dst, 16));
}

// A script's protocols come from its Type line: Multi takes ActiveTypes, and a single name such as
// My Proto maps to My_Proto. For multi, flag 0 gives 1 from a, while flag 1 gives 0 because b's
// Flag is 0.
TEST_F(KtpQueryTest, ScriptQueries) {
  std::string multi = Usr("[General]\nType=Multi\nActiveTypes=a,b\n", "m");
  std::string single = Usr("[General]\nType=My Proto\n", "one");
  std::string untyped = Usr("[General]\nActiveTypes=a\n", "none");
  // flag 0: any protocol; otherwise all of them.
  EXPECT_EQ(1, ktvu_ktp_get_int_from_usr(multi.c_str(), "Pellam", "Flag", 0, "0"));
  EXPECT_EQ(0, ktvu_ktp_get_int_from_usr(multi.c_str(), "Pellam", "Flag", 1, "0"));
  EXPECT_EQ(1, ktvu_ktp_get_int_from_usr(single.c_str(), "Pellam", "Flag", 1, "0"));
  // This script has ActiveTypes but no Type line, so it has no protocol list.
  EXPECT_EQ(KTVU_E_NO_USR_PATH,
            ktvu_ktp_get_int_from_usr(untyped.c_str(), "Pellam", "Flag", 0, "0"));

  char dst[32];
  // The start list "w,x" is merged with a's x,y and b's y,z, and duplicates are dropped, giving
  // "w,x,y,z". That is 7 characters, so it needs 8 bytes, and the 7-byte call below fails with
  // KTVU_E_NO_MEMORY.
  EXPECT_KTVU(0, ktvu_get_all_ktp_key_from_script_as_unique(multi.c_str(), "Pellam", "List", "w,x",
                                                            dst, 32));
  EXPECT_STREQ("w,x,y,z", dst);
  EXPECT_EQ(KTVU_E_NO_MEMORY, ktvu_get_all_ktp_key_from_script_as_unique(multi.c_str(), "Pellam",
                                                                         "List", "w,x", dst, 7));
  EXPECT_EQ(KTVU_E_NO_USR_PATH, ktvu_get_all_ktp_key_from_script_as_unique(
                                    untyped.c_str(), "Pellam", "List", "", dst, 32));
}

// A script whose protocol list cannot be read gives -81001 without a message: the
// failed read of its descriptor leaves the last message as it was.
TEST_F(KtpQueryTest, AnUnreadableDescriptorGivesNoListAndNoMessage) {
  // This test never writes that path, so the descriptor read fails.
  const std::string missing = box_.Path("scripts/none/none.usr");
  char dst[32];
  // A known failure is set first, so the later checks compare against a definite message.
  ASSERT_EQ(KTVU_E_INTERNAL, ktvu_ktp_get_int_from_usr("x.usr", "Pellam", "Flag", 0, nullptr));
  const std::string before = LastError();
  EXPECT_EQ(KTVU_E_NO_USR_PATH,
            ktvu_ktp_get_int_from_usr(missing.c_str(), "Pellam", "Flag", 0, "0"));
  EXPECT_EQ(before, LastError());
  EXPECT_EQ(KTVU_E_NO_USR_PATH, ktvu_get_all_ktp_key_from_script_as_unique(
                                    missing.c_str(), "Pellam", "List", "", dst, 32));
  EXPECT_EQ(before, LastError());
}

// UseThreads=NO gives 0 at once. YES or no setting consults the protocol's EnableThreads key for
// the platform: Linux reads 1 and SunOS reads 0. AIX has no key, so it takes the default. With an
// empty settings file, t on Linux gives 1. For WINDOWS64, t2 reads plain EnableThreads, which is
// 0.
TEST_F(KtpQueryTest, ThreadsByPlatform) {
  Ktp("t", "[Pellam]\nEnableThreads=1\nEnableThreadsLinux=1\nEnableThreadsSunOS=0\n");
  Ktp("t2", "[Pellam]\nEnableThreads=0\nEnableThreadsLinux=1\n");
  const struct {
    const char* cfg;
    const char* type;
    int platform;
    int result;
  } cases[] = {
      {"UseThreads=NO\n", "t", KTVU_PLATFORM_LINUX, 0},  // the protocol is not asked
      {"UseThreads=YES\n", "t", KTVU_PLATFORM_LINUX, 1},
      {"UseThreads=YES\n", "t", KTVU_PLATFORM_SUNOS, 0},
      {"UseThreads=YES\n", "t", KTVU_PLATFORM_AIX, 0},  // no key: the default "0"
      {"", "t", KTVU_PLATFORM_LINUX, 1},                // not decided by the file
      {"", "t2", KTVU_PLATFORM_WINDOWS64, 0},           // 18 and above: no suffix
      {"", "t", KTVU_PLATFORM_WINDOWS_CONTAINER, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cfg) + c.type + " " + std::to_string(c.platform));
    std::string cfg = File("s.cfg", std::string("[General]\n") + c.cfg);
    // s.cfg is rewritten at the same path every pass. Without dropping the cached copy, the first
    // pass's contents would be read again.
    ktvu_clear_cashed_file(cfg.c_str());
    EXPECT_EQ(c.result, ktvu_get_use_threads_by_platform(c.type, cfg.c_str(), c.platform));
  }
  // When the settings file does not exist, the result is -1, even though protocol t itself would
  // answer.
  EXPECT_EQ(-1, ktvu_get_use_threads_by_platform("t", box_.Path("no.cfg").c_str(), 4));
}

// No session is started, so each query gives KTVU_E_NO_READER with a -81052 message naming the
// export.
TEST(KtpQueryWithoutSession, NoReader) {
  int value = 0;
  char dst[16];
  EXPECT_EQ(KTVU_E_NO_READER, ktvu_ktp_get_int("a", "Pellam", "Flag", 0, "0", &value));
  EXPECT_EQ("Error (-81052): KT_PELLAM internal error (Failed at: 'ktvu_ktp_get_int')",
            LastError());
  EXPECT_EQ(KTVU_E_NO_READER,
            ktvu_ktp_get_string("a", "Pellam", "Name", KTP_MULTI_ALL, "", dst, 16));
  EXPECT_EQ(KTVU_E_NO_READER, ktvu_ktp_get_min_max_int("a", "Pellam", "Level", "0", 1, &value));
  EXPECT_EQ(KTVU_E_NO_READER, ktvu_ktp_get_int_from_usr("x.usr", "Pellam", "Flag", 0, "0"));
  EXPECT_EQ("Error (-81052): KT_PELLAM internal error (Failed at: 'ktvu_ktp_get_int_from_usr')",
            LastError());
  EXPECT_EQ(KTVU_E_NO_READER,
            ktvu_get_all_ktp_key_from_script_as_unique("x.usr", "Pellam", "List", "", dst, 16));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
