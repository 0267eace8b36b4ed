// Line scanning, ASCII case folding and the name hash shared by the INI reader and
// writer, so that both see the same lines, names and values in a text.
//
// Everything here works on bytes: a line ends at LF, CR or CRLF; blanks are space, TAB
// and VT; NUL is an ordinary byte.
#ifndef KTVU_INI_SCAN_H_
#define KTVU_INI_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace ktvu {
namespace ini {
namespace scan {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }
inline bool IsBreak(char c) { return c == '\n' || c == '\r'; }

// The UTF-8 byte-order mark, skipped at the start of a text.
inline size_t BomSize(std::string_view text) {
  return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Section and key arguments of a call lose spaces (0x20) at both ends, nothing else.
inline std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One outer pair of matching quotes leaves a value of two or more characters.
inline std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Appends value to out in the form that reads back equal: a value the reader would trim
// (blanks at either end) or unquote (enclosing quotes) is written inside one more pair
// of quotes, which the reader takes off again, blanks and inner quotes kept.
inline void AppendWrittenValue(std::string* out, std::string_view value) {
  const bool reshaped = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                           StripQuotes(value).size() != value.size());
  if (reshaped) out->push_back('"');
  out->append(value.data(), value.size());
  if (reshaped) out->push_back('"');
}

// --- Word tricks (eight bytes at a time, little- or big-endian alike) ------------

constexpr uint64_t kOnes = 0x0101010101010101ULL;

inline uint64_t Load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline uint64_t Load32(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Bit 7 set in exactly the bytes of x that are zero.
inline uint64_t ZeroBytes(uint64_t x) {
  uint64_t y = (x & (0x7F * kOnes)) + 0x7F * kOnes;
  return ~(y | x | (0x7F * kOnes));
}

// ASCII upper-case letters of every byte of w turned to lower case; other bytes kept.
inline uint64_t FoldWord(uint64_t w) {
  uint64_t low7 = w & (0x7F * kOnes);
  uint64_t at_least_a = low7 + (0x80 - 'A') * kOnes;   // bit 7 set where low7 >= 'A'
  uint64_t above_z = low7 + (0x80 - 'Z' - 1) * kOnes;  // bit 7 set where low7 > 'Z'
  uint64_t upper = at_least_a & ~above_z & ~w & (0x80 * kOnes);
  return w | (upper >> 2);
}

inline char FoldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The first LF or CR at or after p, else end.
inline const char* FindBreak(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#else
  for (; end - p >= 8; p += 8) {
    uint64_t w = Load64(p);
    if ((ZeroBytes(w ^ ('\n' * kOnes)) | ZeroBytes(w ^ ('\r' * kOnes))) != 0) break;
  }
#endif
  while (p < end && !IsBreak(*p)) ++p;
  return p;
}

// The first '=' at or after p, which the caller knows to be there (before end).
inline const char* FindEquals(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  // Names are short: one vector compare usually finds it without a branchy loop.
  if (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
    p += 16;
  }
#else
  (void)end;
#endif
  while (*p != '=') ++p;
  return p;
}

// Equality of n bytes without regard to ASCII case.
inline bool EqualFold(const char* a, const char* b, size_t n) {
  if (n < 4) {
    for (; n > 0; ++a, ++b, --n) {
      if (FoldByte(*a) != FoldByte(*b)) return false;
    }
    return true;
  }
  if (n < 8) {  // two overlapping four-byte words cover it
    uint64_t wa = (Load32(a) << 32) | Load32(a + n - 4);
    uint64_t wb = (Load32(b) << 32) | Load32(b + n - 4);
    return FoldWord(wa) == FoldWord(wb);
  }
  for (; n > 8; a += 8, b += 8, n -= 8) {
    if (FoldWord(Load64(a)) != FoldWord(Load64(b))) return false;
  }
  // The last word, overlapping the one before when n is not a multiple of eight.
  return FoldWord(Load64(a + n - 8)) == FoldWord(Load64(b + n - 8));
}
inline bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EqualFold(a.data(), b.data(), a.size());
}

inline uint64_t MixWord(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
  return h ^ (h >> 29);
}

// A hash of n bytes that ignores ASCII case: equal under EqualFold gives equal hashes.
inline uint32_t FoldHash(const char* p, size_t n) {
  uint64_t h = 0x243F6A8885A308D3ULL ^ (n * 0xC2B2AE3D27D4EB4FULL);
  for (; n > 8; p += 8, n -= 8) h = MixWord(h, FoldWord(Load64(p)));
  uint64_t w = 0;
  if (n >= 4) {
    w = (Load32(p) << 32) | Load32(p + n - 4);
  } else if (n > 0) {
    w = (uint64_t{static_cast<unsigned char>(p[0])} << 16) |
        (uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
        static_cast<unsigned char>(p[n - 1]);
  }
  h = MixWord(h, FoldWord(w)) * 0xFF51AFD7ED558CCDULL;
  return static_cast<uint32_t>(h >> 32);  // the best-mixed bits
}
inline uint32_t FoldHash(std::string_view s) { return FoldHash(s.data(), s.size()); }

// --- Lines ---------------------------------------------------------------------

enum class LineKind : uint8_t { kBlank, kComment, kHeader, kKey, kOther };

// One line of a text, as offsets into it.
struct Line {
  size_t begin;  // first byte of the line
  size_t end;    // end of its content: its line break, or the text's end
  size_t next;   // first byte of the next line (after the break)
  LineKind kind;
  // Header: the section name; key: the key name. Trimmed of blanks.
  size_t name_begin, name_end;
  // Key: the value, trimmed of blanks, quotes not yet removed.
  size_t value_begin, value_end;
};

// Scans the line of text that starts at pos (pos < text size).
inline void ScanLine(const char* text, size_t size, size_t pos, Line* line) {
  const char* const end = text + size;
  const char* p = text + pos;
  line->begin = pos;
  line->name_begin = line->name_end = line->value_begin = line->value_end = 0;
  while (p < end && IsBlank(*p)) ++p;
  const char* eol;
  if (p == end || IsBreak(*p)) {
    line->kind = LineKind::kBlank;
    eol = p;
  } else if (*p == ';') {
    line->kind = LineKind::kComment;
    eol = FindBreak(p, end);
  } else if (*p == '[') {
    line->kind = LineKind::kHeader;
    const char* name = p + 1;
    const char* q = name;
    while (q < end && *q != ']' && !IsBreak(*q)) ++q;
    eol = q < end && *q == ']' ? FindBreak(q, end) : q;
    while (name < q && IsBlank(*name)) ++name;
    while (q > name && IsBlank(q[-1])) --q;
    line->name_begin = static_cast<size_t>(name - text);
    line->name_end = static_cast<size_t>(q - text);
  } else {
    const char* q = p;
    while (q < end && *q != '=' && !IsBreak(*q)) ++q;
    if (q < end && *q == '=') {
      line->kind = LineKind::kKey;
      const char* name_end = q;
      while (name_end > p && IsBlank(name_end[-1])) --name_end;
      const char* value = q + 1;
      while (value < end && IsBlank(*value)) ++value;
      eol = FindBreak(value, end);
      const char* value_end = eol;
      while (value_end > value && IsBlank(value_end[-1])) --value_end;
      line->name_begin = static_cast<size_t>(p - text);
      line->name_end = static_cast<size_t>(name_end - text);
      line->value_begin = static_cast<size_t>(value - text);
      line->value_end = static_cast<size_t>(value_end - text);
    } else {
      line->kind = LineKind::kOther;
      eol = q;
    }
  }
  line->end = static_cast<size_t>(eol - text);
  if (eol == end) {
    line->next = size;
  } else if (*eol == '\r' && eol + 1 < end && eol[1] == '\n') {
    line->next = line->end + 2;
  } else {
    line->next = line->end + 1;
  }
}

}  // namespace scan
}  // namespace ini
}  // namespace ktvu

#endif  // KTVU_INI_SCAN_H_
