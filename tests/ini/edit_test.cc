// The INI writer: each edit changes only the lines it concerns, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "src/ini/ini.h"

namespace ktvu {
namespace ini {
namespace {

// One row of the edit table: the input text, the section, key and value passed to EditText, and
// the exact output expected. A null value removes the key, and a null key removes the whole
// section.
struct EditCase {
  const char* what;
  const char* text;
  const char* section;
  const char* key;
  const char* value;
  const char* expected;  // null: the edit is refused
};

TEST(IniEdit, EditsTable) {
  // Replacing rewrites the whole line as key=value, which drops indentation and blanks but keeps
  // the file's spelling of the key. Inserting goes after the last key line of the first
  // occurrence, ahead of trailing blank lines, comments and lines without =. A new line ends in LF
  // only when the text breaks with LF alone, and in CRLF otherwise. A value the reader would trim
  // or unquote is wrapped in double quotes, so " \"x\" " is written as "\"x\" ".
  const EditCase cases[] = {
      {"replace in place, file spelling kept", "[Sec]\r\n ; c\r\n  KeY = old \r\nx=1\r\n", "sec",
       "key", "new", "[Sec]\r\n ; c\r\nKeY=new\r\nx=1\r\n"},
      {"replace the first of duplicates", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
      {"replace in the first occurrence", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "3",
       "[S]\nk=3\n[S]\nk=2\n"},
      {"arguments lose spaces", "[S]\nk=1\n", " S ", " k ", "2", "[S]\nk=2\n"},
      {"value quoted to read back as given", "[S]\nk=1\n", "S", "k", "\"x\" ",
       "[S]\nk=\"\"x\" \"\n"},
      {"insert after the last key line", "[S]\nk=1\n\n;c\nfoo\n[T]\n", "S", "j", "2",
       "[S]\nk=1\nj=2\n\n;c\nfoo\n[T]\n"},
      {"insert after a header without keys", "[S]\n;c\n[T]\n", "S", "j", "2",
       "[S]\nj=2\n;c\n[T]\n"},
      {"insert in the first occurrence", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "b", "3",
       "[S]\na=1\nb=3\n[T]\n[S]\nb=2\n"},
      {"insert after a last line without break", "[S]\nk=1", "S", "j", "2", "[S]\nk=1\nj=2\n"},
      {"insert after a header without break", "[T]\n[S]", "S", "k", "v", "[T]\n[S]\nk=v\n"},
      {"append a section", "[S]\na=1\n", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
      {"append after a last line without break", "[S]\na=1", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
      {"append to an empty text", "", "T", "k", "v", "[T]\r\nk=v\r\n"},
      {"append to a text without breaks", ";x", "T", "k", "v", ";x\r\n[T]\r\nk=v\r\n"},
      {"append after a byte-order mark", "\xEF\xBB\xBF", "T", "k", "v",
       "\xEF\xBB\xBF[T]\r\nk=v\r\n"},
      {"mixed breaks write CRLF", "[S]\na=1\r\n", "S", "b", "2", "[S]\na=1\r\nb=2\r\n"},
      {"CR-only breaks write CRLF", "[S]\ra=1\r", "S", "b", "2", "[S]\ra=1\rb=2\r\n"},
      {"remove a key", "[S]\r\na=1\r\n;c\r\nb=2\r\n", "S", "A", nullptr, "[S]\r\n;c\r\nb=2\r\n"},
      {"remove a key on the last line", "[S]\na=1\nb=2", "S", "b", nullptr, "[S]\na=1\n"},
      {"remove a missing key", "[S]\na=1\n", "S", "b", nullptr, "[S]\na=1\n"},
      {"remove a key of a missing section", "[S]\na=1\n", "T", "a", nullptr, "[S]\na=1\n"},
      {"remove a section", "[S]\n;c\na=1\n\nb=2\n[T]\nc=3\n", "s", nullptr, nullptr,
       ";c\n\n[T]\nc=3\n"},
      {"remove a section: first occurrence", "[S]\na=1\n[S]\nb=2\n", "S", nullptr, nullptr,
       "[S]\nb=2\n"},
      {"remove a missing section", "[S]\na=1\n", "T", nullptr, nullptr, "[S]\na=1\n"},
      {"LF in a value refused", "[S]\n", "S", "k", "a\nb", nullptr},
      {"CR in a value refused", "[S]\n", "S", "k", "a\rb", nullptr},
      {"CR in a key refused", "[S]\n", "S", "k\r", "v", nullptr},
      {"LF in a section refused", "[S]\n", "S\n[T]", "k", "v", nullptr},
      {"null section refused", "[S]\n", nullptr, "k", "v", nullptr},
  };
  // out is preset to "untouched", so a refused edit can be shown to leave the output string alone.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "untouched";
    bool ok = EditText(c.text, c.section, c.key, c.value, &out);
    if (c.expected == nullptr) {
      EXPECT_FALSE(ok);
      // A refusal must not produce partial output, not even an emptied string.
      EXPECT_EQ("untouched", out);
    } else {
      ASSERT_TRUE(ok);
      EXPECT_EQ(c.expected, out);
    }
  }
}

// Untouched lines keep their bytes exactly, NULs and odd blanks included.
TEST(IniEdit, KeepsOtherBytes) {
  // The explicit lengths keep the bytes after an embedded NUL, which the plain const char*
  // constructor would stop at; this matters for the "\0z" in tail.
  const std::string head = std::string("\xEF\xBB\xBFjunk\r\n[A]\r\n \t x = \"q\" \r\n", 27);
  const std::string tail = std::string("\r\n; note\r\n\v\r\n[B]\r\nn=\0z\r\n", 24);
  std::string out;
  // "K" matches the "k=1" line without regard to ASCII case, yet the line is rewritten as "k=2" in
  // the file's own spelling. Every other byte, from the BOM to the NUL, must come through
  // unchanged.
  ASSERT_TRUE(EditText(head + "k=1" + tail, "A", "K", "2", &out));
  EXPECT_EQ(head + "k=2" + tail, out);
}

}  // namespace
}  // namespace ini
}  // namespace ktvu
