#include "src/platform/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ktvu {
namespace {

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
