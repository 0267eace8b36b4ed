// Lexical path services: the parts of a path, joining, the absolute-path test and
// canonicalisation. Nothing here consults the file system.
#include "src/platform/path.h"

#include <cctype>
#include <cstring>

#include "src/platform/env.h"

namespace ktvu {

namespace {

bool HasDrive(const char* path) {
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Reads the next segment of path from *pos on, skipping any separators before it.
// False when no segment is left.
bool NextSegment(const std::string& path, size_t* pos, std::string* segment) {
  size_t begin = *pos;
  while (begin < path.size() && IsSeparator(path[begin])) ++begin;
  if (begin == path.size()) {
    *pos = begin;
    return false;
  }
  size_t end = begin;
  while (end < path.size() && !IsSeparator(path[end])) ++end;
  segment->assign(path, begin, end - begin);
  *pos = end;
  return true;
}

size_t LastSeparator(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string DirName(std::string_view path) {
  const size_t last = LastSeparator(path);
  if (last == std::string_view::npos) return std::string();
  std::string_view dir = path.substr(0, last);
  while (!dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
  // Directly under the root: the root is the directory, with its separator.
  if (dir.empty()) return std::string(path.substr(0, 1));
  if (dir.size() == 2 && HasDrive(path.data())) return std::string(path.substr(0, 3));
  return std::string(dir);
}

std::string BaseName(std::string_view path) {
  const size_t last = LastSeparator(path);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string joined;
  joined.reserve(dir.size() + 1 + name.size());
  joined.append(dir);
  if (!joined.empty() && !IsSeparator(joined.back())) joined += kSeparator;
  joined.append(name);
  return joined;
}

std::string JoinPath(std::string_view dir, std::initializer_list<std::string_view> names) {
  std::string joined(dir);
  for (std::string_view name : names) joined = JoinPath(joined, name);
  return joined;
}

bool IsAbsolutePath(const char* path) {
  if (path == nullptr) return false;
  return IsSeparator(path[0]) || HasDrive(path);
}

// The root never goes: a leading separator, a drive with or without a separator, or
// "\\server\share". What follows the root is a list of segments in which ".." removes
// the segment before it; a relative path keeps the ".." that climb above its start.
std::string CanonicalizePath(const std::string& path) {
  std::string root;
  size_t pos = 0;
  bool rooted = false;  // ".." cannot climb above the root
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    root.assign(2, kSeparator);
    pos = 2;
    std::string part;
    for (int i = 0; i < 2 && NextSegment(path, &pos, &part); ++i) {
      if (i > 0) root += kSeparator;
      root += part;
    }
    rooted = true;
  } else if (HasDrive(path.c_str())) {
    root = path.substr(0, 2);
    pos = 2;
    if (path.size() > 2 && IsSeparator(path[2])) {
      root += kSeparator;
      rooted = true;
    }
  } else if (!path.empty() && IsSeparator(path[0])) {
    root = std::string(1, kSeparator);
    rooted = true;
  }

  std::vector<std::string> segments;
  size_t climbs = 0;  // leading ".." kept by a relative path
  std::string segment;
  while (NextSegment(path, &pos, &segment)) {
    if (segment == ".") continue;
    if (segment == "..") {
      if (segments.size() > climbs) {
        segments.pop_back();
      } else if (!rooted) {
        segments.push_back(segment);
        ++climbs;
      }
      continue;
    }
    segments.push_back(segment);
  }

  std::string result = root;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (!result.empty() && !IsSeparator(result.back()) && (i > 0 || rooted)) {
      result += kSeparator;
    }
    result += segments[i];
  }
  bool trailing = !path.empty() && IsSeparator(path.back());
  if (trailing && !result.empty() && !IsSeparator(result.back()) &&
      (!segments.empty() || root.size() > 2)) {
    result += kSeparator;
  }
  if (result.empty() && !path.empty()) result = ".";
  return result;
}

bool CanonicalizePath(const char* path, char* out, size_t out_size) {
  if (out == nullptr || out_size == 0) return false;
  out[0] = '\0';
  if (path == nullptr) return false;
  std::string result = CanonicalizePath(std::string(path));
  if (result.size() >= out_size) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

}  // namespace ktvu
