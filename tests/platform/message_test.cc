/*
 * Tests ShowMessage on its default path and through a handler. With no handler, an OK style is
 * answered KTVU_IDOK, a yes/no style KTVU_IDNO, and one "caption: text" line goes to standard
 * error. SetMessageHandler installs a callback that receives the user data, text, caption and
 * style, and whatever it returns becomes the answer. Passing a null handler brings the default
 * back.
 */
#include "src/platform/message.h"

#include <gtest/gtest.h>

#include <string>

namespace ktvu {
namespace {

// Without a handler, a program without a user sees an OK box answered OK and a
// question answered no, with one line on standard error.
TEST(ShowMessageTest, DefaultAnswersAndLine) {
  struct Case {
    unsigned style;
    int answer;
  };
  const Case cases[] = {
      {KTVU_MB_OK, KTVU_IDOK},
      {KTVU_MB_OK | KTVU_MB_ICONEXCLAMATION, KTVU_IDOK},
      {KTVU_MB_YESNO, KTVU_IDNO},
      {KTVU_MB_YESNO | KTVU_MB_ICONQUESTION, KTVU_IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.answer, ShowMessage("Replace the file?", "kt_pellam", c.style));
    EXPECT_EQ("kt_pellam: Replace the file?\n", ::testing::internal::GetCapturedStderr());
  }
}

struct Seen {
  std::string text, caption;
  unsigned style = 0;
};

// Copies both texts into the Seen so they outlive the call. Answers KTVU_IDYES, which the default
// never gives for these styles, so that answer proves the handler ran.
int Record(void* user_data, const char* text, const char* caption, unsigned style) {
  Seen* seen = static_cast<Seen*>(user_data);
  seen->text = text;
  seen->caption = caption;
  seen->style = style;
  return KTVU_IDYES;
}

TEST(ShowMessageTest, HandlerDecidesUntilRemoved) {
  Seen seen;
  SetMessageHandler(Record, &seen);
  EXPECT_EQ(KTVU_IDYES, ShowMessage("text", "caption", KTVU_MB_YESNO | KTVU_MB_ICONQUESTION));
  EXPECT_EQ("text", seen.text);
  EXPECT_EQ("caption", seen.caption);
  EXPECT_EQ(KTVU_MB_YESNO | KTVU_MB_ICONQUESTION, seen.style);

  SetMessageHandler(nullptr, &seen);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(KTVU_IDNO, ShowMessage("again", "caption", KTVU_MB_YESNO));
  ::testing::internal::GetCapturedStderr();
  // Still "text" from the first call, so the removed handler was not called for "again".
  EXPECT_EQ("text", seen.text);
}

}  // namespace
}  // namespace ktvu
