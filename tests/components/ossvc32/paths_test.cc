/*
 * Tests the ossvc32 path helpers with tables of cases. They split a path into directory and file
 * name, or into drive, directory, name and extension, and they make full paths and test for
 * absolute ones. Both slash and backslash act as separators. Output buffers start with "stale" or
 * '#' bytes, so a test can see what each call overwrites and that nothing is written past the
 * given size.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/outside/ossvc32.h"
#include "src/platform/env.h"

namespace {

TEST(OssvcPathsTest, DirectoryAndFileName) {
  struct Case {
    const char* path;
    const char* dir;
    const char* file;
  };
  // Repeated separators are dropped from the directory, as in "a//b" giving "a". A root stays "/",
  // a bare name has an empty directory, and a trailing separator leaves an empty file name.
  const Case cases[] = {
      {"/a/b/c.usr", "/a/b", "c.usr"},
      {"C:\\x\\y.usr", "C:\\x", "y.usr"},
      {"/f", "/", "f"},
      {"a//b", "a", "b"},
      {"f.usr", "", "f.usr"},
      {"dir/", "dir", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char dir[OS_PATH_BUFFER] = "stale";
    EXPECT_STREQ(c.dir, os_get_dir_name(c.path, dir));
    EXPECT_STREQ(c.file, os_extract_file_name(c.path));
  }
}

TEST(OssvcPathsTest, LongDirectoryIsCutWithinTheBuffer) {
  std::string path = "/" + std::string(600, 'd') + "/f";
  // The buffer is 8 bytes longer than OS_PATH_BUFFER and filled with '#'. The directory must be
  // cut to OS_PATH_BUFFER - 1 characters plus its terminator, and the 8 guard bytes must stay.
  std::string buffer(OS_PATH_BUFFER + 8, '#');
  os_get_dir_name(path.c_str(), buffer.data());
  EXPECT_EQ(OS_PATH_BUFFER - 1u, std::string(buffer.c_str()).size());
  EXPECT_EQ(std::string(8, '#'), buffer.substr(OS_PATH_BUFFER));
}

TEST(OssvcPathsTest, SplitPath) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The extension starts at the last dot of the last component. The dot in the directory "a.b"
  // does not count, so "data.csv.bak" splits into "data.csv" and ".bak".
  const Case cases[] = {
      {"C:\\s\\web.usr", "C:", "\\s\\", "web", ".usr"},
      {"/s/a.b/data.csv.bak", "", "/s/a.b/", "data.csv", ".bak"},
      {"/s/a.b/noext", "", "/s/a.b/", "noext", ""},
      {"param", "", "", "param", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[OS_PATH_BUFFER], dir[OS_PATH_BUFFER], name[OS_PATH_BUFFER], ext[OS_PATH_BUFFER];
    os_split_path(c.path, drive, dir, name, ext);
    EXPECT_STREQ(c.drive, drive);
    EXPECT_STREQ(c.dir, dir);
    EXPECT_STREQ(c.name, name);
    EXPECT_STREQ(c.ext, ext);
    char only_ext[OS_PATH_BUFFER];
    // Null output buffers are skipped, so a caller can ask for the extension alone.
    os_split_path(c.path, nullptr, nullptr, nullptr, only_ext);  // the library's call
    EXPECT_STREQ(c.ext, only_ext);
  }
}

TEST(OssvcPathsTest, FullPath) {
  char out[1024];
  // ".." is resolved in the text. "/a/b/../c" becomes "/a/c", and a relative path is joined to the
  // current directory with its backslashes turned into slashes.
  EXPECT_STREQ("/a/c", os_full_path(out, "/a/b/../c", sizeof out));
  std::string cwd = ktvu::Env::Default()->AbsolutePath(".");
  EXPECT_EQ(cwd + "/x.dat", std::string(os_full_path(out, "sub\\..\\x.dat", sizeof out)));
  char small[8] = "stale";
  // "/abcdefgh" needs 10 bytes with its terminator but only 8 are given. The call returns null and
  // leaves the buffer empty.
  EXPECT_EQ(nullptr, os_full_path(small, "/abcdefgh", sizeof small));
  EXPECT_STREQ("", small);
  EXPECT_EQ(nullptr, os_full_path(out, nullptr, sizeof out));

  // A leading backslash or a drive letter followed by a colon marks a path as absolute.
  EXPECT_TRUE(os_is_absolute_path_name("\\x"));
  EXPECT_TRUE(os_is_absolute_path_name("D:x"));
  EXPECT_FALSE(os_is_absolute_path_name("x/y"));
}

}  // namespace
