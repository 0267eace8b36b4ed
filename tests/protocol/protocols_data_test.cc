// A script's recorded and regenerated protocols, and its script language.
#include <string>

#include "src/protocol/protocol.h"
#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

// pa and pb carry a CommonName under [Protocol]. bare has none, so a common-name read of bare
// yields an empty name followed by the comma.
class ProtocolsDataTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    Ktp("pa", "[Protocol]\nCommonName=Proto A\n");
    Ktp("pb", "[Protocol]\nCommonName=Proto B\n");
    Ktp("bare", "[Pellam]\nLinux=x\n");
  }
};

// With common_names 0 the raw protocol keys are joined by commas. With 1, each CommonName is
// followed by a comma. Multi reads RecordedProtocols and GenerateTypes but not ActiveTypes, and
// "mULTI" counts as Multi. An empty piece in the list keeps an empty name between the commas.
TEST_F(ProtocolsDataTest, RecordedAndRegeneratedProtocols) {
  const struct {
    const char* name;
    const char* general;
    int common_names;
    const char* recorded;
    const char* regenerated;
  } cases[] = {
      {"single type", "Type=pa\n", 0, "pa", "pa"},
      {"single common name", "Type=pa\n", 1, "Proto A,", "Proto A,"},
      {"no common name", "Type=bare\n", 1, ",", ","},
      {"multi keys", "Type=Multi\nRecordedProtocols=pa,pb\nGenerateTypes=pb\n", 0, "pa,pb", "pb"},
      {"multi common names", "Type=Multi\nRecordedProtocols=pa,pb\nGenerateTypes=pb\n", 1,
       "Proto A,Proto B,", "Proto B,"},
      {"multi without the keys", "Type=Multi\nActiveTypes=pa\n", 0, "", ""},
      {"empty list", "Type=Multi\n", 1, "", ""},
      {"lower-case multi", "Type=mULTI\nRecordedProtocols=pb\n", 1, "Proto B,", ""},
      {"empty piece", "Type=Multi\nRecordedProtocols=pa,,pb\n", 1, "Proto A,,Proto B,", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string usr = Usr(std::string("[General]\n") + c.general, "p");
    // The same p.usr is rewritten each pass, so its cached copy must be dropped first.
    ktvu_clear_cashed_file(usr.c_str());
    // The "stale" prefill shows that an empty answer really wrote a terminator.
    char dst[64] = "stale";
    EXPECT_KTVU(0, ktvu_get_recoreded_protocols(usr.c_str(), c.common_names, dst, 64));
    EXPECT_STREQ(c.recorded, dst);
    EXPECT_KTVU(0, ktvu_get_regenerate_protocols(usr.c_str(), c.common_names, dst, 64));
    EXPECT_STREQ(c.regenerated, dst);
  }
}

// "pa,pb" needs 6 bytes and the common names need 17, so 5 and 16 give KTVU_E_TOO_SMALL. Those
// failures write nothing past the buffer and leave the last message unchanged.
TEST_F(ProtocolsDataTest, AnswerMustLeaveRoomForTheTerminator) {
  std::string usr = Usr("[General]\nType=Multi\nRecordedProtocols=pa,pb\n");
  char before[KTVU_ERROR_TEXT_SIZE];
  ktvu_get_last_error_string(before);
  // "pa,pb" is 5 characters; "Proto A,Proto B," 16.
  GuardedBuffer five(5);
  EXPECT_EQ(KTVU_E_TOO_SMALL, ktvu_get_recoreded_protocols(usr.c_str(), 0, five.data(), 5));
  EXPECT_TRUE(five.guard_intact());
  GuardedBuffer six(6);
  EXPECT_KTVU(0, ktvu_get_recoreded_protocols(usr.c_str(), 0, six.data(), 6));
  EXPECT_EQ("pa,pb", six.text());
  GuardedBuffer sixteen(16);
  EXPECT_EQ(KTVU_E_TOO_SMALL, ktvu_get_recoreded_protocols(usr.c_str(), 1, sixteen.data(), 16));
  EXPECT_TRUE(sixteen.guard_intact());
  EXPECT_EQ(std::string(before), LastError());
}

TEST_F(ProtocolsDataTest, Failures) {
  char dst[32];
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_regenerate_protocols(nullptr, 0, dst, 32));
  // The message names ktvu_get_protocols_data, not the export that was called.
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_protocols_data')",
            LastError());
  std::string usr = Usr("[General]\nType=pa\n");
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_regenerate_protocols(usr.c_str(), 0, nullptr, 32));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_regenerate_protocols(usr.c_str(), 0, dst, 0));
  // A script file that does not exist gives KTVU_E_FILE_MISSING rather than KTVU_E_INTERNAL.
  EXPECT_EQ(KTVU_E_FILE_MISSING,
            ktvu_get_recoreded_protocols(box_.Path("gone.usr").c_str(), 0, dst, 32));
}

// Only the first [Actions] entry counts, by its extension. c, cpp and cs give 0, vb gives 1, VBS
// 2, Java 3 and JS 4. An upper-case C, an unknown extension, a missing extension, an empty entry
// or no actions give -1, and so does an empty or null path.
TEST_F(ProtocolsDataTest, ScriptLanguageFromTheFirstAction) {
  const struct {
    const char* actions;
    int code;
  } cases[] = {
      {"begin_run=Action.c\nAction=x.js\n", 0},
      {"begin_run=Action.cpp\n", 0},
      {"begin_run=Action.cs\n", 0},
      {"begin_run=Action.vb\n", 1},
      {"begin_run=Action.VBS\n", 2},
      {"begin_run=Action.Java\n", 3},
      {"begin_run=Action.JS\n", 4},
      {"begin_run=Action\n", -1},
      {"begin_run=Action.C\n", -1},
      {"begin_run=Action.py\n", -1},
      {"begin_run=\n", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actions);
    std::string usr = Usr(std::string("[General]\nType=pa\n[Actions]\n") + c.actions, "l");
    ktvu_clear_cashed_file(usr.c_str());
    EXPECT_EQ(c.code, ktvu_get_script_language(usr.c_str()));
  }
  EXPECT_EQ(-1, ktvu_get_script_language(""));
  EXPECT_EQ(-1, ktvu_get_script_language(nullptr));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
