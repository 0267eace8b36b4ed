// Saving a source: untouched lines keep their bytes, and a failed save leaves the old
// file as it was.
#include <filesystem>
#include <string>

#include "tests/components/cfgstore/store_fixture.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {
namespace {

// Names are matched ignoring case; the changed line is rewritten as Name=new, dropping quotes and
// spacing; the added key goes after the section's last key, before the blank line; removing [Gone]
// drops its header and key but keeps the comment ";stays"; [Fresh] is appended at the end; CRLF
// endings are kept throughout.
TEST_F(StoreTest, SaveKeepsUntouchedLines) {
  const std::string before =
      "; settings\r\n"
      "\r\n"
      "[General]\r\n"
      "  Name = \"old\"   \r\n"
      "\t; keep me\r\n"
      "Other=1\r\n"
      "\r\n"
      "[Gone]\r\n"
      "x=1\r\n"
      ";stays\r\n"
      "[Last]\r\n"
      "drop=1\r\n"
      "keep = 2\r\n";
  const std::string after =
      "; settings\r\n"
      "\r\n"
      "[General]\r\n"
      "Name=new\r\n"
      "\t; keep me\r\n"
      "Other=1\r\n"
      "Added=a,b\r\n"
      "\r\n"
      ";stays\r\n"
      "[Last]\r\n"
      "keep = 2\r\n"
      "[Fresh]\r\n"
      "k=v\r\n";
  std::string path = AddSource("s.cfg", before);
  const char* p = path.c_str();
  ASSERT_EQ(0, config_set_attrib(store_, p, "general", "NAME", "new"));
  ASSERT_EQ(0, config_set_attrib(store_, p, "General", "Added", "a"));
  ASSERT_EQ(0, config_cat_attrib(store_, p, "General", "Added", ",b"));
  ASSERT_EQ(0, config_set_attrib(store_, p, "Gone", nullptr, nullptr));
  ASSERT_EQ(0, config_set_attrib(store_, p, "Last", "drop", nullptr));
  ASSERT_EQ(0, config_set_attrib(store_, p, "Fresh", "k", "v"));
  // A save that succeeds returns zero or more.
  ASSERT_GE(config_save(store_, p, 1), 0);
  EXPECT_EQ(after, box_.Read("s.cfg"));
}

// The added lines use LF, matching the file's own endings.
TEST_F(StoreTest, SaveWritesLfFilesWithLf) {
  std::string path = AddSource("s.ini", "[S]\na=1\n");
  ASSERT_EQ(0, config_set_attrib(store_, path.c_str(), "T", "b", "2"));
  ASSERT_GE(config_save(store_, path.c_str(), 1), 0);
  EXPECT_EQ("[S]\na=1\n[T]\nb=2\n", box_.Read("s.ini"));
}

// Four ways the save can fail, each in its own directory: a read-only file, a read-only directory,
// a failed write of the new file, or a failed rename.
TEST_F(StoreTest, FailedSaveLeavesTheOldFile) {
  enum How { kReadOnlyFile, kReadOnlyDir, kWriteFails, kRenameFails };
  for (How how : {kReadOnlyFile, kReadOnlyDir, kWriteFails, kRenameFails}) {
    SCOPED_TRACE(how);
    const std::string dir = "d" + std::to_string(how);
    const std::string rel = dir + "/s.ini";
    std::string path = AddSource(rel, "[S]\r\nk=old\r\n");
    ASSERT_EQ(0, config_set_attrib(store_, path.c_str(), "S", "k", "new"));
    {
      // The injected failures last only until faults leaves this scope.
      FaultEnv faults;
      if (how == kReadOnlyFile) SetReadOnly(path, true);
      if (how == kReadOnlyDir) SetReadOnly(box_.Path(dir), true);
      if (how == kWriteFails) faults.FailAlways(FaultEnv::kWriteNewFile);
      if (how == kRenameFails) faults.FailAlways(FaultEnv::kRenameFile);
      EXPECT_LT(config_save(store_, path.c_str(), 1), 0);
      // Write access is given back inside the scope, so the read and the second save below can
      // work.
      SetReadOnly(box_.Path(dir), false);
      SetReadOnly(path, false);
    }
    EXPECT_EQ("[S]\r\nk=old\r\n", box_.Read(rel));
    int entries = 0;
    // The directory must hold only s.ini; any file left by the failed save would raise the count.
    for (const auto& entry : std::filesystem::directory_iterator(box_.Path(dir))) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(1, entries) << "a temporary file was left behind";
    // The held source still has the edit, and a later save succeeds.
    EXPECT_EQ("new", Value(path, "S", "k"));
    // Once the failures are gone, saving again writes the edit still held in memory.
    EXPECT_GE(config_save(store_, path.c_str(), 1), 0);
    EXPECT_EQ("[S]\r\nk=new\r\n", box_.Read(rel));
  }
}

TEST_F(StoreTest, SaveNeedsASource) {
  // A path never added as a source cannot be saved, and no file is created for it.
  EXPECT_LT(config_save(store_, box_.Path("none.ini").c_str(), 1), 0);
  EXPECT_FALSE(std::filesystem::exists(box_.Path("none.ini")));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
