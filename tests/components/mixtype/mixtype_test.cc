#include "src/outside/mixtype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sandbox.h"

namespace {

using Types = std::vector<std::string>;

TEST(MultiUserTest, LoadTypes) {
  ktvu::test::Sandbox box;
  const struct {
    const char* name;
    const char* usr;
    Types types;
  } rows[] = {
      {"two", "[General]\nType=Multi\nActiveTypes=VXWeb,WinSock\n", {"VXWeb", "WinSock"}},
      {"blanks and empty pieces", "[general]\nactivetypes= a , ,b,,\n", {"a", "b"}},
      {"repeated", "[General]\nActiveTypes=a,b,a\n", {"a", "b"}},
      {"no key", "[General]\nType=Multi\n", {}},
      {"empty", "[General]\nActiveTypes=\n", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CMultiUser multi_user;
    EXPECT_EQ(1, multi_user.LoadTypes(box.Write("s.usr", row.usr).c_str()));
    EXPECT_EQ(row.types, multi_user.GetTypes());
  }
}

// One object loaded from several scripts holds every type any of them uses, in the
// order first seen; a descriptor that cannot be read changes nothing.
TEST(MultiUserTest, LoadsAddUp) {
  ktvu::test::Sandbox box;
  CMultiUser multi_user;
  EXPECT_EQ(1, multi_user.LoadTypes(box.Write("a.usr", "[General]\nActiveTypes=b,c\n").c_str()));
  EXPECT_EQ(1, multi_user.LoadTypes(box.Write("b.usr", "[General]\nActiveTypes=c,a\n").c_str()));
  EXPECT_EQ(0, multi_user.LoadTypes(box.Path("gone.usr").c_str()));
  EXPECT_EQ(0, multi_user.LoadTypes(nullptr));
  EXPECT_EQ((Types{"b", "c", "a"}), multi_user.GetTypes());
}

}  // namespace
