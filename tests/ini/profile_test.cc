/*
 * These tests cover the profile-style API: GetProfileString, GetProfileSectionNames and
 * WriteProfileString, run on files inside a sandbox. The fixture points KTVU_PROFILE_DIR at a
 * sandbox directory, so a bare file name resolves there, while a path that includes a directory is
 * used as given. The shared pellam.ini has CRLF breaks, a quoted value, duplicate keys and two
 * [Misc] sections. The Read helper guards the caller's buffer so that any write past the stated
 * size fails the test. Writes are checked byte for byte in the file and then read back through the
 * same API.
 */
#include "src/ini/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/fault_env.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

// Each test gets a fresh sandbox whose profile directory holds the pellam.ini written in SetUp.
class ProfileTest : public ::testing::Test {
 protected:
  // The environment variable must be set before any read, since bare names such as "pellam.ini"
  // are looked up through it. The final 1 makes it overwrite any value left over from an earlier
  // test.
  void SetUp() override {
    setenv("KTVU_PROFILE_DIR", box_.MakeDir("profile").c_str(), 1);
    box_.Write("profile/pellam.ini",
               "[Misc]\r\nDataDir=/data/dir\r\nNonWorkingDays = 6,7\r\nQuoted=\"q v\"\r\n"
               "[Other]\r\nk1=1\r\nk2=2\r\nk1=3\r\n[Misc]\r\nLate=x\r\n");
  }
  // Reads one value, checking that nothing is written past size.
  std::string Read(const char* section, const char* key, const char* def, size_t size,
                   size_t* result, const char* file = "pellam.ini") {
    // The buffer has four guard '#' bytes beyond size. With size 5, for example, out holds 9
    // characters, and bytes 5 to 8 must still read "####" after the call.
    std::string out(size + 4, '#');
    *result = GetProfileString(section, key, def, out.data(), size, file);
    EXPECT_EQ("####", out.substr(size));
    // Only the first size bytes are returned, so each case can state exactly which bytes were
    // written, NULs included, and which were left as '#'.
    return out.substr(0, size);
  }
  test::Sandbox box_;
};

TEST_F(ProfileTest, ValueReadRules) {
  // Rows pass a non-null key, so every row reads a single value; result is the count of characters
  // copied, without the NUL.
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    size_t size;
    std::string out;  // the whole buffer afterwards
    size_t result;
  };
  // Worked example: "/data/dir" has 9 characters, so size 5 yields "/dat" plus a NUL and a result
  // of 4, because a value is cut to size-1. Size 0 writes nothing. A default loses trailing blanks
  // only ("def  " becomes "def"), keeping its leading blank and quotes. A null default reads as
  // empty.
  const Case cases[] = {
      {"Misc", "DataDir", "x", 12, std::string("/data/dir\0##", 12), 9},
      {" misc ", " DATADIR ", "x", 10, std::string("/data/dir\0", 10), 9},
      {"Misc", "DataDir", "x", 5, std::string("/dat\0", 5), 4},  // cut to size-1
      {"Misc", "DataDir", "x", 0, "", 0},
      {"Misc", "NonWorkingDays", "", 5, std::string("6,7\0#", 5), 3},
      {"Misc", "Quoted", "", 5, std::string("q v\0#", 5), 3},
      {"Misc", "Late", "d", 3, std::string("d\0#", 3), 1},  // only the first [Misc] counts
      {"Misc", "None", "def  ", 6, std::string("def\0##", 6), 3},
      {"Misc", "None", " \"q\" ", 6, std::string(" \"q\"\0#", 6), 4},
      {"Misc", "None", nullptr, 2, std::string("\0#", 2), 0},
      {"None", "DataDir", "abcdef", 4, std::string("abc\0", 4), 3},
  };
  for (const Case& c : cases) {
    // The trace names the key and size, so a failure points to its row.
    SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
    size_t result = 0;
    EXPECT_EQ(c.out, Read(c.section, c.key, c.def, c.size, &result));
    EXPECT_EQ(c.result, result);
  }
}

TEST_F(ProfileTest, MissingFileAndPathsWithADirectory) {
  size_t result = 0;
  // When the file is missing, the default comes back with its length, 4 for "dflt".
  EXPECT_EQ(std::string("dflt\0", 5), Read("Misc", "DataDir", "dflt", 5, &result, "none.ini"));
  EXPECT_EQ(4u, result);
  // Write returns a full path outside the profile directory, and that path is used as given.
  std::string elsewhere = box_.Write("other/p.ini", "[Misc]\nDataDir=/other\n");
  EXPECT_EQ(std::string("/other\0", 7), Read("Misc", "DataDir", "", 7, &result, elsewhere.c_str()));
  // A name without a directory is never looked up in the working directory.
  box_.Write("profile/pellam.ini", "");
  // The profile copy is emptied first, so finding "d" shows the lookup stayed in the profile
  // directory.
  EXPECT_EQ(std::string("d\0", 2), Read("Misc", "DataDir", "d", 2, &result));
}

// A null section lists section names and a null key lists keys; each name ends in a NUL, and the
// list is closed by a further NUL.
TEST_F(ProfileTest, ListsAreCutToSizeMinusTwo) {
  struct Case {
    const char* section;  // null: section names
    size_t size;
    std::string out;
    size_t result;
  };
  // The full name list needs 18 bytes. With 17, the list is treated as cut, so the result is
  // size-2 = 15. With 9, the names are cut to "Misc\0Ot" and two NULs follow, for a result of 7.
  // With room to spare, as for [Other] at size 12, the result counts the list through its last NUL
  // (9), and exactly two more NULs are written.
  const Case cases[] = {
      {nullptr, 17, std::string("Misc\0Other\0Misc\0\0", 17), 15},  // exact fit
      {nullptr, 18, std::string("Misc\0Other\0Misc\0\0\0", 18), 16},
      {nullptr, 9, std::string("Misc\0Ot\0\0", 9), 7},
      {nullptr, 1, std::string("\0", 1), 0},
      {"Other", 12, std::string("k1\0k2\0k1\0\0\0#", 12), 9},  // duplicates listed
      {"None", 4, std::string("\0\0##", 4), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section != nullptr ? c.section : "(sections)") + " size " +
                 std::to_string(c.size));
    size_t result = 0;
    // A null key asks for a list, so the default "ignored" must play no part in the output.
    EXPECT_EQ(c.out, Read(c.section, nullptr, "ignored", c.size, &result));
    EXPECT_EQ(c.result, result);
  }
  char names[32];
  // With 32 bytes the whole name list fits, giving 16. A missing file and an empty file both give
  // 0.
  EXPECT_EQ(16u, GetProfileSectionNames(names, sizeof names, "pellam.ini"));
  EXPECT_EQ(0u, GetProfileSectionNames(names, sizeof names, "none.ini"));
  box_.Write("profile/empty.ini", "");
  EXPECT_EQ(0u, GetProfileSectionNames(names, sizeof names, "empty.ini"));
}

TEST_F(ProfileTest, WriteKeepsUntouchedLinesAndIsReadAfresh) {
  const std::string before = "; settings\r\n[General]\r\nA = 1\r\n\r\n; keep\r\n[Web]\r\nB=2\r\n";
  std::string file = box_.Write("s/x.cfg", before);
  // The section and key are matched without regard to ASCII case. The line "A = 1" becomes "A=9",
  // keeping the file's "A", while the comments and the blank line keep their bytes.
  ASSERT_TRUE(WriteProfileString("general", "a", "9", file.c_str()));
  EXPECT_EQ("; settings\r\n[General]\r\nA=9\r\n\r\n; keep\r\n[Web]\r\nB=2\r\n",
            box_.Read("s/x.cfg"));
  char out[8];
  // A read right after the write sees the new value from the file.
  EXPECT_EQ(1u, GetProfileString("General", "A", "", out, sizeof out, file.c_str()));
  EXPECT_STREQ("9", out);

  // New is inserted after the last key line of [General], ahead of its blank line and comment. The
  // unknown section [Added] is appended at the end of the file.
  ASSERT_TRUE(WriteProfileString("General", "New", "n", file.c_str()));
  ASSERT_TRUE(WriteProfileString("Added", "K", "v", file.c_str()));
  EXPECT_EQ(
      "; settings\r\n[General]\r\nA=9\r\nNew=n\r\n\r\n; keep\r\n[Web]\r\nB=2\r\n"
      "[Added]\r\nK=v\r\n",
      box_.Read("s/x.cfg"));

  // A null value removes one key and a null key removes a whole section, which returns the file to
  // its content after the first write.
  ASSERT_TRUE(WriteProfileString("General", "New", nullptr, file.c_str()));
  ASSERT_TRUE(WriteProfileString("Added", nullptr, nullptr, file.c_str()));
  EXPECT_EQ("; settings\r\n[General]\r\nA=9\r\n\r\n; keep\r\n[Web]\r\nB=2\r\n",
            box_.Read("s/x.cfg"));
}

TEST_F(ProfileTest, LineEndingsFollowTheFile) {
  struct Case {
    std::string before;
    std::string after;
  };
  // A file using LF alone gets LF. Anything else, including mixed breaks, a text with no breaks
  // and an empty file, gets CRLF on the new lines only. A last line without a break first gets a
  // break of the same kind.
  const Case cases[] = {
      {"[S]\na=1\n", "[S]\na=1\nk=v\n"},
      {"[S]\r\na=1\n", "[S]\r\na=1\nk=v\r\n"},  // mixed: CRLF, old lines kept
      {"[S]", "[S]\r\nk=v\r\n"},
      {"", "[S]\r\nk=v\r\n"},
      {"[T]\nx=1", "[T]\nx=1\n[S]\nk=v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    std::string file = box_.Write("e.ini", c.before);
    ASSERT_TRUE(WriteProfileString("S", "k", "v", file.c_str()));
    EXPECT_EQ(c.after, box_.Read("e.ini"));
  }
  std::string created = box_.Path("created.ini");
  // A file that does not yet exist, in a directory that does, is created, and CRLF is used.
  ASSERT_TRUE(WriteProfileString("S", "k", "v", created.c_str()));
  EXPECT_EQ("[S]\r\nk=v\r\n", box_.Read("created.ini"));
}

// Values the reader would trim or unquote are written in a form that reads back equal;
// others are written as they stand.
TEST_F(ProfileTest, WrittenValuesReadBackEqual) {
  // Values the reader would trim, or whose ends are a matching pair of quotes, are wrapped in
  // double quotes. A lone or unmatched quote, or quotes that differ, are written raw, because the
  // reader keeps them anyway.
  const struct {
    const char* value;
    const char* line;  // as written into the file
  } rows[] = {
      {"plain", "k=plain"},     {" lead", "k=\" lead\""},     {"trail\t", "k=\"trail\t\""},
      {"\"q\"", "k=\"\"q\"\""}, {"'q'", "k=\"'q'\""},         {"\"", "k=\""},
      {"\"half", "k=\"half"},   {"a \"b\" c", "k=a \"b\" c"}, {"", "k="},
      {"\" x '", "k=\" x '"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    // The bare name resolves into the profile directory, which is why the file is read and removed
    // under "profile/".
    ASSERT_NE(0, WriteProfileString("S", "k", row.value, "values.ini"));
    EXPECT_EQ(std::string("[S]\r\n") + row.line + "\r\n", box_.Read("profile/values.ini"));
    size_t result = 0;
    // Only the first result characters are compared, so the NUL and the unused buffer do not
    // count.
    EXPECT_EQ(row.value, Read("S", "k", "", 64, &result, "values.ini").substr(0, result));
    // Removing the file makes every row start from a new file beginning with "[S]\r\n".
    ASSERT_TRUE(Env::Default()->RemoveFile(box_.Path("profile/values.ini")));
  }
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAsItWas) {
  const std::string before = "[S]\r\nk=v\r\n";
  std::string file = box_.Write("r/x.ini", before);
  // A break in the value or the key, or a null section, is refused before the file is touched.
  EXPECT_FALSE(WriteProfileString("S", "k", "a\r\n[T]", file.c_str()));
  EXPECT_FALSE(WriteProfileString("S", "k\n", "a", file.c_str()));
  EXPECT_FALSE(WriteProfileString(nullptr, "k", "a", file.c_str()));
  {
    // The fault lasts for this block only, and only the next rename fails; the write must report
    // that failure.
    test::FaultEnv faults;
    faults.FailNext(test::FaultEnv::kRenameFile);
    EXPECT_FALSE(WriteProfileString("S", "k", "w", file.c_str()));
  }
  // A read-only file, and then a read-only directory, must each make the write fail. The
  // attributes are reset right after so the final comparison can read the file.
  test::SetReadOnly(file, true);
  EXPECT_FALSE(WriteProfileString("S", "k", "w", file.c_str()));
  test::SetReadOnly(file, false);
  test::SetReadOnly(box_.Path("r"), true);
  EXPECT_FALSE(WriteProfileString("S", "k", "w", file.c_str()));
  test::SetReadOnly(box_.Path("r"), false);
  // None of the refused or failed writes may change a byte of the original file.
  EXPECT_EQ(before, box_.Read("r/x.ini"));

  // A missing directory is not created, so the write fails.
  EXPECT_FALSE(WriteProfileString("S", "k", "v", box_.Path("missing/x.ini").c_str()));
  // Removing from a file that is not there succeeds and creates nothing.
  EXPECT_TRUE(WriteProfileString("S", "k", nullptr, box_.Path("gone.ini").c_str()));
  EXPECT_TRUE(WriteProfileString("S", nullptr, nullptr, box_.Path("gone.ini").c_str()));
  EXPECT_EQ("", box_.Read("gone.ini"));
  // Access with mode 0 tests for existence, which shows that neither removal left a file behind.
  EXPECT_FALSE(Env::Default()->Access(box_.Path("gone.ini"), 0));
}

}  // namespace
}  // namespace ktvu
