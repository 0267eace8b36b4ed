/*
 * Tests the ossvc32 string helpers. These are exact and case-blind comparisons with null handling,
 * searches that can find the terminator, bounded copies, duplication, template formatting with
 * numbered arguments, and platform names by code. Results are checked against fixed expectations,
 * and target buffers carry guard bytes past their given size.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/outside/ossvc32.h"

namespace {

// Reduces a comparison to -1, 0 or 1, since only the sign of the helpers' results is checked.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(OssvcStringsTest, Comparisons) {
  EXPECT_EQ(0, os_strcmp("Web", "Web"));
  // 'W' is 0x57 and 'w' is 0x77, so the exact comparison puts "Web" first.
  EXPECT_EQ(-1, Sign(os_strcmp("Web", "web")));
  EXPECT_EQ(0, os_stricmp("Web", "wEB"));
  EXPECT_EQ(1, Sign(os_stricmp("web2", "WEB")));
  // 0xE9 sorts above 'a' only when bytes compare unsigned. As a signed char it would be negative.
  EXPECT_EQ(1, Sign(os_stricmp("\xe9", "a")));  // bytes compare unsigned
  // Only the first 6 bytes count, so the differing seventh byte is ignored. The next two lines
  // show that case still counts with this flag and that a string shorter than 6 bytes differs.
  EXPECT_EQ(0, os_strncmp("Multi+a", "Multi+b", 6, 1));
  EXPECT_NE(0, os_strncmp("multi+a", "Multi+", 6, 1));
  EXPECT_NE(0, os_strncmp("Mul", "Multi+", 6, 1));
  // Two nulls are equal, and null sorts before the empty string.
  EXPECT_EQ(0, os_strcmp(nullptr, nullptr));
  EXPECT_EQ(-1, Sign(os_strcmp(nullptr, "")));
}

TEST(OssvcStringsTest, SearchesStepOverListTerminators) {
  // A list of NUL-terminated entries. Searching for 0 returns the first terminator, at index 3,
  // and the next entry starts just past it.
  const char list[] = "a=1\0b=2\0";
  const char* end = os_strchr(list, 0);
  EXPECT_EQ(list + 3, end);
  EXPECT_STREQ("b=2", end + 1);
  EXPECT_EQ(list + 1, os_strchr(list, '='));
  EXPECT_STREQ("/c", os_strrchr("/a/b/c", '/'));
  EXPECT_EQ(nullptr, os_strchr("abc", 'x'));
  EXPECT_EQ(nullptr, os_strrchr(nullptr, 'x'));
}

TEST(OssvcStringsTest, BoundedCopies) {
  struct Case {
    const char* source;
    size_t n;
    int flag;
    std::string bytes;  // the first n bytes of the target afterwards
  };
  // With flag 0 at most n - 1 bytes are copied and a terminator follows: "abcdef" with n 4 gives
  // "abc\0". With flag 1 up to n bytes are copied without a terminator. A short source gets one
  // terminator, and the rest of the n bytes is left as it was rather than zero-filled. With n 0
  // nothing is written.
  const Case cases[] = {
      {"abcdef", 4, 0, std::string("abc\0", 4)},
      {"ab", 4, 0, std::string("ab\0#", 4)},
      {"abcdef", 4, 1, "abcd"},  // not terminated: the caller does that
      {"ab", 4, 1, std::string("ab\0#", 4)},
      {"abc", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " n " + std::to_string(c.n) + " flag " +
                 std::to_string(c.flag));
    std::string target(c.n + 4, '#');
    EXPECT_EQ(target.data(), os_strncpy(target.data(), c.source, c.n, c.flag));
    EXPECT_EQ(c.bytes, target.substr(0, c.n));
    EXPECT_EQ("####", target.substr(c.n));
  }
  char* copy = os_strdup("text");
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("text", copy);
  os_strdup_free(copy);
  EXPECT_EQ(nullptr, os_strdup(nullptr));
}

TEST(OssvcStringsTest, ParameterizedFormat) {
  struct Case {
    const char* templ;
    size_t size;
    const char* out;
    bool whole;
  };
  // %1 to %9 take the nine arguments in order, and a null argument reads as empty. %0, %x and a
  // lone % are kept as they are. "%1%1%1" needs 7 bytes, but 6 only hold "/s/s/" and the
  // terminator, so the status shows the result was cut. A size of 1 leaves just the terminator.
  const Case cases[] = {
      {"Folder '%1' is read-only.", 64, "Folder '/s' is read-only.", true},
      {"%2-%1-%9-%3", 64, "two-/s-nine-", true},  // a null text reads as empty
      {"100% %0 %x %", 64, "100% %0 %x %", true},
      {"%1%1%1", 6, "/s/s/", false},
      {"abc", 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    std::string out(c.size + 4, '#');
    int status = os_FormatParameterizedString(c.templ, out.data(), c.size, "/s", "two", nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, "nine");
    EXPECT_EQ(c.whole, status == OS_SUCCESS);
    EXPECT_STREQ(c.out, out.c_str());
    EXPECT_EQ("####", out.substr(c.size));
  }
}

TEST(OssvcStringsTest, PlatformNames) {
  struct Case {
    int code;
    const char* name;
  };
  // Codes outside the names listed, such as 21 and -1, give "Unknown", like code 0.
  const Case cases[] = {{0, "Unknown"},    {1, "SunOS"},         {4, "Linux"},
                        {14, "SCO"},       {16, "Unix"},         {17, "Windows"},
                        {18, "Windows64"}, {19, "WindowsARM64"}, {20, "WindowsContainer"},
                        {21, "Unknown"},   {-1, "Unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(c.name, os_get_os_str_from_type(c.code)) << c.code;
}

}  // namespace
