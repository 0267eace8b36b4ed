// Wildcard matching and the directory scan, with the rules of the Windows directory
// scan: the pattern is first rewritten (the DOS star, dot and question mark), then
// matched against whole names without regard to ASCII case.
#include <algorithm>
#include <utility>
#include <vector>

#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {

enum class WildcardPattern::Token : unsigned char {
  kChar,     // the character itself, without regard to case
  kStar,     // any run of characters
  kDosStar,  // any run that does not go past the name's last '.'
  kDosQm,    // one character other than '.'; nothing at a '.' or at the end
  kDosDot,   // a '.', or nothing at the end of the name
};

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Position of the name's last '.', or length when it has none.
size_t LastDot(const char* name, size_t length) {
  for (size_t i = length; i > 0; --i) {
    if (name[i - 1] == '.') return i - 1;
  }
  return length;
}

}  // namespace

WildcardPattern::WildcardPattern(const char* pattern) {
  std::string text = pattern != nullptr ? pattern : "";
  const bool final_dot = !text.empty() && text.back() == '.';
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  if (text == "*.*") {
    // Every name, whatever step 1 found: the final-dot rule does not apply here.
    elements_.push_back({Token::kStar, '*'});
    one_star_ = true;
    return;
  }
  elements_.reserve(text.size());
  size_t stars = 0, others = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    Token token = Token::kChar;
    if (c == '?') {
      token = Token::kDosQm;
    } else if (c == '.' && (next == '*' || next == '?')) {
      token = Token::kDosDot;
    } else if (c == '*') {
      token = (next == '.' || (final_dot && i + 1 == text.size())) ? Token::kDosStar : Token::kStar;
    }
    if (token == Token::kStar || token == Token::kDosStar) {
      ++stars;
    } else if (token != Token::kChar) {
      ++others;
    }
    elements_.push_back({token, Fold(c)});
  }
  one_star_ = stars <= 1 && others == 0;
  while (head_ < elements_.size() && elements_[head_].token == Token::kChar) ++head_;
  if (head_ == elements_.size()) return;  // plain characters only
  while (elements_[elements_.size() - 1 - tail_].token == Token::kChar) ++tail_;
}

bool WildcardPattern::Matches(const char* name, size_t length) const {
  if (name == nullptr || !MatchesEnds(name, length)) return false;
  if (one_star_) return MatchesOneStar(name, length);
  if (length <= kShortName) {
    char reach[kShortName + 1], next[kShortName + 1];
    return MatchesGeneral(name, length, reach, next);
  }
  std::vector<char> reach(length + 1), next(length + 1);
  return MatchesGeneral(name, length, reach.data(), next.data());
}

// Each plain character takes exactly one character of the name, so those that open the
// pattern take the name's first ones and those that close it its last ones.
bool WildcardPattern::MatchesEnds(const char* name, size_t length) const {
  if (length < head_ + tail_) return false;
  for (size_t i = 0; i < head_; ++i) {
    if (Fold(name[i]) != elements_[i].c) return false;
  }
  const Element* tail = elements_.data() + elements_.size() - tail_;
  for (size_t i = 0; i < tail_; ++i) {
    if (Fold(name[length - tail_ + i]) != tail[i].c) return false;
  }
  return true;
}

// A literal head, at most one star, a literal tail, the ends already compared: the star
// takes what lies between, if it may.
bool WildcardPattern::MatchesOneStar(const char* name, size_t length) const {
  if (head_ == elements_.size()) return length == head_;
  if (elements_[head_].token == Token::kStar) return true;
  // A DOS star starting at head_ may end at most just past the last dot when that dot
  // lies at or after head_; with no such dot it takes any run.
  const size_t dot = LastDot(name, length);
  return dot == length || dot < head_ || length - tail_ <= dot + 1;
}

// A forward pass over the pattern: reach[i] tells whether the elements matched so far can
// end at name position i. Every element moves the set one element on in one pass over the
// name, so the whole match costs (length + 1) times the pattern's size. The ends already
// compared, the pass runs over the elements between them: from position head_, and it
// must arrive where the closing characters begin.
bool WildcardPattern::MatchesGeneral(const char* name, size_t n, char* reach, char* next) const {
  const size_t dot = LastDot(name, n);  // n: no dot
  std::fill(reach, reach + n + 1, 0);
  reach[head_] = 1;
  size_t first = head_;  // the lowest reachable position
  const Element* end = elements_.data() + elements_.size() - tail_;
  for (const Element* e = elements_.data() + head_; e != end; ++e) {
    std::fill(next, next + n + 1, 0);
    size_t next_first = n + 1;
    auto mark = [&](size_t i) {
      next[i] = 1;
      next_first = std::min(next_first, i);
    };
    switch (e->token) {
      case Token::kChar:
        for (size_t i = first; i < n; ++i) {
          if (reach[i] && Fold(name[i]) == e->c) mark(i + 1);
        }
        break;
      case Token::kStar:
        // Everything from the lowest reachable position on.
        std::fill(next + first, next + n + 1, 1);
        next_first = first;
        break;
      case Token::kDosStar: {
        // From a position at or before the last dot: up to just past that dot; from a
        // position after it (or with no dot): to the end.
        size_t i = first;
        if (dot < n) {
          while (i <= dot && !reach[i]) ++i;
          if (i <= dot) {
            std::fill(next + i, next + dot + 2, 1);
            next_first = i;
          }
          i = std::max(i, dot + 1);
        }
        while (i <= n && !reach[i]) ++i;
        if (i <= n) {
          std::fill(next + i, next + n + 1, 1);
          next_first = std::min(next_first, i);
        }
        break;
      }
      case Token::kDosQm:
        for (size_t i = first; i <= n; ++i) {
          if (!reach[i]) continue;
          mark(i == n || name[i] == '.' ? i : i + 1);
        }
        break;
      case Token::kDosDot:
        for (size_t i = first; i <= n; ++i) {
          if (!reach[i]) continue;
          if (i < n && name[i] == '.') mark(i + 1);
          if (i == n) mark(i);
        }
        break;
    }
    if (next_first > n) return false;
    std::swap(reach, next);
    first = next_first;
  }
  return reach[n - tail_] != 0;
}

namespace {

// Splits search into its directory (the working directory for a bare pattern) and its
// pattern, the last component.
void SplitSearch(const std::string& search, std::string* dir, std::string* pattern) {
  *pattern = BaseName(search);
  *dir = DirName(search);
  if (dir->empty()) *dir = ".";
}

// The entries of a listing that match pattern, sorted (the listing comes in the
// directory's own order).
void MatchListing(const std::vector<std::string>& entries, const std::string& pattern,
                  std::vector<std::string>* names) {
  const WildcardPattern compiled(pattern.c_str());
  for (const std::string& entry : entries) {
    if (entry.size() <= 2 && (entry == "." || entry == "..")) continue;
    if (compiled.Matches(entry)) names->push_back(entry);
  }
  std::sort(names->begin(), names->end());
}

}  // namespace

void ScanDirectory(const std::string& search, std::vector<std::string>* names) {
  names->clear();
  std::string dir, pattern;
  SplitSearch(search, &dir, &pattern);
  if (pattern.empty()) return;
  std::vector<std::string> entries;
  if (!Env::Default()->ListDir(dir, &entries)) return;
  MatchListing(entries, pattern, names);
}

void DirectoryScan::Scan(const std::string& search, std::vector<std::string>* names) {
  names->clear();
  std::string dir, pattern;
  SplitSearch(search, &dir, &pattern);
  if (pattern.empty()) return;
  auto listing = listings_.find(dir);
  if (listing == listings_.end()) {
    std::vector<std::string> entries;
    // A directory that cannot be listed matches nothing, now and on every later scan.
    if (!Env::Default()->ListDir(dir, &entries)) entries.clear();
    listing = listings_.emplace(dir, std::move(entries)).first;
  }
  MatchListing(listing->second, pattern, names);
}

}  // namespace ktvu
