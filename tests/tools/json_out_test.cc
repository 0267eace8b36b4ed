// The bytes-to-JSON rule of the tool's documents: well-formed UTF-8 passes, every other
// byte becomes the character of its number (U+0080..U+00FF).
#include "tools/ktvu/json_out.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ktvu {
namespace cli {
namespace {

TEST(ValidUtf8, KeepsUtf8AndMapsEveryOtherByte) {
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"ASCII", "Action.c", "Action.c"},
      {"two-byte UTF-8", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"four-byte UTF-8", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a Latin-1 byte", "caf\xe9", "caf\xc3\xa9"},
      {"a lead byte cut short", "\xe2\x82", "\xc3\xa2\xc2\x82"},
      {"an overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
      {"0xFF and 0xFE", "\xff\xfe", "\xc3\xbf\xc3\xbe"},
      {"a NUL stays", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, ValidUtf8(row.bytes));
  }
}

// A document with such bytes in keys and values prints (the JSON library would throw on
// them), with the error field added last.
TEST(PrintDocument, CarriesBytesAndEndsWithError) {
  Json document = NewDocument();
  document["name\xe9"] = "\xff";
  std::ostringstream out;
  PrintDocument(document, out, -1);
  EXPECT_EQ("{\"schema\":1,\"name\xc3\xa9\":\"\xc3\xbf\",\"error\":null}\n", out.str());
  EXPECT_EQ("\xc3\xbf", Json::parse(out.str())["name\xc3\xa9"]);
}

}  // namespace
}  // namespace cli
}  // namespace ktvu
