// The library's own reads of script INI files: whole answers far beyond the sizes of the
// exports' buffers, the silent -81022, the -81009 message, and quiet reads that leave
// the message of the call around them alone.
#include "src/frame/script_ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

using test::LastError;
using test::Sandbox;

// The strings of a list.
std::vector<std::string> Items(const IniList& list) {
  std::vector<std::string> items;
  // list.items holds NUL-terminated strings back to back, ended by an empty one; the loop steps
  // over each string and its terminator and stops at the first empty string. For "a\0bc\0\0" it
  // gives {"a", "bc"}, and an empty items string gives none.
  for (const char* p = list.items.c_str(); *p != '\0'; p += std::strlen(p) + 1) items.push_back(p);
  return items;
}

// One read of each kind, as code and answer text (a list as its items joined by '|').
struct Read {
  // Used only as the SCOPED_TRACE label, so a failure names the read that broke.
  const char* name;
  // Calls one reader on path with the given report mode, stores its answer text and returns the
  // reader's code.
  std::function<int(const char* path, Report report, std::string* answer)> run;
};

std::string Joined(const IniList& list) {
  std::string text;
  // Items never yields an empty string, so text is empty only before the first item and no leading
  // '|' appears.
  for (const std::string& item : Items(list)) text += (text.empty() ? "" : "|") + item;
  return text;
}

const std::vector<Read>& EveryRead() {
  // Built once on first call. The order matters: EveryReadAnswersItsFile pairs each read with
  // expected[i] by index.
  static const std::vector<Read> reads = {
      {"value",
       [](const char* path, Report report, std::string* answer) {
         // The " (found)" suffix makes a present value distinguishable from an absent one in the
         // single answer string.
         IniValue value = ReadIniValue(path, "General", "Type", report);
         *answer = value.text + (value.found ? " (found)" : "");
         return value.code;
       }},
      {"keys",
       [](const char* path, Report report, std::string* answer) {
         IniList list = ReadIniKeys(path, "General", report);
         *answer = Joined(list);
         return list.code;
       }},
      {"entries",
       [](const char* path, Report report, std::string* answer) {
         IniList list = ReadIniEntries(path, "General", report);
         *answer = Joined(list);
         return list.code;
       }},
      {"section names",
       [](const char* path, Report report, std::string* answer) {
         IniList list = ReadIniSectionNames(path, report);
         *answer = Joined(list);
         return list.code;
       }},
  };
  return reads;
}

class ScriptIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sandbox is installed before ktvu_start; the ASSERT stops the test when the session
    // cannot start.
    box_.Install();
    ASSERT_EQ(0, ktvu_start());
  }
  void TearDown() override { ktvu_end(); }

  Sandbox box_;
};

TEST_F(ScriptIniTest, EveryReadAnswersItsFile) {
  std::string path = box_.Write("s.usr", "[General]\nType=Multi\nActiveTypes=a,b\n[Actions]\n");
  // Same order as EveryRead: value, keys, entries, section names.
  const char* expected[] = {"Multi (found)", "Type|ActiveTypes", "Type=Multi|ActiveTypes=a,b",
                            "General|Actions"};
  for (size_t i = 0; i < EveryRead().size(); ++i) {
    SCOPED_TRACE(EveryRead()[i].name);
    std::string answer;
    EXPECT_EQ(0, EveryRead()[i].run(path.c_str(), Report::kMessage, &answer));
    EXPECT_EQ(expected[i], answer);
  }
}

TEST_F(ScriptIniTest, AFileThatCannotBeLoadedGivesItsMessageOnlyWhenReported) {
  std::string missing = box_.Path("none.usr");
  for (const Read& read : EveryRead()) {
    SCOPED_TRACE(read.name);
    // A prior message is planted so the quiet read can be shown to leave it alone; it prints as
    // "Error (-81012): before".
    SetLastError(KTVU_E_INTERNAL, "%s", "before");
    // "stale" shows that a failing read still empties the answer.
    std::string answer = "stale";
    EXPECT_EQ(KTVU_E_FILE_MISSING, read.run(missing.c_str(), Report::kQuiet, &answer));
    EXPECT_EQ("", answer);
    EXPECT_EQ("Error (-81012): before", LastError());

    // The same read with kMessage replaces the planted message with the missing-file text naming
    // the path.
    EXPECT_EQ(KTVU_E_FILE_MISSING, read.run(missing.c_str(), Report::kMessage, &answer));
    EXPECT_EQ("", answer);
    EXPECT_EQ("Error (-81009): KT_PELLAM: The file '" + missing + "' does not exists.",
              LastError());
  }
}

// A FIFO would block an open, /dev/zero would fill memory: neither is read, and the
// message names the kind of what stands there.
TEST_F(ScriptIniTest, OnlyRegularFilesAreLoaded) {
  std::string target = box_.Write("s.usr", "[General]\nType=Multi\n");
  std::string link = box_.Path("link.usr");
  // A symlink to a regular file is followed and its target loaded.
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  EXPECT_EQ("Multi", ReadIniValue(link.c_str(), "General", "Type", Report::kMessage).text);
  // Each special file must fail with KTVU_E_FILE_MISSING, an empty answer, and a message naming
  // its kind.
  for (const Sandbox::Special& special : box_.MakeSpecialFiles("bad", ".usr")) {
    for (const Read& read : EveryRead()) {
      SCOPED_TRACE(special.kind + ", " + read.name);
      std::string answer = "stale";
      EXPECT_EQ(KTVU_E_FILE_MISSING, read.run(special.path.c_str(), Report::kMessage, &answer));
      EXPECT_EQ("", answer);
      EXPECT_EQ("Error (-81009): KT_PELLAM: The file '" + special.path +
                    "' cannot be loaded: it is a " + special.kind + ".",
                LastError());
    }
  }
}

TEST_F(ScriptIniTest, WithoutAStoreEveryReadIsSilent) {
  std::string path = box_.Write("s.usr", "[General]\nType=Multi\n");
  // Ending the session removes the store; even with kMessage every read then returns
  // KTVU_E_NOT_STARTED and keeps the planted message.
  ktvu_end();
  for (const Read& read : EveryRead()) {
    SCOPED_TRACE(read.name);
    SetLastError(KTVU_E_INTERNAL, "%s", "before");
    std::string answer = "stale";
    EXPECT_EQ(KTVU_E_NOT_STARTED, read.run(path.c_str(), Report::kMessage, &answer));
    EXPECT_EQ("", answer);
    EXPECT_EQ("Error (-81012): before", LastError());
  }
}

TEST_F(ScriptIniTest, AnswersAreWholeFarBeyondTheExportsBuffers) {
  // Longer than every buffer the exports and the old readers used (256 to 10240 bytes,
  // and their doublings), and an entry list of many sections' worth.
  std::string long_value(70000, 'v');
  // The distinct last character shows the value reached its end.
  long_value.back() = 'z';
  std::string text = "[General]\nLong=" + long_value + "\nCut=ab";
  // The Cut value is "ab", a NUL, then "cd" on the same line.
  text += '\0';
  text += "cd\n[Actions]\n";
  std::vector<std::string> keys, entries;
  for (int i = 0; i < 3000; ++i) {
    // Numbers from 10000 keep every key the same length and in file order.
    keys.push_back("action_" + std::to_string(10000 + i));
    entries.push_back(keys.back() + "=" + keys.back() + ".c");
    text += entries.back() + "\n";
  }
  std::vector<std::string> sections = {"General", "Actions"};
  for (int i = 0; i < 200; ++i) {
    sections.push_back("section_with_a_long_name_" + std::to_string(i));
    text += "[" + sections.back() + "]\n";
  }
  std::string path = box_.Write("big.usr", text);

  IniValue value = ReadIniValue(path.c_str(), "General", "Long", Report::kMessage);
  EXPECT_TRUE(value.found);
  EXPECT_EQ(long_value, value.text);
  // A NUL byte ends a value, as C text.
  EXPECT_EQ("ab", ReadIniValue(path.c_str(), "General", "Cut", Report::kMessage).text);
  IniValue absent = ReadIniValue(path.c_str(), "General", "Missing", Report::kMessage);
  EXPECT_EQ(0, absent.code);
  EXPECT_FALSE(absent.found);

  EXPECT_EQ(keys, Items(ReadIniKeys(path.c_str(), "Actions", Report::kMessage)));
  EXPECT_EQ(entries, Items(ReadIniEntries(path.c_str(), "Actions", Report::kMessage)));
  EXPECT_EQ(sections, Items(ReadIniSectionNames(path.c_str(), Report::kMessage)));
  // A missing section yields an empty items string, not an error.
  EXPECT_EQ("", ReadIniKeys(path.c_str(), "Nowhere", Report::kMessage).items);
}

TEST_F(ScriptIniTest, ADroppedFileIsReadAgain) {
  std::string path = box_.Write("s.usr", "[General]\nType=Old\n");
  EXPECT_EQ("Old", ReadIniValue(path.c_str(), "General", "Type", Report::kMessage).text);
  box_.Write("s.usr", "[General]\nType=New\n");
  // The rewrite is not seen because the first read is cached; only DropIniFile makes the next read
  // load the file again.
  EXPECT_EQ("Old", ReadIniValue(path.c_str(), "General", "Type", Report::kMessage).text);
  DropIniFile(path.c_str());
  EXPECT_EQ("New", ReadIniValue(path.c_str(), "General", "Type", Report::kMessage).text);
}

}  // namespace
}  // namespace ktvu
