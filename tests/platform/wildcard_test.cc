#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/platform/path.h"
#include "tests/platform/wildcard_match.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace {

using test::WildcardMatch;

TEST(WildcardMatchTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      // '*' and "*.*" match every name, with or without a dot.
      {"*", "abc", true},
      {"*", "a.b", true},
      {"*.*", "abc", true},
      {"*.*", "a.b.c", true},
      // A final '.' turns the star into a DOS star: names without a dot only.
      {"*.", "abc", true},
      {"*.", "a.b", false},
      // "*.a": the last extension is "a".
      {"*.a", "x.a", true},
      {"*.a", "x.b.a", true},
      {"*.a", "x.a.b", false},
      {"*.txt", "notes.TXT", true},
      {"*.c*", "a.cpp", true},
      {"*.d?t", "a.dat", true},
      // DOS dot: a dot, or nothing at the end.
      {"aa.*", "aa", true},
      {"aa.*", "aa.x", true},
      {"aa.*", "aaa", false},
      // DOS question mark: one character other than '.', nothing at a dot or the end.
      {"data?.csv", "data.csv", true},
      {"data?.csv", "data1.csv", true},
      {"data?.csv", "data12.csv", false},
      {"??", "a", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a.c", false},
      // Trailing blanks and dots are dropped, leading blanks are not.
      {"*.c ", "a.c", true},
      {" *.c", "a.c", false},
      {"abc.", "abc", true},
      // Without wildcards: an exact lookup without regard to case.
      {"ABC.TXT", "abc.txt", true},
      {"abc", "abcd", false},
      {"x*", "x", true},
      {"*x*", "abxcd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.pattern + "' vs '" + c.name + "'");
    EXPECT_EQ(c.match, WildcardMatch(c.pattern, c.name));
  }
}

TEST(ScanDirectoryTest, SortedCaseInsensitiveMatches) {
  test::Sandbox box;
  for (const char* name : {"b.txt", "A.TXT", "c.dat", "a.txt.bak"}) box.Write(name, "x");
  box.MakeDir("sub.txt");
  struct Case {
    std::string search;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {box.Path("*.txt"), {"A.TXT", "b.txt", "sub.txt"}},
      {box.root() + "\\*.TXT", {"A.TXT", "b.txt", "sub.txt"}},
      {box.Path("B.TXT"), {"b.txt"}},
      {box.Path("*"), {"A.TXT", "a.txt.bak", "b.txt", "c.dat", "sub.txt"}},
      {box.Path("*.none"), {}},
      {box.Path("missing/*"), {}},
      {box.root() + "/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    std::vector<std::string> names{"stale"};
    ScanDirectory(c.search, &names);
    EXPECT_EQ(c.names, names);
  }
}

}  // namespace
}  // namespace ktvu
