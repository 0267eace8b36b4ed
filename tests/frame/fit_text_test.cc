// Fitting a whole text into a caller's buffer by the three rules the exports keep:
// nothing is written past the size, and a written text is always terminated.
#include "src/frame/fit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ktvu {
namespace {

// A list as its entries with their terminators, without the closing empty string.
const std::string kList("ab\0cde\0f\0", 9);

struct FitCase {
  const char* name;
  std::string text;
  Cut rule;
  size_t size;
  bool whole;
  std::string written;  // the bytes before the closing terminator(s); "untouched" for none
};

TEST(FitTextTest, EveryRuleAroundTheSize) {
  const FitCase cases[] = {
      {"chars fit", "abc", Cut::kChars, 4, true, "abc"},
      {"chars cut by one", "abcd", Cut::kChars, 4, false, "abc"},
      {"chars in one byte", "abc", Cut::kChars, 1, false, ""},
      {"empty in one byte", "", Cut::kChars, 1, true, ""},
      {"list fits exactly", kList, Cut::kEntries, 10, true, kList},
      {"list loses its last entry", kList, Cut::kEntries, 9, false, std::string("ab\0cde\0", 7)},
      {"list keeps only whole entries", kList, Cut::kEntries, 7, false, std::string("ab\0", 3)},
      {"no entry fits", kList, Cut::kEntries, 3, false, ""},
      {"empty list in one byte", "", Cut::kEntries, 1, true, ""},
      {"nothing fits whole", "abc", Cut::kNothing, 4, true, "abc"},
      {"nothing when one short", "abc", Cut::kNothing, 3, false, "untouched"},
      {"nothing in no room", "", Cut::kNothing, 0, false, "untouched"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Guard bytes after the size catch a write past it.
    std::vector<char> out(c.size + 4, '#');
    Fitted measured = FitText(c.text, c.rule, nullptr, c.size);
    Fitted fitted = FitText(c.text, c.rule, out.data(), c.size);
    EXPECT_EQ(c.whole, fitted.whole);
    EXPECT_EQ(measured.whole, fitted.whole);
    EXPECT_EQ(measured.length, fitted.length);
    EXPECT_EQ(std::string(4, '#'), std::string(out.end() - 4, out.end()));
    if (c.written == "untouched") {
      EXPECT_EQ(std::string(c.size + 4, '#'), std::string(out.begin(), out.end()));
      continue;
    }
    EXPECT_EQ(c.written, std::string(out.data(), fitted.length));
    EXPECT_EQ('\0', out[fitted.length]);
  }
}

TEST(FitTextTest, SizeToFitDoublesFromTheFirstSize) {
  const std::string list_of_30(30, 'k');  // one entry of 29 characters and its terminator
  EXPECT_EQ(8, SizeToFit("abc", Cut::kChars, 8, 0));
  EXPECT_EQ(32, SizeToFit(list_of_30, Cut::kEntries, 8, 0));
  EXPECT_EQ(64, SizeToFit(list_of_30, Cut::kEntries, 8, 3));  // 30 + 1 > 32 - 3
  // A size that would pass INT_MAX is none.
  EXPECT_EQ(0, SizeToFit(std::string(70, 'x'), Cut::kChars, 1 << 30, (1 << 30) - 10));
}

}  // namespace
}  // namespace ktvu
