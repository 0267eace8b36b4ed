#include "src/platform/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ktvu {
namespace {

// The parts of a path and joining: one answer for every caller. Joins use the native
// separator ('/' here).
TEST(PathPartsTest, Table) {
  struct Case {
    const char* path;
    const char* dir;          // DirName(path)
    const char* base;         // BaseName(path)
    const char* join_path;    // JoinPath(path, "n"): path taken as a directory
    const char* join_parent;  // JoinPath(DirName(path), "n"): a file beside path
  };
  const Case cases[] = {
      {"a/b/c.usr", "a/b", "c.usr", "a/b/c.usr/n", "a/b/n"},
      {"a\\b\\c.usr", "a\\b", "c.usr", "a\\b\\c.usr/n", "a\\b/n"},
      // A bare name has no directory part: the file beside it is in the working directory.
      {"c.usr", "", "c.usr", "c.usr/n", "n"},
      {"", "", "", "n", "n"},
      // A script at the root: its directory is the root, and nothing doubles a separator.
      {"/c.usr", "/", "c.usr", "/c.usr/n", "/n"},
      {"\\c.usr", "\\", "c.usr", "\\c.usr/n", "\\n"},
      {"/", "/", "", "/n", "/n"},
      {"//x", "/", "x", "//x/n", "/n"},
      {"C:\\y.usr", "C:\\", "y.usr", "C:\\y.usr/n", "C:\\n"},
      {"C:/x/y.usr", "C:/x", "y.usr", "C:/x/y.usr/n", "C:/x/n"},
      // A directory that ends with a separator: joined without a second one.
      {"dir/", "dir", "", "dir/n", "dir/n"},
      {"dir\\", "dir", "", "dir\\n", "dir/n"},
      {"a//b", "a", "b", "a//b/n", "a/n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.dir, DirName(c.path));
    EXPECT_EQ(c.base, BaseName(c.path));
    EXPECT_EQ(c.join_path, JoinPath(c.path, "n"));
    EXPECT_EQ(c.join_parent, JoinPath(DirName(c.path), "n"));
  }
  EXPECT_EQ("/opt/dat/protocols/", JoinPath("/opt", {"dat", "protocols", ""}));
  EXPECT_EQ("a/b", JoinPath("", {"a", "b"}));
}

TEST(CanonicalizePathTest, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"dir/.\\../x.dat", "x.dat"},  // "dir/." joined with "../x.dat"
      {"/s/dir/.\\..\\x.dat", "/s/x.dat"},
      {"C:\\a\\..\\..\\c", "C:/c"},
      {"c:\\a\\.\\b\\", "c:/a/b/"},
      {"C:\\", "C:/"},
      {"/a/../../c", "/c"},
      {"/a/./b/../c/", "/a/c/"},
      {"/.", "/"},
      {"../x", "../x"},
      {"a/../../x", "../x"},
      {"a/b/../../..", ".."},
      {"./a", "a"},
      {"a/.", "a"},
      {".", "."},
      {"a/..", "."},
      {"", ""},
      {"a//b\\\\c", "a/b/c"},
      {"\\\\server\\share\\a\\..\\..\\x", "//server/share/x"},
      {"//server//share///a/", "//server/share/a/"},
      {"/A b/..\\C d", "/C d"},
      {"/a/.../b", "/a/.../b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, CanonicalizePath(std::string(c.in)));
    char out[64];
    ASSERT_TRUE(CanonicalizePath(c.in, out, sizeof out));
    EXPECT_STREQ(c.out, out);
  }
}

// The result and its terminator must fit; a canary after the buffer proves nothing
// is written past it.
TEST(CanonicalizePathTest, NeverWritesPastTheBuffer) {
  std::string long_path;
  for (int i = 0; i < 300; ++i) long_path += "a/";  // 600 characters
  std::string collapsing;
  for (int i = 0; i < 120; ++i) collapsing += "x/../";  // 600 characters, result "."
  struct Case {
    std::string in;
    size_t size;
    bool fits;
  };
  const Case cases[] = {
      {"/abc", 5, true},       {"/abcd", 5, false},     {"a", 1, false},
      {long_path, 520, false}, {long_path, 600, false}, {long_path, 601, true},
      {collapsing, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 20) + " size " + std::to_string(c.size));
    std::string buffer(c.size + 8, '#');
    EXPECT_EQ(c.fits, CanonicalizePath(c.in.c_str(), buffer.data(), c.size));
    EXPECT_EQ(std::string(8, '#'), buffer.substr(c.size));
    if (!c.fits) {
      EXPECT_EQ('\0', buffer[0]);
    }
  }
  char out[8] = "xx";
  EXPECT_FALSE(CanonicalizePath(nullptr, out, sizeof out));
  EXPECT_STREQ("", out);
  EXPECT_FALSE(CanonicalizePath("/a", out, 0));
}

TEST(IsAbsolutePathTest, Table) {
  struct Case {
    const char* path;
    bool absolute;
  };
  const Case cases[] = {{"/a", true},   {"\\a", true}, {"C:x", true}, {"z:\\", true},
                        {"a/b", false}, {"", false},   {"1:", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
    EXPECT_EQ(c.absolute, IsAbsolutePath(c.path));
  }
}

}  // namespace
}  // namespace ktvu
