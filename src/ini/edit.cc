// The INI writer: one profile-write edit applied to a text. Only the lines the edit
// concerns change; every other byte stays where it was.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "src/ini/ini.h"
#include "src/ini/scan.h"

namespace ktvu {
namespace ini {

namespace {

bool HoldsBreak(const char* s) { return s != nullptr && std::strpbrk(s, "\r\n") != nullptr; }

// Written lines end like the file's: LF when every break of the text is an LF, else
// CRLF (also when the text has no break at all).
const char* LineEnding(std::string_view text) {
  if (text.find('\r') != std::string_view::npos) return "\r\n";
  return text.find('\n') != std::string_view::npos ? "\n" : "\r\n";
}

// What the edit found in the first occurrence of the section.
struct Found {
  bool section = false;
  scan::Line header{};
  bool key = false;
  scan::Line key_line{};                             // the first line of the key
  scan::Line last_line{};                            // the last key line, else the header
  std::vector<std::pair<size_t, size_t>> key_lines;  // every key line, as [begin, next)
};

Found Search(std::string_view text, std::string_view section, const char* key) {
  Found f;
  std::string_view k = key != nullptr ? scan::TrimSpaces(key) : std::string_view();
  scan::Line line;
  for (size_t pos = scan::BomSize(text); pos < text.size(); pos = line.next) {
    scan::ScanLine(text.data(), text.size(), pos, &line);
    if (line.kind == scan::LineKind::kHeader) {
      if (f.section) break;  // the first occurrence ends here
      std::string_view name = text.substr(line.name_begin, line.name_end - line.name_begin);
      if (scan::EqualFold(name, section)) {
        f.section = true;
        f.header = f.last_line = line;
      }
    } else if (f.section && line.kind == scan::LineKind::kKey) {
      f.last_line = line;
      f.key_lines.emplace_back(line.begin, line.next);
      std::string_view name = text.substr(line.name_begin, line.name_end - line.name_begin);
      if (!f.key && key != nullptr && scan::EqualFold(name, k)) {
        f.key = true;
        f.key_line = line;
      }
    }
  }
  return f;
}

bool EndsWithBreak(std::string_view text) { return !text.empty() && scan::IsBreak(text.back()); }

}  // namespace

bool EditText(std::string_view text, const char* section, const char* key, const char* value,
              std::string* out) {
  if (section == nullptr || HoldsBreak(section) || HoldsBreak(key) || HoldsBreak(value)) {
    return false;
  }
  const std::string_view sec = scan::TrimSpaces(section);
  const std::string_view k = key != nullptr ? scan::TrimSpaces(key) : std::string_view();
  const char* eol = LineEnding(text);
  const Found f = Search(text, sec, key);

  std::string result;
  if (!f.section) {
    if (key == nullptr || value == nullptr) {
      result.assign(text);  // nothing to remove
    } else {
      // A new section goes at the end, on a line of its own.
      result.reserve(text.size() + sec.size() + k.size() + std::strlen(value) + 8);
      result.assign(text);
      if (text.size() > scan::BomSize(text) && !EndsWithBreak(text)) result += eol;
      result.append("[").append(sec).append("]").append(eol);
      result.append(k).append("=");
      scan::AppendWrittenValue(&result, value);
      result.append(eol);
    }
  } else if (key == nullptr) {
    // The header and the key lines go; comments, blank and other lines stay.
    result.reserve(text.size());
    size_t copied = 0;
    auto drop = [&](size_t begin, size_t next) {
      result.append(text.substr(copied, begin - copied));
      copied = next;
    };
    drop(f.header.begin, f.header.next);
    for (const auto& range : f.key_lines) drop(range.first, range.second);
    result.append(text.substr(copied));
  } else if (value == nullptr) {
    result.assign(text);
    if (f.key) result.erase(f.key_line.begin, f.key_line.next - f.key_line.begin);
  } else if (f.key) {
    // Replaced in place, keeping the file's spelling of the name and the line's break.
    const scan::Line& l = f.key_line;
    result.reserve(text.size() + std::strlen(value));
    result.append(text.substr(0, l.begin));
    result.append(text.substr(l.name_begin, l.name_end - l.name_begin));
    result.append("=");
    scan::AppendWrittenValue(&result, value);
    result.append(text.substr(l.end));
  } else {
    // A new key goes right after the section's last key line (or its header).
    const size_t at = f.last_line.next;
    result.reserve(text.size() + k.size() + std::strlen(value) + 6);
    result.append(text.substr(0, at));
    if (f.last_line.next == f.last_line.end) result += eol;  // that line had no break
    result.append(k).append("=");
    scan::AppendWrittenValue(&result, value);
    result.append(eol);
    result.append(text.substr(at));
  }
  *out = std::move(result);
  return true;
}

}  // namespace ini
}  // namespace ktvu
