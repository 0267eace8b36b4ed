// Lexical path services of the platform seam: the parts of a path and joining,
// canonicalisation, and the wildcard directory scan with the Windows matching rules.
#ifndef KTVU_PLATFORM_PATH_H_
#define KTVU_PLATFORM_PATH_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ktvu {

// The parts of a path and joining, the one answer for every caller. Both separators
// split components on input; a join writes the native one. Nothing here consults the
// file system, and parts are taken from the text as written:
//
//   path         DirName      BaseName    JoinPath(DirName(path), "n")
//   "a/b/c.usr"  "a/b"        "c.usr"     "a/b/n"
//   "c.usr"      ""           "c.usr"     "n"       a bare name: no directory part,
//                                                   the join names a file of the
//                                                   working directory
//   "/c.usr"     "/"          "c.usr"     "/n"      in the root: the root itself
//   "C:\c.usr"  "C:\"       "c.usr"     "C:\n"
//   "dir/"       "dir"        ""          "dir/n"
//   "a//b"       "a"          "b"         "a/n"
//   "/"          "/"          ""          "/n"
//
// A caller that needs a directory to list or test turns the empty answer into ".".

// The directory part of path: everything before its last separator, without the
// separators that end it; the root for a path directly under it; empty for a bare name.
std::string DirName(std::string_view path);
// The part after the last separator: the whole of a bare name, empty when path ends
// with a separator.
std::string BaseName(std::string_view path);
// dir and name with one native separator between them: name alone when dir is empty,
// no separator added when dir already ends with one ("/" and "x" give "/x", never
// "//x", which would read as the start of a network name). name is taken as it stands.
std::string JoinPath(std::string_view dir, std::string_view name);
// dir followed by each name in turn, as JoinPath joins them.
std::string JoinPath(std::string_view dir, std::initializer_list<std::string_view> names);

// True when path begins with a separator, or with a drive letter and a colon.
bool IsAbsolutePath(const char* path);

// Canonicalises path lexically ("." and ".." segments, repeated separators, both
// separators read, the native one written) into out of out_size bytes. Returns false,
// writing at most an empty string, when the result with its terminator does not fit.
bool CanonicalizePath(const char* path, char* out, size_t out_size);
// The same into a string; never fails.
std::string CanonicalizePath(const std::string& path);

// A wildcard pattern rewritten once (the DOS star, dot and question mark of the Windows
// directory scan) for matching many names. Matching allocates nothing for names of up to
// kShortName bytes (every name a directory can hold) and costs time proportional to the
// name's length times the pattern's, never more: there is no backtracking. A pattern
// with at most one star and no question mark or DOS dot (a literal name, "*.c",
// "data*", "a*.txt") is matched by comparing its ends alone.
class WildcardPattern {
 public:
  explicit WildcardPattern(const char* pattern);

  bool Matches(const char* name, size_t length) const;
  bool Matches(const std::string& name) const { return Matches(name.data(), name.size()); }

  static constexpr size_t kShortName = 511;

 private:
  enum class Token : unsigned char;
  struct Element {
    Token token;
    char c;  // for a plain character: its lower-case ASCII form
  };

  bool MatchesEnds(const char* name, size_t length) const;
  bool MatchesOneStar(const char* name, size_t length) const;
  bool MatchesGeneral(const char* name, size_t length, char* reach, char* next) const;

  std::vector<Element> elements_;
  // The plain characters that open and close the pattern: a name must begin and end
  // with them. In the one-star shape they are all the elements but the star (when
  // there is one, at elements_[head_]).
  size_t head_ = 0;
  size_t tail_ = 0;
  bool one_star_ = false;
};

// Scans a directory: search is a directory and a pattern as its last component
// ("dir/*.c"). Fills names (file names only, no "." or "..") matching the pattern,
// in byte order of the names. A missing directory or no match gives an empty list.
void ScanDirectory(const std::string& search, std::vector<std::string>* names);

// ScanDirectory for many patterns: each directory is listed once, on its first scan,
// and every later pattern over it is matched against that listing. For the span of one
// operation, over directories it does not change.
class DirectoryScan {
 public:
  void Scan(const std::string& search, std::vector<std::string>* names);

 private:
  std::unordered_map<std::string, std::vector<std::string>> listings_;  // by directory
};

}  // namespace ktvu

#endif  // KTVU_PLATFORM_PATH_H_
