// Whole reads of script INI files: values and lists around the sizes where the reader
// has to grow its buffer come back uncut, with the counts callers rely on.
#include "src/frame/usr_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/key_list.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

using test::Sandbox;
using test::SplitKeyList;

class UsrValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.Install();
    ASSERT_EQ(0, ktvu_start());
  }
  void TearDown() override { ktvu_end(); }

  Sandbox box_;
};

TEST_F(UsrValueTest, ValuesOfEveryLengthAreReadWhole) {
  // The first buffer holds 255 characters; the rows straddle it and its doublings.
  for (size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 511u, 512u, 5000u}) {
    SCOPED_TRACE(length);
    std::string text(length, 'v');
    if (length > 0) text.back() = 'z';  // a cut value would lose its last character
    std::string path =
        box_.Write("s" + std::to_string(length) + ".usr", "[General]\nKey=" + text + "\nOther=1\n");
    std::string value = "stale";
    EXPECT_EQ(static_cast<int>(length) + 1,
              ReadUsrValue(path.c_str(), "General", "Key", "default", &value));
    EXPECT_EQ(text, value);
  }
}

TEST_F(UsrValueTest, AnAbsentKeyGivesTheDefaultAndItsLength) {
  std::string path = box_.Write("s.usr", "[General]\nType=Multi\n");
  std::string value;
  EXPECT_EQ(4, ReadUsrValue(path.c_str(), "General", "Missing", "None", &value));
  EXPECT_EQ("None", value);
}

TEST_F(UsrValueTest, ListsLongerThanTheFirstBufferAreReadWhole) {
  // 1500 keys of 10 characters: about 16 KB as a key list, more as an entry list.
  std::string text = "[Actions]\n";
  std::vector<std::string> keys, entries;
  for (int i = 0; i < 1500; ++i) {
    std::string key = "action" + std::to_string(1000 + i);
    keys.push_back(key);
    entries.push_back(key + "=" + key + ".c");
    text += entries.back() + "\n";
  }
  std::string path = box_.Write("s.usr", text + "[General]\nType=Multi\n");

  IniList list = ReadIniKeys(path.c_str(), "Actions", Report::kMessage);
  EXPECT_EQ(0, list.code);
  EXPECT_EQ(keys, SplitKeyList(list.items.c_str()));
  list = ReadIniEntries(path.c_str(), "Actions", Report::kMessage);
  EXPECT_EQ(0, list.code);
  EXPECT_EQ(entries, SplitKeyList(list.items.c_str()));
}

TEST_F(UsrValueTest, AFileThatCannotBeReadGivesItsCodeAndEmptyResults) {
  std::string missing = box_.Path("none.usr");
  std::string value = "stale";
  EXPECT_EQ(KTVU_E_FILE_MISSING, ReadUsrValue(missing.c_str(), "General", "Type", "d", &value));
  EXPECT_EQ("", value);
  IniList list = ReadIniKeys(missing.c_str(), "General", Report::kMessage);
  EXPECT_EQ(KTVU_E_FILE_MISSING, list.code);
  EXPECT_EQ("", list.items);
  list = ReadIniEntries(missing.c_str(), "General", Report::kMessage);
  EXPECT_EQ(KTVU_E_FILE_MISSING, list.code);
  EXPECT_EQ("", list.items);
}

}  // namespace
}  // namespace ktvu
