// Wildcard matching and the directory scan, with the rules of the Windows directory
// scan: the pattern is first rewritten (the DOS star, dot and question mark), then
// matched against whole names without regard to ASCII case.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {

namespace {

enum class Token : unsigned char {
  kChar,     // the character itself, without regard to case
  kStar,     // any run of characters
  kDosStar,  // any run that does not go past the name's last '.'
  kDosQm,    // one character other than '.'; nothing at a '.' or at the end
  kDosDot,   // a '.', or nothing at the end of the name
};

struct Element {
  Token token;
  char c;
};

std::vector<Element> Rewrite(const char* pattern) {
  std::string text = pattern;
  bool final_dot = !text.empty() && text.back() == '.';
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  std::vector<Element> elements;
  if (text == "*.*") {
    elements.push_back({Token::kStar, '*'});
    return elements;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    Token token = Token::kChar;
    if (c == '?') {
      token = Token::kDosQm;
    } else if (c == '.' && (next == '*' || next == '?')) {
      token = Token::kDosDot;
    } else if (c == '*') {
      token = (next == '.' || (final_dot && i + 1 == text.size())) ? Token::kDosStar : Token::kStar;
    }
    elements.push_back({token, c});
  }
  return elements;
}

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// A forward pass over the pattern: reach[i] tells whether the elements matched so far can
// end at name position i. Every element moves the set one element on.
bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  std::vector<Element> elements = Rewrite(pattern);
  const size_t n = std::strlen(name);
  const char* last_dot = std::strrchr(name, '.');
  const size_t dot = last_dot != nullptr ? static_cast<size_t>(last_dot - name) : n;

  std::vector<char> reach(n + 1, 0), next(n + 1, 0);
  reach[0] = 1;
  for (const Element& e : elements) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (size_t i = 0; i <= n; ++i) {
      if (!reach[i]) continue;
      switch (e.token) {
        case Token::kChar:
          if (i < n && Fold(name[i]) == Fold(e.c)) next[i + 1] = 1;
          break;
        case Token::kStar:
          std::fill(next.begin() + static_cast<std::ptrdiff_t>(i), next.end(), 1);
          break;
        case Token::kDosStar: {
          // Up to and including the last dot when it lies ahead, else any run.
          size_t limit = (last_dot != nullptr && dot >= i) ? dot + 1 : n;
          std::fill(next.begin() + static_cast<std::ptrdiff_t>(i),
                    next.begin() + static_cast<std::ptrdiff_t>(limit) + 1, 1);
          break;
        }
        case Token::kDosQm:
          if (i == n || name[i] == '.') {
            next[i] = 1;
          } else {
            next[i + 1] = 1;
          }
          break;
        case Token::kDosDot:
          if (i < n && name[i] == '.') next[i + 1] = 1;
          if (i == n) next[i] = 1;
          break;
      }
    }
    reach.swap(next);
    for (char r : reach) any = any || r;
    if (!any) return false;
  }
  return reach[n] != 0;
}

void ScanDirectory(const std::string& spec, std::vector<std::string>* names) {
  names->clear();
  size_t cut = spec.find_last_of("/\\");
  std::string dir, pattern;
  if (cut == std::string::npos) {
    dir = ".";
    pattern = spec;
  } else {
    dir = cut == 0 ? spec.substr(0, 1) : spec.substr(0, cut);
    pattern = spec.substr(cut + 1);
  }
  if (pattern.empty()) return;
  std::vector<std::string> entries;
  if (!Env::Default()->ListDir(dir, &entries)) return;
  for (std::string& entry : entries) {
    if (entry == "." || entry == "..") continue;
    if (WildcardMatch(pattern.c_str(), entry.c_str())) names->push_back(std::move(entry));
  }
  std::sort(names->begin(), names->end());
}

}  // namespace ktvu
