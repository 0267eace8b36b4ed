#include "src/platform/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/fault_env.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

unsigned ModeOf(const std::string& path) {
  unsigned mode = 0;
  EXPECT_TRUE(Env::Default()->GetMode(path, &mode)) << path;
  return mode;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  Env::Default()->ListDir(dir, &names);
  return names;
}

class AtomicWriteTest : public ::testing::Test {
 protected:
  test::Sandbox box_;
  std::string file_ = box_.Write("dir/a.ini", "old\r\n");
};

TEST_F(AtomicWriteTest, ReplacesContentKeepingPermissionBits) {
  ASSERT_TRUE(Env::Default()->SetMode(file_, 0640));
  ASSERT_TRUE(WriteFileAtomic(file_, "new"));
  EXPECT_EQ("new", box_.Read("dir/a.ini"));
  EXPECT_EQ(0640u, ModeOf(file_));
  EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("dir")));
  // A new file, also named with the other separator.
  ASSERT_TRUE(WriteFileAtomic(box_.root() + "\\dir\\b.ini", "b"));
  EXPECT_EQ("b", box_.Read("dir/b.ini"));
}

// Read-only means the owner's write bit, for root as well; the old file stays.
TEST_F(AtomicWriteTest, RefusesReadOnlyFileOrDirectoryAndMissingDirectory) {
  test::SetReadOnly(file_, true);
  EXPECT_FALSE(WriteFileAtomic(file_, "new"));
  EXPECT_EQ("old\r\n", box_.Read("dir/a.ini"));
  test::SetReadOnly(file_, false);

  test::SetReadOnly(box_.Path("dir"), true);
  EXPECT_FALSE(WriteFileAtomic(file_, "new"));
  EXPECT_FALSE(WriteFileAtomic(box_.Path("dir/new.ini"), "new"));
  test::SetReadOnly(box_.Path("dir"), false);
  EXPECT_EQ("old\r\n", box_.Read("dir/a.ini"));
  EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("dir")));

  EXPECT_FALSE(WriteFileAtomic(box_.Path("missing/a.ini"), "new"));
  EXPECT_FALSE(WriteFileAtomic(box_.Path("dir"), "new"));  // a directory
}

TEST_F(AtomicWriteTest, InjectedFailuresLeaveOldFileAndNoTemporary) {
  for (auto op : test::FaultEnv::kWriteSteps) {
    SCOPED_TRACE(op);
    test::FaultEnv faults;
    faults.FailNext(op);
    EXPECT_FALSE(WriteFileAtomic(file_, "new"));
    EXPECT_EQ(1, faults.failures(op));
    EXPECT_EQ("old\r\n", box_.Read("dir/a.ini"));
    EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("dir")));
  }
  EXPECT_TRUE(WriteFileAtomic(file_, "new"));  // the platform's Env is back
}

struct stat StatOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(0, lstat(path.c_str(), &st)) << path;
  return st;
}

// A link to the file is written through: the target gets the content, the link stays a
// link, and the temporary file was made beside the target (no stray file in either
// folder). The target's owner, group and bits are kept, for a copy as well (a copy takes
// a new file's bits).
TEST_F(AtomicWriteTest, WritesThroughLinksKeepingOwnerGroupAndMode) {
  std::string link = box_.MakeDir("links") + "/a.ini";
  ASSERT_EQ(0, symlink(file_.c_str(), link.c_str()));
  ASSERT_EQ(0, chown(file_.c_str(), 4321, 8765));
  ASSERT_EQ(0, chmod(file_.c_str(), 0604));
  ASSERT_TRUE(WriteFileAtomic(link, "new"));
  EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
  EXPECT_EQ("new", box_.Read("dir/a.ini"));
  struct stat st = StatOf(file_);
  EXPECT_EQ(4321u, st.st_uid);
  EXPECT_EQ(8765u, st.st_gid);
  EXPECT_EQ(0604u, st.st_mode & 07777u);
  EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("dir")));
  EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("links")));

  ASSERT_TRUE(ReplaceFileAtomic(link, "copy", 4));
  EXPECT_EQ("copy", box_.Read("dir/a.ini"));
  EXPECT_EQ(4321u, StatOf(file_).st_uid);
  EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));

  // A dangling link leads nowhere to write through: it is replaced by the file.
  std::string dangling = box_.Path("links/gone.ini");
  ASSERT_EQ(0, symlink(box_.Path("nowhere/x.ini").c_str(), dangling.c_str()));
  ASSERT_TRUE(WriteFileAtomic(dangling, "here"));
  EXPECT_TRUE(S_ISREG(StatOf(dangling).st_mode));
  EXPECT_FALSE(Env::Default()->DirExists(box_.Path("nowhere")));
}

// Every hard link of a file sees the new content: such a file is rewritten in place. A
// failed rewrite puts the old content back.
TEST_F(AtomicWriteTest, HardLinksAllSeeTheNewContent) {
  std::string other = box_.Path("dir/other.ini");
  ASSERT_EQ(0, link(file_.c_str(), other.c_str()));
  ASSERT_TRUE(WriteFileAtomic(file_, "new, and longer than before"));
  EXPECT_EQ("new, and longer than before", box_.Read("dir/other.ini"));
  ASSERT_TRUE(WriteFileAtomic(other, "short"));
  EXPECT_EQ("short", box_.Read("dir/a.ini"));
  EXPECT_EQ(StatOf(file_).st_ino, StatOf(other).st_ino);

  test::FaultEnv faults;
  faults.FailNext(test::FaultEnv::kWriteData);
  EXPECT_FALSE(WriteFileAtomic(file_, "a failed rewrite"));
  EXPECT_EQ("short", box_.Read("dir/other.ini"));
  EXPECT_EQ(2u, Names(box_.Path("dir")).size());
}

// Temporary names cannot be foreseen, and a name already taken is never opened: a link
// planted at the name the writer would try first is passed by.
TEST_F(AtomicWriteTest, PlantedTemporaryNamesAreNeverOpened) {
  test::FaultEnv faults;
  faults.PredictableRandom();
  std::string victim = box_.Write("victim.txt", "precious");
  std::string planted = box_.Path("dir/.a.ini.tmp" + test::FaultEnv::PredictableSuffix(0));
  ASSERT_EQ(0, symlink(victim.c_str(), planted.c_str()));
  ASSERT_TRUE(WriteFileAtomic(file_, "new"));
  EXPECT_EQ("new", box_.Read("dir/a.ini"));
  EXPECT_EQ("precious", box_.Read("victim.txt"));
  EXPECT_TRUE(S_ISLNK(StatOf(planted).st_mode));
  EXPECT_EQ(2u, Names(box_.Path("dir")).size());  // the file and the planted link
}

// Two processes writing one file over and over: every write leaves a complete file, so
// the file read at the end is one of the two contents, never a mixture.
TEST_F(AtomicWriteTest, ConcurrentWritersEachLeaveCompleteFiles) {
  const std::string contents[] = {std::string(100000, 'a') + "\n", std::string(70000, 'b')};
  pid_t child = fork();
  ASSERT_GE(child, 0);
  const std::string& mine = contents[child == 0 ? 1 : 0];
  int failed = 0;
  for (int i = 0; i < 200; ++i) failed += WriteFileAtomic(file_, mine) ? 0 : 1;
  if (child == 0) _exit(failed == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(0, failed);
  std::string final_content = box_.Read("dir/a.ini");
  EXPECT_TRUE(final_content == contents[0] || final_content == contents[1])
      << final_content.size() << " bytes";
  EXPECT_EQ(std::vector<std::string>{"a.ini"}, Names(box_.Path("dir")));
}

TEST(ReplaceFileAtomicTest, ReplacesReadOnlyTargetAsNewFile) {
  test::Sandbox box;
  std::string file = box.Write("a.txt", "old");
  ASSERT_TRUE(Env::Default()->SetMode(file, 0400));
  ASSERT_TRUE(ReplaceFileAtomic(file, "new", 3));
  EXPECT_EQ("new", box.Read("a.txt"));
  EXPECT_TRUE(Env::Default()->Access(file, 2));
}

TEST(PosixEnvTest, AccessFollowsOwnerBitsEvenForRoot) {
  test::Sandbox box;
  Env* env = Env::Default();
  std::string file = box.Write("f", "x");
  std::string dir = box.MakeDir("d");
  struct Case {
    std::string path;
    unsigned mode;
    int access;
    bool granted;
  };
  const Case cases[] = {
      {file, 0644, 2, true},  {file, 0444, 2, false}, {file, 0444, 4, true},
      {file, 0244, 4, false}, {file, 0444, 0, true},  {dir, 0500, 2, false},
      {dir, 0300, 4, false},  {dir, 0700, 6, true},   {box.Path("none"), 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode) + " access " +
                 std::to_string(c.access));
    if (c.mode != 0) {
      ASSERT_TRUE(env->SetMode(c.path, c.mode));
    }
    EXPECT_EQ(c.granted, env->Access(c.path, c.access));
  }
  env->SetMode(dir, 0700);
}

TEST(PosixEnvTest, DirectoriesAndBackslashPaths) {
  test::Sandbox box;
  Env* env = Env::Default();
  ASSERT_TRUE(env->CreateDirs(box.root() + "\\x\\y/z\\"));
  ASSERT_TRUE(env->CreateDirs(box.Path("x/y")));  // already there
  box.Write("x/y/z/f.txt", "data");
  EXPECT_TRUE(env->FileExists(box.root() + "\\x\\y\\z\\f.txt"));
  EXPECT_FALSE(env->FileExists(box.Path("x/y")));
  EXPECT_TRUE(env->DirExists(box.Path("x/y")));
  EXPECT_FALSE(env->CreateDirs(box.Path("x/y/z/f.txt/sub")));
  EXPECT_TRUE(env->SameFile(box.Path("x/y/z/f.txt"), box.root() + "/x/./y/z/f.txt"));
  EXPECT_FALSE(env->SameFile(box.Path("x/y/z/f.txt"), box.Path("x")));
  EXPECT_TRUE(env->SameFile(box.Path("none"), box.root() + "\\none"));

  EXPECT_TRUE(env->RemoveTree(box.Path("x")));
  EXPECT_FALSE(env->DirExists(box.Path("x")));
  EXPECT_FALSE(env->RemoveTree(box.Path("x")));
}

TEST(PosixEnvTest, ProgramDirAndExecutablePath) {
  Env* env = Env::Default();
  unsetenv("KTVU_PROGRAM_DIR");
  std::string own = env->ProgramDir();
  ASSERT_FALSE(own.empty());
  std::string exe = env->ExecutablePath();
  EXPECT_EQ(own + "/", exe.substr(0, own.size() + 1));
  EXPECT_TRUE(env->FileExists(exe));

  setenv("KTVU_PROGRAM_DIR", "/opt/kt/bin/", 1);
  EXPECT_EQ("/opt/kt/bin", env->ProgramDir());
  EXPECT_EQ("/opt/kt/bin/" + exe.substr(own.size() + 1), env->ExecutablePath());
  setenv("KTVU_PROGRAM_DIR", "", 1);
  EXPECT_EQ(own, env->ProgramDir());
}

TEST(PosixEnvTest, AbsolutePathIsLexical) {
  Env* env = Env::Default();
  EXPECT_EQ("/a/c", env->AbsolutePath("/a/b/../c"));
  std::string cwd = env->AbsolutePath(".");
  ASSERT_TRUE(IsSeparator(cwd[0]));
  EXPECT_EQ(cwd + "/x.dat", env->AbsolutePath("sub\\..\\x.dat"));
}

// In the root the working directory ends with its separator: a relative name must not
// come out as "//x.dat", which reads as a network name.
TEST(PosixEnvTest, AbsolutePathFromTheRoot) {
  ASSERT_EQ(0, chdir("/"));
  Env* env = Env::Default();
  EXPECT_EQ("/x.dat", env->AbsolutePath("x.dat"));
  EXPECT_EQ("/", env->AbsolutePath("."));
}

TEST(FaultEnvTest, SkipsCountsAndMatchesPaths) {
  test::Sandbox box;
  test::FaultEnv faults;
  faults.FailNext(test::FaultEnv::kCreateDirs, 1, 1);
  EXPECT_TRUE(Env::Default()->CreateDirs(box.Path("a")));
  EXPECT_FALSE(Env::Default()->CreateDirs(box.Path("b")));
  EXPECT_TRUE(Env::Default()->CreateDirs(box.Path("c")));
  faults.FailAlways(test::FaultEnv::kRemoveTree, "/b");
  EXPECT_FALSE(Env::Default()->RemoveTree(box.Path("b")));
  EXPECT_TRUE(Env::Default()->RemoveTree(box.Path("a")));
  faults.FailAlways(test::FaultEnv::kAllocation);
  EXPECT_FALSE(Env::Default()->AllowAllocation(8));
  faults.Clear(test::FaultEnv::kAllocation);
  EXPECT_TRUE(Env::Default()->AllowAllocation(8));
  EXPECT_EQ(3, faults.calls(test::FaultEnv::kCreateDirs));
}

}  // namespace
}  // namespace ktvu
