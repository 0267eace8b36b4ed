// The list operations: file order, duplicates, and the -12 signal with whole entries.
#include <cstring>
#include <string>

#include "tests/components/cfgstore/store_fixture.h"

namespace ktvu {
namespace test {
namespace {

// The list in a buffer as one string, its terminators shown as '|'.
std::string Shown(const char* buffer, size_t size) {
  // Copies exactly size bytes, embedded NULs included, which std::string from a char pointer alone
  // would stop at.
  std::string s(buffer, size);
  for (char& c : s) c = c == '\0' ? '|' : c;
  return s;
}

class ListTest : public StoreTest {
 protected:
  void SetUp() override {
    // The explicit length 55 keeps the NUL in "n\0x=5"; the text has a key before any section, a
    // comment, a quoted value, a key without a name, a duplicate key, and sections S and s
    // differing only in case.
    path_ = AddSource("a.ini", std::string("k=0\n[S]\nab=1\n;c=2\nB = \"2\"\n=3\nab=4\nn\0x=5\n"
                                           "[T]\n[]\n[s]\nz=6\n",
                                           55));
  }
  std::string path_;
};

TEST_F(ListTest, ListsInFileOrder) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // The result counts every byte except the closing extra terminator: "S|T|s|" is 6.
  EXPECT_EQ(6, config_get_section_names_as_string(store_, path_.c_str(), buffer, 64));
  EXPECT_EQ("S|T|s||#", Shown(buffer, 8));  // the empty name cannot be listed
  // "s" finds section S, the first match ignoring case, so z of the later [s] is not listed;
  // duplicate key ab is listed twice.
  EXPECT_EQ(10, config_get_section_keys_as_string(store_, path_.c_str(), "s", buffer, 64));
  EXPECT_EQ("ab|B|ab|n||#", Shown(buffer, 12));
  // " S" matches once spaces are trimmed; B = "2" comes back as B=2, and "n\0x=5" as just n.
  EXPECT_EQ(19, config_get_section_as_string(store_, path_.c_str(), " S", buffer, 64));
  EXPECT_EQ("ab=1|B=2|=3|ab=4|n||#", Shown(buffer, 21));
  // An empty section and a missing one both give 0; the missing one still leaves an empty list in
  // the buffer.
  EXPECT_EQ(0, config_get_section_keys_as_string(store_, path_.c_str(), "T", buffer, 64));
  EXPECT_EQ(0, config_get_section_as_string(store_, path_.c_str(), "none", buffer, 64));
  EXPECT_EQ('\0', buffer[0]);
}

// When a list does not fit, only whole entries are written, closed by two terminators, and the
// result is CONFIG_E_TOO_SMALL; at size 19 the four entries and both terminators fill the buffer,
// yet the call still fails, since the full list needs 20.
TEST_F(ListTest, ListsThatDoNotFitGiveTooSmall) {
  struct Row {
    int size;
    int result;
    const char* shown;  // the buffer's first size bytes; '#' never written
  } rows[] = {
      {0, CONFIG_E_TOO_SMALL, ""},
      {1, CONFIG_E_TOO_SMALL, "|"},
      {5, CONFIG_E_TOO_SMALL, "|####"},
      {6, CONFIG_E_TOO_SMALL, "ab=1||"},
      {9, CONFIG_E_TOO_SMALL, "ab=1||###"},
      {10, CONFIG_E_TOO_SMALL, "ab=1|B=2||"},
      {19, CONFIG_E_TOO_SMALL, "ab=1|B=2|=3|ab=4||#"},
      {20, 19, "ab=1|B=2|=3|ab=4|n||"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(row.result,
              config_get_section_as_string(store_, path_.c_str(), "S", buffer, row.size));
    EXPECT_EQ(row.shown, Shown(buffer, std::strlen(row.shown)));
    // Nothing is ever written at or past size, even when size is 0.
    EXPECT_EQ('#', buffer[row.size]);
  }
  char small[6];
  EXPECT_EQ(CONFIG_E_TOO_SMALL,
            config_get_section_keys_as_string(store_, path_.c_str(), "S", small, 6));
  EXPECT_EQ(CONFIG_E_TOO_SMALL,
            config_get_section_names_as_string(store_, path_.c_str(), small, 4));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
