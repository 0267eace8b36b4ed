// The compiled pattern against a plain backtracking reading of the matching rules, over
// every short pattern and name of a small alphabet, and on names and patterns that
// would be slow or large for a naive matcher.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "src/platform/path.h"
#include "tests/platform/wildcard_match.h"

namespace ktvu {
namespace {

using test::WildcardMatch;

enum class Kind { kChar, kStar, kDosStar, kDosQm, kDosDot };
struct Token {
  Kind kind;
  char c;
};

std::vector<Token> Rewrite(std::string text) {
  const bool final_dot = !text.empty() && text.back() == '.';
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  if (text == "*.*") return {{Kind::kStar, '*'}};
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    Kind kind = Kind::kChar;
    if (text[i] == '?') kind = Kind::kDosQm;
    if (text[i] == '.' && (next == '*' || next == '?')) kind = Kind::kDosDot;
    if (text[i] == '*') {
      kind = next == '.' || (final_dot && i + 1 == text.size()) ? Kind::kDosStar : Kind::kStar;
    }
    tokens.push_back({kind, text[i]});
  }
  return tokens;
}

// Tries every way a token can end, one token at a time.
bool Reference(const std::vector<Token>& tokens, size_t k, const std::string& name, size_t i) {
  const size_t n = name.size();
  if (k == tokens.size()) return i == n;
  const Token& t = tokens[k];
  switch (t.kind) {
    case Kind::kChar:
      return i < n && std::tolower(name[i]) == std::tolower(t.c) &&
             Reference(tokens, k + 1, name, i + 1);
    case Kind::kStar:
    case Kind::kDosStar: {
      size_t limit = n;
      const size_t dot = name.rfind('.');
      if (t.kind == Kind::kDosStar && dot != std::string::npos && dot >= i) limit = dot + 1;
      for (size_t j = i; j <= limit; ++j) {
        if (Reference(tokens, k + 1, name, j)) return true;
      }
      return false;
    }
    case Kind::kDosQm:
      return Reference(tokens, k + 1, name, i == n || name[i] == '.' ? i : i + 1);
    case Kind::kDosDot:
      if (i < n && name[i] == '.') return Reference(tokens, k + 1, name, i + 1);
      return i == n && Reference(tokens, k + 1, name, i);
  }
  return false;
}

// Every string of up to max_length characters of alphabet.
std::vector<std::string> AllStrings(const std::string& alphabet, size_t max_length) {
  std::vector<std::string> all{""};
  for (size_t start = 0; start < all.size(); ++start) {
    if (all[start].size() == max_length) continue;
    for (char c : alphabet) all.push_back(all[start] + c);
  }
  return all;
}

TEST(WildcardPatternTest, AgreesWithBacktrackingOnAllShortCases) {
  const std::vector<std::string> patterns = AllStrings("a.*? ", 5);
  const std::vector<std::string> names = AllStrings("aA.b", 4);
  int mismatches = 0;
  for (const std::string& pattern : patterns) {
    const WildcardPattern compiled(pattern.c_str());
    const std::vector<Token> tokens = Rewrite(pattern);
    for (const std::string& name : names) {
      const bool expected = Reference(tokens, 0, name, 0);
      if (compiled.Matches(name) != expected ||
          WildcardMatch(pattern.c_str(), name.c_str()) != expected) {
        ADD_FAILURE() << "'" << pattern << "' vs '" << name << "': expected " << expected;
        if (++mismatches == 20) return;
      }
    }
  }
}

TEST(WildcardPatternTest, LongNamesAndManyStars) {
  const std::string as(2000, 'a');
  struct Case {
    std::string pattern;
    std::string name;
    bool match;
  };
  const Case cases[] = {
      // Each star could end anywhere: a backtracking matcher would try them all.
      {"*a*a*a*a*a*a*a*a*a*a*b", as, false},
      {"*a*a*a*a*a*a*a*a*a*a*b", as + "b", true},
      {"*a?a*a*.*a*b", as + ".ab", true},
      {"*a?a*a*.*a*a*b", as + ".ab", false},
      {"*.a*?*.", as + ".aa", true},
      // Longer than any directory entry: the matcher takes its work space from the heap.
      {"*.txt", as + ".TXT", true},
      {"a*.*", as, true},
      {"a?*a", as, true},
      {"*.", as + ".b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " vs " + std::to_string(c.name.size()) + " characters");
    EXPECT_EQ(c.match, WildcardPattern(c.pattern.c_str()).Matches(c.name));
  }
}

TEST(WildcardPatternTest, NullNameMatchesNothing) {
  EXPECT_FALSE(WildcardPattern("*").Matches(nullptr, 0));
  EXPECT_FALSE(WildcardMatch("*", nullptr));
  EXPECT_FALSE(WildcardMatch(nullptr, "a"));
}

}  // namespace
}  // namespace ktvu
