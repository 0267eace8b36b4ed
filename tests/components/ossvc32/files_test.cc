/*
 * Tests the ossvc32 file services against a Sandbox directory: temporary names, making and
 * removing trees, replacing copies, existence and mode checks, writing a string to a file,
 * modification times and the module directory. FaultEnv makes chosen environment operations fail,
 * but only inside the block where it lives. That lets a failure be forced between two normal
 * calls. TMPDIR and KTVU_PROGRAM_DIR are process-wide, so each test that sets them unsets them
 * before it ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <utime.h>

#include <string>

#include "src/outside/ossvc32.h"
#include "src/platform/env.h"
#include "tests/support/fault_env.h"
#include "tests/support/sandbox.h"

namespace {

using ktvu::Env;
using ktvu::test::FaultEnv;
using ktvu::test::Sandbox;

TEST(OssvcFilesTest, UniqueTemporaryNamesAreAbsoluteAndUnused) {
  Sandbox box;
  // The temporary name is built under TMPDIR here. Pointing TMPDIR at the sandbox keeps any
  // directory made from it inside the box and fixes the prefix checked below.
  setenv("TMPDIR", box.root().c_str(), 1);
  char first[OS_PATH_BUFFER], second[OS_PATH_BUFFER];
  ASSERT_EQ(first, os_get_unic_tmp_file("unq", first));
  ASSERT_EQ(second, os_get_unic_tmp_file("unq", second));
  EXPECT_NE(std::string(first), second);
  // The name is the root, a slash and the prefix, so its first root size + 4 characters read root
  // + "/unq".
  EXPECT_EQ(box.root() + "/unq", std::string(first).substr(0, box.root().size() + 4));
  // Only a name is returned, and nothing exists there yet. os_make_path can then create it as a
  // directory.
  EXPECT_FALSE(Env::Default()->Access(first, 0));
  EXPECT_EQ(OS_SUCCESS, os_make_path(first));
  EXPECT_TRUE(os_is_dir_exist(first));

  EXPECT_EQ(nullptr, os_get_unic_tmp_file("unq", nullptr));
  // A TMPDIR of 601 characters leaves no room for the name. The call fails and leaves an empty
  // buffer rather than a cut name.
  setenv("TMPDIR", ("/" + std::string(600, 'x')).c_str(), 1);
  EXPECT_EQ(nullptr, os_get_unic_tmp_file("unq", first));  // would not fit
  EXPECT_STREQ("", first);
  unsetenv("TMPDIR");
}

TEST(OssvcFilesTest, MakeAndRemoveTrees) {
  Sandbox box;
  std::string top = box.Path("t");
  // Backslashes count as separators, and each missing level of t, a and b is created.
  EXPECT_EQ(OS_SUCCESS, os_make_path((top + "\\a\\b").c_str()));
  box.Write("t/a/b/f.txt", "x");
  // With a third argument of 0 a directory that still holds entries is refused. With 1 the whole
  // tree goes, as shown further down.
  EXPECT_NE(OS_SUCCESS, os_remove_minus_r(top.c_str(), 0, 0));  // not empty
  {
    FaultEnv faults;
    // The forced failure hits this removal only, so the tree is still there when checked after the
    // block.
    faults.FailNext(FaultEnv::kRemoveTree);
    EXPECT_NE(OS_SUCCESS, os_remove_minus_r(top.c_str(), 1, 0));
    // Every directory creation whose path contains "/t/" fails while the fault lives, so t/c is
    // never made.
    faults.FailAlways(FaultEnv::kCreateDirs, "/t/");
    EXPECT_NE(OS_SUCCESS, os_make_path(box.Path("t/c").c_str()));
  }
  EXPECT_TRUE(os_is_dir_exist(top.c_str()));
  EXPECT_EQ(OS_SUCCESS, os_remove_minus_r(top.c_str(), 1, 0));
  EXPECT_FALSE(os_is_dir_exist(top.c_str()));
  // A second removal finds nothing and reports failure.
  EXPECT_NE(OS_SUCCESS, os_remove_minus_r(top.c_str(), 1, 0));  // nothing to remove
  EXPECT_NE(OS_SUCCESS, os_make_path(nullptr));
}

TEST(OssvcFilesTest, CopyReplacesAtomicallyWithNewFileBits) {
  Sandbox box;
  std::string source = box.Write("src.cfg", "[General]\r\n");
  std::string target = box.Write("out/dst.cfg", "old");
  Env* env = Env::Default();
  // Both files are made read-only. The copy below must still replace the target and leave it
  // writable.
  ASSERT_TRUE(env->SetMode(source, 0400));
  ASSERT_TRUE(env->SetMode(target, 0444));  // a read-only target is replaced too
  ASSERT_EQ(OS_SUCCESS, os_copy_file(source.c_str(), target.c_str(), 1));
  EXPECT_EQ("[General]\r\n", box.Read("out/dst.cfg"));
  // Mode 2 asks for write access, as in access(). The copy does not carry over the source's
  // read-only bits.
  EXPECT_EQ(1, os_is_file_mode(target.c_str(), 2));  // a writable copy of a read-only file

  ASSERT_EQ(OS_SUCCESS, os_copy_file(source.c_str(), source.c_str(), 1));  // onto itself
  EXPECT_EQ("[General]\r\n", box.Read("src.cfg"));
  std::string fresh = box.Path("out/new.cfg");
  EXPECT_EQ(OS_SUCCESS, os_copy_file(source.c_str(), fresh.c_str(), 1));
  // With the last argument 0 an existing target is refused.
  EXPECT_NE(OS_SUCCESS, os_copy_file(source.c_str(), fresh.c_str(), 0));  // no overwrite

  // Failures leave the old target as it was.
  box.Write("out/dst.cfg", "old");
  // A missing source fails before the target is touched.
  EXPECT_NE(OS_SUCCESS, os_copy_file(box.Path("none").c_str(), target.c_str(), 1));
  {
    FaultEnv faults;
    // The copy ends in a rename onto dst.cfg, so failing that rename leaves the old contents in
    // place.
    faults.FailAlways(FaultEnv::kRenameFile, "dst.cfg");
    EXPECT_NE(OS_SUCCESS, os_copy_file(source.c_str(), target.c_str(), 1));
  }
  // No new file can be created in a read-only directory, so the copy fails at its first write.
  ktvu::test::SetReadOnly(box.Path("out"), true);
  EXPECT_NE(OS_SUCCESS, os_copy_file(source.c_str(), target.c_str(), 1));
  ktvu::test::SetReadOnly(box.Path("out"), false);
  EXPECT_EQ("old", box.Read("out/dst.cfg"));
}

// The mode arguments follow access(): 0 for existence, 2 for write and 4 for read. Each call
// answers for one kind of entry only.
TEST(OssvcFilesTest, ExistenceAndAccessTests) {
  Sandbox box;
  std::string file = box.Write("f.usr", "x");
  std::string dir = box.MakeDir("d");
  EXPECT_EQ(1, os_is_file_exist(file.c_str()));
  EXPECT_EQ(0, os_is_file_exist(dir.c_str()));
  EXPECT_EQ(1, os_is_dir_exist(dir.c_str()));
  EXPECT_EQ(0, os_is_dir_exist(file.c_str()));
  EXPECT_EQ(1, os_is_file_mode(file.c_str(), 0));
  EXPECT_EQ(1, os_is_file_mode(file.c_str(), 2));
  EXPECT_EQ(0, os_is_file_mode(box.Path("none").c_str(), 0));
  EXPECT_NE(0, os_is_dir_mode(dir.c_str(), 4));
  EXPECT_NE(0, os_is_dir_mode(dir.c_str(), 2));
  ktvu::test::SetReadOnly(file, true);
  ktvu::test::SetReadOnly(dir, true);
  EXPECT_EQ(0, os_is_file_mode(file.c_str(), 2));
  EXPECT_EQ(0, os_is_dir_mode(dir.c_str(), 2));
  EXPECT_NE(0, os_is_dir_mode(dir.c_str(), 4));
  // Mode 0300 keeps write and search but removes read, so the read check now fails.
  ASSERT_TRUE(Env::Default()->SetMode(dir, 0300));
  EXPECT_EQ(0, os_is_dir_mode(dir.c_str(), 4));
  EXPECT_EQ(0, os_is_file_exist(nullptr));
}

TEST(OssvcFilesTest, StringToFileRemoveAndModificationTime) {
  Sandbox box;
  std::string file = box.Path("settings.cfg");
  // String2File writes the text as given and fails on a read-only file without changing it.
  ASSERT_EQ(OS_SUCCESS, String2File("[General]\n", file.c_str()));
  EXPECT_EQ("[General]\n", box.Read("settings.cfg"));
  ktvu::test::SetReadOnly(file, true);
  EXPECT_NE(OS_SUCCESS, String2File("other", file.c_str()));
  EXPECT_EQ("[General]\n", box.Read("settings.cfg"));

  // utime sets both access and modification time to 1000 seconds after the epoch. The 32-bit
  // getter returns the modification time, or 0 for a missing file.
  struct utimbuf times = {1000, 1000};
  ASSERT_EQ(0, utime(file.c_str(), &times));
  EXPECT_EQ(1000, os_get_file_last_mod_time32(file.c_str()));
  times.modtime = 2000;
  ASSERT_EQ(0, utime(file.c_str(), &times));
  EXPECT_EQ(2000, os_get_file_last_mod_time32(file.c_str()));
  EXPECT_EQ(0, os_get_file_last_mod_time32(box.Path("none").c_str()));

  EXPECT_EQ(OS_SUCCESS, os_remove_file(file.c_str(), 1));
  EXPECT_EQ(0, os_is_file_exist(file.c_str()));
  // Removing an already removed file reports failure.
  EXPECT_NE(OS_SUCCESS, os_remove_file(file.c_str(), 1));
}

TEST(OssvcFilesTest, ModuleDirectory) {
  char buffer[OS_PATH_BUFFER] = "stale";
  setenv("KTVU_PROGRAM_DIR", "/opt/kt/bin/", 1);
  // The directory comes from KTVU_PROGRAM_DIR with its trailing slash dropped.
  EXPECT_STREQ("/opt/kt/bin", os_get_module_dir_name(buffer));
  setenv("KTVU_PROGRAM_DIR", ("/" + std::string(600, 'x')).c_str(), 1);
  EXPECT_STREQ("", os_get_module_dir_name(buffer));  // would not fit: empty, not cut
  unsetenv("KTVU_PROGRAM_DIR");
}

}  // namespace
