// The driver options that come from a script's settings.
#include <string>

#include "src/cmdline/cmd_line.h"
#include "tests/protocol/protocol_fixture.h"

namespace ktvu {
namespace test {
namespace {

// The option added when the profile gives no days of its own; it always comes after the modem
// options, as each case's expected text shows.
constexpr char kDefaultDays[] = " -param_non_working_days \"6,7\"";

class CmdLineTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    // pa and pb both list ModemSpeedTab (pb in other letter case), while pn lacks it; the
    // combined-type tests rely on that difference.
    Ktp("pa", "[Pellam]\nCFG_TAB_DLL=GeneralTab,ModemSpeedTab\n");
    Ktp("pb", "[Pellam]\nCFG_TAB_DLL=generaltab,MODEMSPEEDTAB,BrowserTab\n");
    Ktp("pn", "[Pellam]\nCFG_TAB_DLL=GeneralTab\n");
  }
  // The options for type and a descriptor with the given text; "error N" on failure.
  std::string Options(const char* type, const std::string& usr_text, int size = 1024) {
    // Every call writes a new descriptor named c1, c2 and so on, so no case reads a file left by
    // another.
    std::string usr = Usr(usr_text, "c" + std::to_string(++scripts_));
    GuardedBuffer text(static_cast<size_t>(size));
    int length = size;
    int rc = ktvu_get_script_cmd_line(type, usr.c_str(), text.data(), &length);
    EXPECT_TRUE(text.guard_intact());
    // A failure becomes the text "error N", so a case can expect an error code and a text in the
    // same way.
    if (rc != 0) return "error " + std::to_string(rc);
    EXPECT_EQ(static_cast<int>(text.text().size()), length);
    return text.text();
  }

 private:
  int scripts_ = 0;
};

struct OptionCase {
  const char* name;
  const char* type;
  const char* usr;
  const char* options;  // without the non-working-days option, which follows it
};

TEST_F(CmdLineTest, ModemSpeedOptions) {
  // Notable rows: a [ModemSpeed] section is used even when [Web] has values; a speed beginning
  // with 0 or a negative one yields nothing; for Oracle_NCA only "true" enables MSS, "1" does not;
  // mobile mode 3 turns "1-2" into "1,2"; mobile mode 2 without a comma still writes both options,
  // with empty values.
  const OptionCase cases[] = {
      {"no settings", "VXWeb", "[General]\nType=VXWeb\n", ""},
      {"web section", "VXWeb", "[Web]\nEnableModemSpeed=1\nModemSpeed=512\n",
       " -ModemSpeed 512 -extra_ext kt_socks"},
      {"web custom speed", "vxweb",
       "[Web]\nEnableModemSpeed=0\nEnableCustomModemSpeed=1\n"
       "CustomModemSpeed=300\n",
       " -ModemSpeed 300 -extra_ext kt_socks"},
      {"web section off", "VXWeb", "[Web]\nEnableModemSpeed=0\nModemSpeed=512\n", ""},
      {"script section decides", "VXWeb",
       "[ModemSpeed]\nEnableModemSpeed=1\nModemSpeed=0\n[Web]\nEnableModemSpeed=1\n"
       "ModemSpeed=512\n",
       ""},
      {"script section speed", "Multi+pa+pb", "[ModemSpeed]\nEnableModemSpeed=1\nModemSpeed=64\n",
       " -ModemSpeed 64 -extra_ext kt_socks"},
      {"script custom speed", "pa",
       "[ModemSpeed]\nEnableModemSpeed=0\nEnableCustomModemSpeed=1\nCustomModemSpeed=99\n",
       " -ModemSpeed 99 -extra_ext kt_socks"},
      {"speed beginning with 0", "VXWeb", "[Web]\nEnableModemSpeed=1\nModemSpeed=0128\n", ""},
      {"negative speed stops the custom read", "pa",
       "[ModemSpeed]\nEnableModemSpeed=1\nModemSpeed=-5\nEnableCustomModemSpeed=1\n"
       "CustomModemSpeed=99\n",
       ""},
      {"test case, no AutMode", "Wendal", "[Web]\nEnableModemSpeed=1\nModemSpeed=512\n", ""},
      {"test case with AutMode", "wendal",
       "[RtsConfigfuration]\nAutMode=1\n[Web]\nEnableModemSpeed=1\nModemSpeed=512\n",
       " -ModemSpeed 512 -extra_ext kt_socks"},
      {"sockets read Real", "WinSock",
       "[Web]\nEnableModemSpeed=1\nModemSpeed=512\n[Real]\nEnableModemSpeed=1\nModemSpeed=28\n",
       " -ModemSpeed 28 -extra_ext kt_socks"},
      {"forms read MSS", "Oracle_NCA", "[MSS]\nEnableModemSpeed=true\nModemSpeedBps=9600\n",
       " -ModemSpeed 9600 -extra_ext kt_socks"},
      {"forms MSS off", "Oracle_NCA", "[MSS]\nEnableModemSpeed=1\nModemSpeedBps=9600\n", ""},
      {"other type ignores Web", "pa", "[Web]\nEnableModemSpeed=1\nModemSpeed=512\n", ""},
      {"mobile, mode 2", "Mobile",
       "[ModemSpeed]\nModemSpeedMode=2\nModemSpeedDownloadAndUpload=384,128\n",
       " -ModemDownloadSpeed 384 -ModemUploadSpeed 128 -extra_ext kt_socks"},
      {"mobile, mode 2 without comma", "web2ui",
       "[ModemSpeed]\nModemSpeedMode=2\nModemSpeedDownloadAndUpload=384\n",
       " -ModemDownloadSpeed  -ModemUploadSpeed  -extra_ext kt_socks"},
      {"mobile in a combined type, mode 3", "Multi+Mobile+pa",
       "[ModemSpeed]\nModemSpeedMode=3\nModemSpeedDownload=1-2\nModemSpeedUpload=3\n",
       " -ModemDownloadSpeed 1,2 -ModemUploadSpeed 3 -extra_ext kt_socks"},
      {"mobile, mode 3 without values", "Web2UIMob", "[ModemSpeed]\nModemSpeedMode=3\n", ""},
      {"mobile, mode 1", "Mobile",
       "[ModemSpeed]\nModemSpeedMode=1\nModemSpeedDownloadAndUpload=384,128\n", ""},
      {"mobile, mode 4", "Mobile", "[ModemSpeed]\nModemSpeedMode=4\n",
       " -ModemDownloadSpeed  -ModemUploadSpeed  -extra_ext kt_socks"},
      {"not mobile, mode 2", "VXWeb",
       "[ModemSpeed]\nModemSpeedMode=2\nModemSpeedDownloadAndUpload=384,128\n", ""},
      {"not mobile, mode 3", "pa",
       "[ModemSpeed]\nModemSpeedMode=3\nModemSpeedDownload=1\nModemSpeedUpload=3\n", ""},
  };
  // Each expected text is the case's modem options followed by the default days.
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(c.options) + kDefaultDays, Options(c.type, c.usr));
  }
}

// Every protocol of a combined type needs the modem speed page: pn lacks it, and a protocol
// without a descriptor counts as lacking it.
TEST_F(CmdLineTest, ProtocolWithoutModemSpeedPageEndsWithNoOptions) {
  const char* usr = "[ModemSpeed]\nEnableModemSpeed=1\nModemSpeed=64\n";
  EXPECT_EQ("", Options("Multi+pa+pn", usr));
  EXPECT_EQ("", Options("Multi+Mobile+pn+pa", usr));
  EXPECT_EQ("", Options("Multi+missing", usr));  // no descriptor: no page
  // The walk ends at the first empty name, so pn after it is not examined.
  EXPECT_EQ(std::string(" -ModemSpeed 64 -extra_ext kt_socks") + kDefaultDays,
            Options("Multi+pa++pn", usr));
  // A single type is not examined at all.
  EXPECT_EQ(std::string(" -ModemSpeed 64 -extra_ext kt_socks") + kDefaultDays, Options("pn", usr));
}

// NonWorkingDays in the profile replaces the default days, and an empty value drops the option
// entirely while the modem options still appear.
TEST_F(CmdLineTest, NonWorkingDaysFromTheProfile) {
  File("profile/pellam.ini", "[Misc]\nNonWorkingDays=1,7\n");
  EXPECT_EQ(" -param_non_working_days \"1,7\"", Options("pa", "[General]\n"));
  File("profile/pellam.ini", "[Misc]\nNonWorkingDays=\n");
  EXPECT_EQ("", Options("pa", "[General]\n"));
  EXPECT_EQ(" -ModemSpeed 8 -extra_ext kt_socks",
            Options("pa", "[ModemSpeed]\nEnableModemSpeed=1\nModemSpeed=8\n"));
}

TEST_F(CmdLineTest, BufferSize) {
  // 143 bytes is the least accepted; below it nothing is written and the size stays.
  std::string usr = Usr("[General]\n", "size");
  // 142 bytes is one below the accepted minimum; the 'x' shows the call wrote nothing, and length
  // keeps its input value.
  GuardedBuffer small(142);
  small.data()[0] = 'x';
  int length = 142;
  EXPECT_EQ(-1, ktvu_get_script_cmd_line("pa", usr.c_str(), small.data(), &length));
  EXPECT_EQ(142, length);
  EXPECT_EQ('x', small.data()[0]);
  // At 143 bytes the same request succeeds and returns the default days.
  EXPECT_EQ(kDefaultDays, Options("pa", "[General]\n", 143));
  // Each null argument alone gives -1, the same code as a buffer that is too small.
  EXPECT_EQ(-1, ktvu_get_script_cmd_line(nullptr, usr.c_str(), small.data(), &length));
  EXPECT_EQ(-1, ktvu_get_script_cmd_line("pa", nullptr, small.data(), &length));
  EXPECT_EQ(-1, ktvu_get_script_cmd_line("pa", usr.c_str(), nullptr, &length));
  EXPECT_EQ(-1, ktvu_get_script_cmd_line("pa", usr.c_str(), small.data(), nullptr));
}

TEST_F(CmdLineTest, TextThatDoesNotFitIsNotWritten) {
  // The longest text: two 99-character speeds and 127 characters of days, 412 in all.
  std::string speed(99, '9');
  std::string days(127, '6');
  File("profile/pellam.ini", "[Misc]\nNonWorkingDays=" + days + "\n");
  // The stored values are 100 and 101 characters long, but the expected text keeps only the first
  // 99 of each.
  std::string usr_text = "[ModemSpeed]\nModemSpeedMode=3\nModemSpeedDownload=" + speed +
                         "0\nModemSpeedUpload=" + speed + "12\n";
  std::string expected = " -ModemDownloadSpeed " + speed + " -ModemUploadSpeed " + speed +
                         " -extra_ext kt_socks -param_non_working_days \"" + days + "\"";
  // 21 + 99 + 19 + 99 + 20 for the modem options, 26 + 127 + 1 for the quoted days: 412
  // characters.
  ASSERT_EQ(412u, expected.size());
  EXPECT_EQ(expected, Options("Mobile", usr_text, 413));
  // 412 bytes leaves no room for the terminator, so the call fails.
  EXPECT_EQ("error -1", Options("Mobile", usr_text, 412));

  std::string usr = Usr(usr_text, "long");
  // 300 bytes passes the 143-byte minimum yet cannot hold 412, and the buffer and length stay
  // exactly as they were.
  std::string text(300, 'x');
  int length = 300;
  EXPECT_EQ(-1, ktvu_get_script_cmd_line("Mobile", usr.c_str(), text.data(), &length));
  EXPECT_EQ(300, length);
  EXPECT_EQ(std::string(300, 'x'), text);
}

TEST(CmdLineMobileType, Names) {
  // Matching ignores case and needs the whole name: "Web2UI" is accepted but its prefix "Web2" is
  // not.
  for (const char* name : {"Mobile", "MOBILE", "Web2UIMob", "web2uimob", "Web2UI"}) {
    EXPECT_TRUE(ktvu_is_mobile_type(name)) << name;
  }
  for (const char* name : {"", "Mobil", "Web2", "VXWeb", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(ktvu_is_mobile_type(name)) << (name ? name : "null");
  }
}

// No ktvu_init here, so no session exists.
TEST(CmdLineWithoutSession, SingleTypeGetsTheDefaultsCombinedTypeHasNoReader) {
  Sandbox box;
  box.Install();
  std::string usr = box.Write("s.usr", "[Web]\nEnableModemSpeed=1\nModemSpeed=512\n");
  char text[200];
  int length = sizeof text;
  // A single type still succeeds, but the [Web] speed is ignored and only the default days come
  // back.
  EXPECT_EQ(0, ktvu_get_script_cmd_line("VXWeb", usr.c_str(), text, &length));
  EXPECT_STREQ(kDefaultDays, text);
  length = sizeof text;
  // A combined type gives KTVU_E_NO_READER and records the message checked below.
  EXPECT_EQ(KTVU_E_NO_READER, ktvu_get_script_cmd_line("Multi+pa", usr.c_str(), text, &length));
  EXPECT_EQ("Error (-81052): KT_PELLAM internal error (Failed at: 'ktvu_get_script_cmd_line')",
            LastError());
}

}  // namespace
}  // namespace test
}  // namespace ktvu
