// Reading script INI files through the session's cache: the result rules of every
// reader, caching until a file is dropped, and the behaviour without a session.
#include "src/frame/usr_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/fault_env.h"
#include "tests/support/key_list.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

using test::FaultEnv;
using test::LastError;
using test::Sandbox;
using test::SplitKeyList;

// Ten holds exactly ten characters for the cut cases; Empty is present with no value, as distinct
// from an absent key.
constexpr char kUsr[] =
    "[General]\n"
    "Type=Multi\n"
    "Empty=\n"
    "Ten=abcdefghij\n"
    "[Actions]\n"
    "begin_run=begin_run.c\n"
    "Action=Action.c\n"
    "finish_run=finish_run.c\n";

class UsrAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.Install();
    usr_ = box_.Write("script/s.usr", kUsr);
  }
  void TearDown() override { ktvu_end(); }

  // SetUp does not start the session, so tests can check the readers without one.
  void Start() { ASSERT_KTVU(0, ktvu_start()); }

  // A value read of usr_ into a buffer of size bytes followed by guard bytes.
  int Read(const char* section, const char* key, const char* default_value, unsigned size,
           std::string* out) {
    // Eight guard bytes follow the size bytes given to the reader; any change to them means a
    // write past the buffer. out takes the text up to the first NUL.
    std::string buffer(size + 8, '#');
    int rc = ktvu_get_usr_param(usr_.c_str(), section, key, default_value, buffer.data(), size);
    EXPECT_EQ(std::string(8, '#'), buffer.substr(size)) << "written past the buffer";
    *out = buffer.c_str();
    return rc;
  }

  std::string Value(const std::string& path, const char* section, const char* key) {
    char out[256];
    // Any result of zero or more counts as a read; out holds the value or an empty default.
    EXPECT_GE(ktvu_get_usr_param(path.c_str(), section, key, "", out, sizeof out), 0);
    return out;
  }

  Sandbox box_;
  std::string usr_;
};

TEST_F(UsrAccessTest, ValueReadsFollowTheResultTable) {
  Start();
  struct Case {
    const char* key;
    const char* default_value;
    unsigned size;
    // Present values give length + 1 when they fit, absent ones the default's length without the +
    // 1. So "Empty" gives 1 and a missing key with no default gives 0, which tells empty from
    // absent. A cut gives size, with size - 1 characters kept.
    int result;
    const char* out;
  } cases[] = {
      {"Type", "None", 10, 6, "Multi"},        // present: length + 1
      {"Type", nullptr, 6, 6, "Multi"},        // fits exactly
      {"Ten", nullptr, 5, 5, "abcd"},          // cut: size - 1 characters, terminated
      {"Ten", nullptr, 1, 1, ""},              //
      {"Ten", nullptr, 13, 11, "abcdefghij"},  // size - 3 characters also give size - 2
      {"Missing", "None", 260, 4, "None"},     // absent: the default's length
      {"Missing", nullptr, 260, 0, ""},        //
      {"Missing", "", 260, 0, ""},             //
      {"Missing", "toolong", 5, 4, "tool"},    // a default is cut to the buffer
      {"Empty", "None", 260, 1, ""},           // present but empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    std::string out;
    EXPECT_EQ(c.result, Read("General", c.key, c.default_value, c.size, &out));
    EXPECT_EQ(c.out, out);
  }
}

TEST_F(UsrAccessTest, ListReadsReturnTheSizeAndSignalACutKeyList) {
  Start();
  std::vector<char> out(100, '#');
  // A null section and key ask for the section names. When the list fits, the result is the buffer
  // size (100), not the list's length.
  EXPECT_EQ(100, ktvu_get_usr_param(usr_.c_str(), nullptr, nullptr, nullptr, out.data(), 100));
  EXPECT_EQ((std::vector<std::string>{"General", "Actions"}), SplitKeyList(out.data()));

  EXPECT_EQ(100, ktvu_get_usr_param(usr_.c_str(), "Actions", nullptr, nullptr, out.data(), 100));
  EXPECT_EQ((std::vector<std::string>{"begin_run", "Action", "finish_run"}),
            SplitKeyList(out.data()));

  // The key list "begin_run\0Action\0finish_run\0\0" needs 29 bytes; with 20 the result is 18,
  // size - 2, the cut signal.
  EXPECT_EQ(18, ktvu_get_usr_param(usr_.c_str(), "Actions", nullptr, nullptr, out.data(), 20));

  // The callers' loop: double the buffer while the result is size - 2.
  std::vector<char> buffer(2);
  // Trace: sizes 2, 4, 8 and 16 each give size - 2 and double; at 32 the 29-byte list fits, the
  // result is 32 rather than 30, and the loop ends.
  unsigned size = 2;
  while (ktvu_get_usr_param(usr_.c_str(), "Actions", nullptr, nullptr, buffer.data(), size) ==
         static_cast<int>(size) - 2) {
    size *= 2;
    buffer.resize(size);
  }
  EXPECT_EQ((std::vector<std::string>{"begin_run", "Action", "finish_run"}),
            SplitKeyList(buffer.data()));
}

TEST_F(UsrAccessTest, ReadersNeedAStartedSessionAndLeaveTheOutputAlone) {
  // Without Start each reader returns KTVU_E_NOT_STARTED, writes neither out nor block, and sets
  // no message.
  char out[16] = "untouched";
  char* block = nullptr;
  EXPECT_EQ(KTVU_E_NOT_STARTED,
            ktvu_get_usr_param(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_get_section(usr_.c_str(), "General", out, sizeof out));
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_get_section_records(usr_.c_str(), "General", nullptr, &block));
  EXPECT_STREQ("untouched", out);
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ("", LastError());
}

TEST_F(UsrAccessTest, AFileThatCannotBeLoadedGivesItsMessage) {
  Start();
  std::string missing = box_.Path("script/none.usr");
  char out[32] = "untouched";
  char* block = nullptr;
  // The reader's own wording, kept exactly as produced.
  std::string message = "Error (-81009): KT_PELLAM: The file '" + missing + "' does not exists.";
  EXPECT_EQ(KTVU_E_FILE_MISSING,
            ktvu_get_usr_param(missing.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("", out);
  EXPECT_EQ(message, LastError());
  // out is reset so that ktvu_get_section's own emptying of it can be seen.
  std::strcpy(out, "untouched");
  EXPECT_EQ(KTVU_E_FILE_MISSING, ktvu_get_section(missing.c_str(), "General", out, sizeof out));
  EXPECT_STREQ("", out);
  EXPECT_EQ(KTVU_E_FILE_MISSING,
            ktvu_get_section_records(missing.c_str(), "General", nullptr, &block));
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(message, LastError());
}

TEST_F(UsrAccessTest, NullArgumentsAndEmptyBuffersAreRefused) {
  Start();
  char out[16];
  char* block = nullptr;
  struct Case {
    const char* name;
    int rc;
  } cases[] = {
      {"ktvu_get_usr_param", ktvu_get_usr_param(nullptr, "General", "Type", "", out, 16)},
      {"ktvu_get_usr_param", ktvu_get_usr_param(usr_.c_str(), "General", "Type", "", nullptr, 16)},
      {"ktvu_get_usr_param", ktvu_get_usr_param(usr_.c_str(), "General", "Type", "", out, 0)},
      {"ktvu_get_section", ktvu_get_section(nullptr, "General", out, 16)},
      {"ktvu_get_section", ktvu_get_section(usr_.c_str(), nullptr, out, 16)},
      {"ktvu_get_section", ktvu_get_section(usr_.c_str(), "General", nullptr, 16)},
      {"ktvu_get_section", ktvu_get_section(usr_.c_str(), "General", out, 0)},
      {"ktvu_get_section_records", ktvu_get_section_records(nullptr, "General", "Type", &block)},
      {"ktvu_get_section_records",
       ktvu_get_section_records(usr_.c_str(), "General", "Type", nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KTVU_E_INTERNAL, c.rc);
  }
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_section_records')",
            LastError());
  // A null section asks for nothing.
  EXPECT_EQ(0, ktvu_get_section_records(usr_.c_str(), nullptr, nullptr, &block));
  EXPECT_EQ(nullptr, block);
}

TEST_F(UsrAccessTest, SectionGivesItsEntriesAndSignalsACut) {
  Start();
  char out[128];
  // Unlike the list reads of ktvu_get_usr_param, a fitting section returns 0.
  EXPECT_EQ(0, ktvu_get_section(usr_.c_str(), "Actions", out, sizeof out));
  EXPECT_EQ((std::vector<std::string>{"begin_run=begin_run.c", "Action=Action.c",
                                      "finish_run=finish_run.c"}),
            SplitKeyList(out));
  // The three entries plus the final NUL need 63 bytes; with 32 the result is 30, size - 2.
  EXPECT_EQ(30, ktvu_get_section(usr_.c_str(), "Actions", out, 32));
  // A missing section is not an error: it gives 0 and empty output.
  EXPECT_EQ(0, ktvu_get_section(usr_.c_str(), "NoSuchSection", out, sizeof out));
  EXPECT_STREQ("", out);
}

TEST_F(UsrAccessTest, AFileIsReadOnceUntilItIsDropped) {
  Start();
  EXPECT_EQ("Multi", Value(usr_, "General", "Type"));
  box_.Write("script/s.usr", "[General]\nType=VXWeb\n");
  // The file is rewritten, yet the cached copy still answers.
  EXPECT_EQ("Multi", Value(usr_, "General", "Type"));
  char out[32];
  // With a session, ktvu_get_key_from_file also reads the cached copy.
  EXPECT_EQ(0, ktvu_get_key_from_file(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("Multi", out);

  EXPECT_EQ(0, ktvu_clear_cashed_file(usr_.c_str()));
  EXPECT_EQ("VXWeb", Value(usr_, "General", "Type"));
  // Dropping a path never read, or a null path, returns 0.
  EXPECT_EQ(0, ktvu_clear_cashed_file(box_.Path("never-read.ini").c_str()));
  EXPECT_EQ(0, ktvu_clear_cashed_file(nullptr));
}

TEST_F(UsrAccessTest, ClearCashedUserDropsTheScriptsFilesOnly) {
  Start();
  std::string dir = box_.Path("script");
  // s.usr names s.prm through ParameterFile and default.cfg names r.usp through DefaultRunLogic;
  // these four make up the script's set of files. other.ini shares the directory but is not named.
  usr_ = box_.Write("script/s.usr", "[General]\nParameterFile=s.prm\nV=old\n");
  std::string cfg = box_.Write("script/default.cfg", "[General]\nDefaultRunLogic=r.usp\nV=old\n");
  std::string usp = box_.Write("script/r.usp", "[General]\nV=old\n");
  std::string prm = box_.Write("script/s.prm", "[General]\nV=old\n");
  std::string other = box_.Write("script/other.ini", "[General]\nV=old\n");
  const std::vector<std::string> dropped = {usr_, cfg, usp, prm};
  // Each file is read first so that all five are cached before the rewrite.
  for (const std::string& path : dropped) EXPECT_EQ("old", Value(path, "General", "V"));
  EXPECT_EQ("old", Value(other, "General", "V"));

  box_.Write("script/s.usr", "[General]\nParameterFile=s.prm\nV=new\n");
  box_.Write("script/default.cfg", "[General]\nDefaultRunLogic=r.usp\nV=new\n");
  for (const char* name : {"script/r.usp", "script/s.prm", "script/other.ini"}) {
    box_.Write(name, "[General]\nV=new\n");
  }
  // Only the four named files are dropped; other.ini keeps answering "old" from the cache.
  EXPECT_EQ(0, ktvu_clear_cashed_user(usr_.c_str(), cfg.c_str()));
  for (const std::string& path : dropped) {
    SCOPED_TRACE(path);
    EXPECT_EQ("new", Value(path, "General", "V"));
  }
  EXPECT_EQ("old", Value(other, "General", "V"));

  // Each missing argument has its own code.
  EXPECT_EQ(KTVU_E_NO_USR_PATH, ktvu_clear_cashed_user(nullptr, cfg.c_str()));
  EXPECT_EQ(KTVU_E_NO_CFG, ktvu_clear_cashed_user(usr_.c_str(), nullptr));
}

TEST_F(UsrAccessTest, ClearCashedUserReportsNothingForMissingFiles) {
  Start();
  char before[KTVU_ERROR_TEXT_SIZE];
  // A read of a missing file plants a message; before is only a target for the read.
  ktvu_get_usr_param(box_.Path("first.usr").c_str(), "General", "Type", "", before, 8);
  std::string message = LastError();
  // Clearing files that were never loaded returns 0 and leaves the planted message unchanged.
  EXPECT_EQ(0, ktvu_clear_cashed_user(box_.Path("a.usr").c_str(), box_.Path("a.cfg").c_str()));
  EXPECT_EQ(message, LastError());
  // Without a session there is nothing to drop.
  ktvu_end();
  EXPECT_EQ(0, ktvu_clear_cashed_user(usr_.c_str(), usr_.c_str()));
  EXPECT_EQ(0, ktvu_clear_cashed_file(usr_.c_str()));
}

TEST_F(UsrAccessTest, SectionRecordsHandsOutAValueWithSpareBytes) {
  Start();
  box_.Write("script/p.usp", "[Profile Actions]\nProfile Actions name=abc\n");
  std::string usp = box_.Path("script/p.usp");
  char* block = nullptr;
  EXPECT_EQ(
      13, ktvu_get_section_records(usp.c_str(), "Profile Actions", "Profile Actions name", &block));
  ASSERT_NE(nullptr, block);
  EXPECT_STREQ("abc", block);
  std::strcat(block, ",x");  // the spare bytes are the caller's
  std::free(block);

  block = nullptr;
  // A missing key gives 0 and leaves block null.
  EXPECT_EQ(0, ktvu_get_section_records(usp.c_str(), "Profile Actions", "Missing", &block));
  EXPECT_EQ(nullptr, block);
}

TEST_F(UsrAccessTest, SectionRecordsGrowsUntilTheWholeKeyListFits) {
  Start();
  std::string text = "[Actions]\n";
  // 5000 keys make a key list far larger than 1024 bytes, so the block must grow.
  for (int i = 0; i < 5000; ++i) text += "Action" + std::to_string(i) + "=x\n";
  std::string path = box_.Write("script/big.usr", text);

  for (bool given : {false, true}) {
    SCOPED_TRACE(given ? "block given on entry" : "null on entry");
    // block is in and out: whether it is null or holds a 16-byte block on entry, on return it
    // holds the block the caller frees.
    char* block = given ? static_cast<char*>(std::malloc(16)) : nullptr;
    int size = ktvu_get_section_records(path.c_str(), "Actions", nullptr, &block);
    ASSERT_NE(nullptr, block);
    EXPECT_GT(size, 1024);
    // A power-of-two result is consistent with the block growing by doubling.
    EXPECT_EQ(0, size & (size - 1)) << "a power of two";
    std::vector<std::string> keys = SplitKeyList(block);
    ASSERT_EQ(5000u, keys.size());
    EXPECT_EQ("Action0", keys.front());
    EXPECT_EQ("Action4999", keys.back());
    // The block ends in NUL at its last byte.
    EXPECT_EQ('\0', block[size - 1]);
    std::free(block);
  }

  char* block = nullptr;
  // With null on entry the small key list fits at 1024, and that block size is the result.
  EXPECT_EQ(1024, ktvu_get_section_records(usr_.c_str(), "Actions", nullptr, &block));
  EXPECT_EQ((std::vector<std::string>{"begin_run", "Action", "finish_run"}), SplitKeyList(block));
  std::free(block);
  // A block given on entry is grown to 2048 bytes before the first read.
  block = static_cast<char*>(std::malloc(1));
  EXPECT_EQ(2048, ktvu_get_section_records(usr_.c_str(), "Actions", nullptr, &block));
  std::free(block);
}

TEST_F(UsrAccessTest, SectionRecordsReleasesItsBlockWhenGrowingFails) {
  Start();
  std::string text = "[Actions]\n";
  for (int i = 0; i < 500; ++i) text += "Action" + std::to_string(i) + "=x\n";
  std::string path = box_.Write("script/big.usr", text);
  char* block = nullptr;
  // 500 keys need more than 1024 bytes, so this file reaches the growth step.
  ASSERT_GT(ktvu_get_section_records(path.c_str(), "Actions", nullptr, &block), 1024);
  std::free(block);

  FaultEnv faults;
  // Here the first block is obtained and the growth allocation fails. The call returns 0 with
  // block null, and one failure is counted.
  faults.FailNext(FaultEnv::kAllocation, 1, 1);  // the first block, then no growth
  block = nullptr;
  EXPECT_EQ(0, ktvu_get_section_records(path.c_str(), "Actions", nullptr, &block));
  EXPECT_EQ(nullptr, block);  // and the leak checker sees the first block released
  EXPECT_EQ(1, faults.failures(FaultEnv::kAllocation));

  // Here the first allocation fails on a single-key read, giving 0 and a null block.
  faults.FailNext(FaultEnv::kAllocation);
  block = nullptr;
  EXPECT_EQ(0, ktvu_get_section_records(path.c_str(), "Actions", "Action1", &block));
  EXPECT_EQ(nullptr, block);
}

// ktvu_get_key_from_file reads the same way with and without a session.
class KeyFromFileTest : public UsrAccessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyFromFileTest, CopiesOnlyWhatFitsWithItsTerminator) {
  // The parameter chooses whether a session is started, and every case must give the same result
  // either way.
  if (GetParam()) Start();
  std::string missing = box_.Path("script/none.usr");
  struct Case {
    const char* path;
    const char* key;
    const char* default_value;
    int size;
    int result;
    const char* out;
  } cases[] = {
      {usr_.c_str(), "Ten", "", 11, 0, "abcdefghij"},  // fits exactly
      {usr_.c_str(), "Ten", "", 10, 10, "########"},   // too long: its length, out untouched
      {usr_.c_str(), "Ten", "", 3, 10, "########"},
      {usr_.c_str(), "Empty", "dflt", 8, 0, ""},
      {usr_.c_str(), "Missing", "dflt", 5, 0, "dflt"},
      {missing.c_str(), "Type", "dflt", 8, 0, "dflt"},                    // unreadable: no value
      {usr_.c_str(), "Missing", "dflt", 4, KTVU_E_INTERNAL, "########"},  // default too long
      {usr_.c_str(), "Missing", "", 0, KTVU_E_INTERNAL, "########"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    std::string before(40, '#');
    // The NUL at index 8 makes an untouched buffer read as "########". Bytes from size onward must
    // stay as they were.
    before[8] = '\0';
    std::string out = before;
    EXPECT_EQ(c.result, ktvu_get_key_from_file(c.path, "General", c.key, c.default_value,
                                               out.data(), c.size));
    EXPECT_STREQ(c.out, out.c_str());
    EXPECT_EQ(before.substr(c.size), out.substr(c.size)) << "written past the buffer";
  }
  // The last failing case, size 0, leaves this message.
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_key_from_file')",
            LastError());
  char out[8];
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_key_from_file(nullptr, "General", "Type", "", out, 8));
  EXPECT_EQ(KTVU_E_INTERNAL,
            ktvu_get_key_from_file(usr_.c_str(), "General", "Type", nullptr, out, 8));
}

INSTANTIATE_TEST_SUITE_P(Session, KeyFromFileTest, ::testing::Bool(), [](const auto& param_info) {
  // Names the two instances after whether a session was started.
  return param_info.param ? "Started" : "NotStarted";
});

TEST_F(UsrAccessTest, WithoutASessionKeyFromFileReadsTheFileAfresh) {
  char out[32];
  // Without a session each call reads the file afresh, so the rewrite below is seen at once.
  EXPECT_EQ(0, ktvu_get_key_from_file(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("Multi", out);
  box_.Write("script/s.usr", "[General]\nType=VXWeb\n");
  EXPECT_EQ(0, ktvu_get_key_from_file(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("VXWeb", out);
}

// A ktvu_end whose directory removal failed leaves the session started without a store;
// the readers must then answer as if it were closed.
TEST_F(UsrAccessTest, ASessionWithoutAStoreAnswersAsClosed) {
  Start();
  {
    FaultEnv faults;
    // faults lives only in this block, so the directory removal fails inside ktvu_end alone.
    faults.FailAlways(FaultEnv::kRemoveTree);
    ASSERT_EQ(KTVU_E_REMOVE_DIR, ktvu_end());
  }
  char out[32] = "untouched";
  EXPECT_EQ(KTVU_E_NOT_STARTED,
            ktvu_get_usr_param(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("untouched", out);
  // ktvu_get_key_from_file does not need the store and still reads the file; the two clears return
  // 0.
  EXPECT_EQ(0, ktvu_get_key_from_file(usr_.c_str(), "General", "Type", "", out, sizeof out));
  EXPECT_STREQ("Multi", out);
  EXPECT_EQ(0, ktvu_clear_cashed_file(usr_.c_str()));
  EXPECT_EQ(0, ktvu_clear_cashed_user(usr_.c_str(), usr_.c_str()));
}

TEST_F(UsrAccessTest, UspPathFromFileJoinsTheSettingsDirectory) {
  Start();
  std::string dir = box_.Path("script");
  struct Case {
    const char* text;
    int result;
    std::string out;
  } cases[] = {
      {"[General]\nDefaultRunLogic=default.usp\n", 12, dir + "/default.usp"},
      {"[General]\nDefaultRunLogic=\n", 1, dir + "/"},
      {"[General]\nOther=1\n", 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case writes its own file, so a cached copy from one case cannot answer the next.
    std::string cfg = box_.Write("script/c" + std::to_string(n++) + ".cfg", c.text);
    char out[kUspPathSize];
    EXPECT_EQ(c.result, usp_path_from_file(cfg.c_str(), out, sizeof out));
    EXPECT_EQ(c.out, out);
  }
  char out[kUspPathSize] = "untouched";
  EXPECT_EQ(KTVU_E_FILE_MISSING,
            usp_path_from_file(box_.Path("script/none.cfg").c_str(), out, sizeof out));
  EXPECT_STREQ("", out);
  // An answer that does not fit is not cut.
  std::string cfg = box_.Path("script/c0.cfg");
  char small[8] = "untouch";
  // The joined path from c0.cfg is longer than 8 bytes, so the call returns KTVU_E_TOO_SMALL and
  // empties small instead of cutting the path.
  EXPECT_EQ(KTVU_E_TOO_SMALL, usp_path_from_file(cfg.c_str(), small, sizeof small));
  EXPECT_STREQ("", small);
}

}  // namespace
}  // namespace ktvu
