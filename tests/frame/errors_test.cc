/*
 * Checks the error layer through its effects. SetLastError and InternalError return the code they
 * are given and store formatted text, which LastError reads back. Guarded turns a thrown exception
 * into a code and message, and stored text is cut to fit its field.
 */
#include "src/frame/errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "src/frame/session.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

using test::LastError;

TEST(SetLastError, WritesTheCodeThenTheTemplate) {
  struct Case {
    int code;
    std::function<int()> report;
    const char* text;
  } cases[] = {
      {KTVU_E_NO_PARAM_DAT, [] { return SetLastError(KTVU_E_NO_PARAM_DAT, KTVU_MSG_NO_PARAM_DAT); },
       "Error (-81031): KT_PELLAM: Cannot find the file 'param.dat'."},
      {KTVU_E_WRITE_CFG, [] { return SetLastError(KTVU_E_WRITE_CFG, KTVU_MSG_WRITE_CFG, "a.cfg"); },
       "Error (-81038): KT_PELLAM: Cannot write to CFG file'a.cfg'."},
      {KTVU_E_PLATFORM,
       [] { return SetLastError(KTVU_E_PLATFORM, KTVU_MSG_PLATFORM, "VXWeb", "AIX"); },
       "Error (-81024): KT_PELLAM: The 'VXWeb' type is not supported on 'AIX' platforms ."},
      {KTVU_E_NO_PROGRAM_DIR, [] { return InternalError(KTVU_E_NO_PROGRAM_DIR, "find_dat_files"); },
       "Error (-81013): KT_PELLAM internal error (Failed at: 'find_dat_files')"},
      {KTVU_E_DELIMITER, [] { return InternalError(KTVU_E_DELIMITER, "ifGetParamInfo", "p1"); },
       "Error (-81033): KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: p1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each report must return its own code and leave exactly the formatted text.
    EXPECT_EQ(c.code, c.report());
    EXPECT_EQ(c.text, LastError());
  }
}

TEST(SetLastError, CutsALongMessageInsideTheField) {
  std::string path(600, 'p');
  EXPECT_EQ(KTVU_E_REMOVE_DIR, SetLastError(KTVU_E_REMOVE_DIR, KTVU_MSG_REMOVE_DIR, path.c_str()));
  std::string text = LastError();
  // A 600-character path overflows the field, so the text is kFieldSize - 1 characters, leaving
  // room for the terminator.
  ASSERT_EQ(static_cast<size_t>(kFieldSize - 1), text.size());
  EXPECT_EQ(0u, text.find("Error (-81018): KT_PELLAM: Cannot remove directory 'ppp"));
  // The cut ends in "..." within that length, so the last four characters are one kept 'p' and the
  // dots.
  EXPECT_EQ("p...", text.substr(text.size() - 4));
}

TEST(SetLastError, AcceptsItsOwnTextAsAnArgument) {
  SetLastError(KTVU_E_FILE_MISSING, KTVU_MSG_FILE_MISSING, "x");
  // The session's own stored text is passed as the argument; the nested result shows it was read
  // whole before being overwritten.
  SetLastError(KTVU_E_FILE_MISSING, KTVU_MSG_FILE_MISSING, Session().last_error);
  EXPECT_EQ(
      "Error (-81009): KT_PELLAM: The file 'Error (-81009): KT_PELLAM: The file 'x' does not "
      "exists.' does not exists.",
      LastError());
}

TEST(Guarded, KeepsExceptionsInsideTheBoundary) {
  EXPECT_EQ(KTVU_E_NO_MEMORY, Guarded("op", []() -> int { throw std::bad_alloc(); }));
  EXPECT_EQ("Error (-81011): KT_PELLAM: Out of memory.", LastError());
  // Any exception other than bad_alloc becomes the internal code, naming the operation passed to
  // Guarded.
  EXPECT_EQ(KTVU_E_INTERNAL, Guarded("op", []() -> int { throw std::runtime_error("x"); }));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'op')", LastError());
  EXPECT_EQ(7, Guarded("op", [] { return 7; }));
}

TEST(LastErrorString, StartsEmptyAndRefusesANullBuffer) {
  EXPECT_EQ("", LastError());
  // A null buffer is refused and recorded as an internal error naming the export itself.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_last_error_string(nullptr));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_last_error_string')",
            LastError());
}

}  // namespace
}  // namespace ktvu
