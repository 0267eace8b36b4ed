// The reading rules of the INI reader, as a table of texts and questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/ini/ini.h"

namespace ktvu {
namespace ini {
namespace {

using std::string_literals::operator""s;

// One row of the rules table; value is compared only when found is true.
struct ReadCase {
  const char* what;
  std::string text;
  std::string section;
  std::string key;
  bool found;
  std::string value;
};

// Worked rules: names are compared with ASCII case folded, and a header name ends at the first
// ']'. Blanks are space, tab and vertical tab, but not form feed. A value splits at the first '='
// and loses one matching pair of quotes. A line whose first non-blank is ';' is a comment. Only
// the first occurrence of a section is searched, and the first matching key wins.
TEST(IniRead, RulesTable) {
  const ReadCase cases[] = {
      {"plain", "[S]\nk=v\n", "S", "k", true, "v"},
      {"names ignore ASCII case", "[Sec]\nKey=Val\n", "sEC", "kEY", true, "Val"},
      {"non-ASCII bytes match exactly", "[\xC9]\nk=v\n", "\xE9", "k", false, ""},
      {"header cut at first ]", "[a]b]\nk=v\n", "a", "k", true, "v"},
      {"header without ]", "[S   \nk=v\n", "S", "k", true, "v"},
      {"header trimmed", "[ \tS\v ]\nk=v\n", "S", "k", true, "v"},
      {"empty section name", "[]\nk=v\n", "", "k", true, "v"},
      {"text after ] is no key", "[S]k=v\nj=w\n", "S", "k", false, ""},
      {"lines before the first header", "k=v\n[S]\nj=w\n", "", "k", false, ""},
      {"lines before the first header, S", "k=v\n[S]\nj=w\n", "S", "k", false, ""},
      {"first = splits", "[S]\nk = a=b\n", "S", "k", true, "a=b"},
      {"empty key name", "[S]\n=v\n", "S", "", true, "v"},
      {"empty value", "[S]\nk=\n", "S", "k", true, ""},
      {"line without = is no key", "[S]\nfoo\n", "S", "foo", false, ""},
      {"blanks trimmed", "[S]\n \t\vk \t= \tv v\t\v \n", "S", "k", true, "v v"},
      {"form feed is no blank", "[S]\n\fk=v\n", "S", "k", false, ""},
      {"arguments lose spaces", "[S]\nk=v\n", "  S ", " k  ", true, "v"},
      {"arguments keep tabs", "[S]\nk=v\n", "S", "\tk", false, ""},
      {"double quotes", "[S]\nk=\"a b\"\n", "S", "k", true, "a b"},
      {"single quotes", "[S]\nk='a'\n", "S", "k", true, "a"},
      {"one pair only", "[S]\nk=\"\"x\"\"\n", "S", "k", true, "\"x\""},
      {"mixed quotes stay", "[S]\nk='x\"\n", "S", "k", true, "'x\""},
      {"lone quote stays", "[S]\nk=\"\n", "S", "k", true, "\""},
      {"empty quotes", "[S]\nk=\"\"\n", "S", "k", true, ""},
      {"quotes inside blanks", "[S]\nk=  \" a \"  \n", "S", "k", true, " a "},
      {"names keep quotes", "[S]\n\"k\"=v\n", "S", "\"k\"", true, "v"},
      {"comment line", "[S]\n;k=v\n", "S", ";k", false, ""},
      {"indented comment line", "[S]\n \t;k=v\n", "S", ";k", false, ""},
      {"; inside a value", "[S]\nk=a ;b\n", "S", "k", true, "a ;b"},
      {"# is ordinary", "[S]\n#k=v\n", "S", "#k", true, "v"},
      {"commented header", ";[S]\nk=v\n", "S", "k", false, ""},
      {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", true, "1"},
      {"first section wins", "[S]\nk=1\n[T]\n[s]\nk=2\nj=3\n", "S", "k", true, "1"},
      {"later occurrence not searched", "[S]\nk=1\n[T]\n[s]\nj=3\n", "S", "j", false, ""},
      {"CR-only breaks", "[S]\rk=v\rj=w", "S", "j", true, "w"},
      {"CRLF breaks", "[S]\r\nk=v\r\nj=w\r\n", "S", "k", true, "v"},
      {"mixed breaks", "[S]\r\nk=v\rj=w\nl=x", "S", "l", true, "x"},
      {"no final break", "[S]\nk=v", "S", "k", true, "v"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", true, "v"},
      {"NUL inside a value", "[S]\nk=a\0b\nj=c\n"s, "S", "k", true, "a\0b"s},
      {"NUL inside a name", "[S]\nk\0x=v\n"s, "S", "k\0x"s, true, "v"},
      {"8-bit value", "[S]\nk=\xFF\xFE\x80\n", "S", "k", true, "\xFF\xFE\x80"},
      {"missing section", "[S]\nk=v\n", "T", "k", false, ""},
      {"empty text", "", "S", "k", false, ""},
  };
  // Each case parses into a fresh Document, so no state carries over between rows.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    doc.Parse(c.text);
    std::string_view value;
    // A wrong found flag stops the case, because then the value cannot be compared.
    ASSERT_EQ(c.found, doc.Get(c.section, c.key, &value));
    if (c.found) {
      EXPECT_EQ(c.value, value);
    }
  }
}

// Names come out in file order with every occurrence, so duplicates such as "b" and "B" appear
// twice.
std::vector<std::string> Sections(const Document& doc) {
  std::vector<std::string> names;
  doc.ForEachSection([&](std::string_view name) { names.emplace_back(name); });
  return names;
}

// True when doc lists a section of that name, without regard to ASCII case.
bool HasSection(const Document& doc, std::string_view section) {
  // Once found is true the || skips further comparisons, so the scan over the remaining sections
  // has no effect.
  bool found = false;
  doc.ForEachSection([&](std::string_view name) {
    found = found || (name.size() == section.size() &&
                      std::equal(name.begin(), name.end(), section.begin(), [](char a, char b) {
                        // Each byte is cast to unsigned char, because std::tolower on a negative
                        // char, as bytes of 0x80 and above are where char is signed, is undefined.
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      }));
  });
  return found;
}

// The pairs are copied into strings, so they outlive the views that ForEachKey hands over.
std::vector<std::pair<std::string, std::string>> Keys(const Document& doc, const char* s) {
  std::vector<std::pair<std::string, std::string>> keys;
  doc.ForEachKey(s, [&](std::string_view k, std::string_view v) { keys.emplace_back(k, v); });
  return keys;
}

TEST(IniRead, ListsShowEveryOccurrenceInFileOrder) {
  Document doc;
  // "x=0" comes before any header and belongs to no section. In [b], " k = \"1\" " is trimmed and
  // unquoted to k=1, ";c=2" and "foo" are skipped, and "=4" gives an empty key. The empty header
  // "[]" is still a section.
  doc.Parse("x=0\n[b]\n k = \"1\" \n;c=2\nK=3\nfoo\n=4\n[a]\n[B]\nz=5\n[]\n");
  EXPECT_EQ((std::vector<std::string>{"b", "a", "B", ""}), Sections(doc));
  using KV = std::vector<std::pair<std::string, std::string>>;
  // " B " is trimmed and matches [b], the first occurrence, so z=5 from the later [B] is not
  // listed.
  EXPECT_EQ((KV{{"k", "1"}, {"K", "3"}, {"", "4"}}), Keys(doc, " B "));
  EXPECT_TRUE(Keys(doc, "a").empty());
  EXPECT_TRUE(Keys(doc, "missing").empty());
  EXPECT_TRUE(HasSection(doc, "A"));
  EXPECT_FALSE(HasSection(doc, "c"));
}

// Many keys and sections: every key is found through the hashed index, duplicates
// resolve to their first line, and the index stays within the memory budget.
TEST(IniRead, LargeDocumentIndex) {
  // That is 50 sections, each with 400 keys plus a "key7" line. "key7" matches "Key7", but the
  // first line wins, so section 3 still reads "value3007".
  std::string text;
  for (int s = 0; s < 50; ++s) {
    text += "[Section" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 400; ++k) {
      text += "Key" + std::to_string(k) + " = value" + std::to_string(s * 1000 + k) + "\r\n";
    }
    text += "key7=duplicate\r\n";
  }
  Document doc;
  doc.Parse(text);
  for (int s = 0; s < 50; ++s) {
    for (int k = 0; k < 400; ++k) {
      std::string_view value;
      // The names are asked for in different case from the file to exercise folding through the
      // index.
      ASSERT_TRUE(doc.Get("SECTION" + std::to_string(s), "kEy" + std::to_string(k), &value));
      ASSERT_EQ("value" + std::to_string(s * 1000 + k), value);
    }
    std::string_view value;
    EXPECT_FALSE(doc.Get("section" + std::to_string(s), "Key400", &value));
  }
  // The index may use no more than twice the text size, about 2 × 0.5 MB here.
  EXPECT_LE(doc.MemoryUsage(), 2 * text.size());
}

// A direct reading of the rules, line by line, without any index.
bool NaiveGet(const std::string& text, const std::string& section, const std::string& key,
              std::string* value) {
  // Only 'A' to 'Z' are shifted, by 32, so bytes of 0x80 and above stay as they are, matching the
  // rule that non-ASCII bytes compare exactly.
  auto fold = [](std::string s) {
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return s;
  };
  auto trim = [](std::string s) {
    const char* blanks = " \t\v";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
  };
  std::vector<std::string> lines;
  std::string line;
  // The BOM is skipped only at offset 0; anywhere else it is ordinary text.
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // The loop runs to text.size() inclusive so that a last line without a break is still emitted.
  for (; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
      // CR followed by LF counts as one break, while a lone CR and a lone LF each end a line.
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  bool inside = false;
  for (const std::string& raw : lines) {
    std::string l = trim(raw);
    if (l.empty() || l[0] == ';') continue;
    if (l[0] == '[') {
      // Any header after the wanted section ends the search, which is why later occurrences are
      // never read.
      if (inside) return false;
      // When there is no ']', find returns npos, and npos - 1 as a length takes the rest of the
      // line, so "[S   " names S once trimmed.
      inside = fold(trim(l.substr(1, l.find(']') - 1))) == fold(section);
      continue;
    }
    size_t eq = l.find('=');
    // Lines before the first header are skipped, because inside starts out false.
    if (!inside || eq == std::string::npos || fold(trim(l.substr(0, eq))) != fold(key)) {
      continue;
    }
    std::string v = trim(l.substr(eq + 1));
    // The quotes come off only when the value has at least two characters and both ends hold the
    // same quote, so a lone "\"" stays.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
      v = v.substr(1, v.size() - 2);
    }
    *value = v;
    return true;
  }
  return false;
}

// Random texts over a small alphabet, so that duplicates, odd headers and quotes are
// common: the indexed reader answers as the direct reading does.
TEST(IniRead, AgreesWithDirectReading) {
  // The fixed seed makes every random text, and so every failure, reproducible.
  std::mt19937 rng(1);
  const char* pieces[] = {
      "[",    "]", "=", ";", "\"",           "'",  " ",       "\t",      "\r",  "\n",
      "\r\n", "a", "A", "b", "\xEF\xBB\xBF", "ab", "\n[a]\n", "\n[B]\n", "=x\n"};
  const char* names[] = {"", "a", "A", "b", "ab", "aB", "a b", "'a'", "[a", "x"};
  // There are 3000 texts of 0 to 39 pieces, and for each the 10 × 10 name pairs make 100 lookups.
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    Document doc;
    doc.Parse(text);
    for (const char* section : names) {
      for (const char* key : names) {
        std::string expected;
        bool found = NaiveGet(text, section, key, &expected);
        std::string_view value;
        ASSERT_EQ(found, doc.Get(section, key, &value))
            << "text: " << ::testing::PrintToString(text) << " [" << section << "] " << key;
        if (found) {
          ASSERT_EQ(expected, value) << ::testing::PrintToString(text);
        }
      }
    }
  }
}

// The value is far longer than any small fixed buffer, and the key on the next line must still be
// found.
TEST(IniRead, ValuesOfAnyLength) {
  const std::string big(200000, 'x');
  Document doc;
  doc.Parse("[S]\nk=" + big + "\nj=1\n");
  std::string_view value;
  ASSERT_TRUE(doc.Get("S", "k", &value));
  EXPECT_EQ(big, value);
  ASSERT_TRUE(doc.Get("S", "j", &value));
  EXPECT_EQ("1", value);
}

TEST(IniRead, SetReindexes) {
  Document doc;
  doc.Parse("[S]\nk=1\n");
  // Set must update the index as well as the text, or the Get that follows would miss "j".
  ASSERT_TRUE(doc.Set("S", "j", "2"));
  std::string_view value;
  ASSERT_TRUE(doc.Get("S", "j", &value));
  EXPECT_EQ("2", value);
  // A value holding a line break is refused, and the text keeps only the earlier edit.
  EXPECT_FALSE(doc.Set("S", "j", "a\nb"));
  EXPECT_EQ("[S]\nk=1\nj=2\n", doc.text());
}

// Edits made in place (a new value for a key the document holds) and those that
// re-index: after every edit of a random sequence the text is what EditText writes, and
// every answer is what a fresh parse of that text gives.
TEST(IniRead, SetAgreesWithEditAndFreshParse) {
  // A different fixed seed from the direct-reading test, so the run is reproducible and draws
  // texts of its own.
  std::mt19937 rng(7);
  const char* pieces[] = {"[",       "]",    "=",          ";",           "\"",
                          " ",       "\t",   "\r",         "\n",          "\r\n",
                          "a",       "A",    "b",          "ab",          "\n[a]\n",
                          "\n[B]\n", "=x\n", "\n a = 1\n", "\nb=\"q\"\n", "\xEF\xBB\xBF"};
  const char* names[] = {"", "a", "A", "b", "ab", " a ", "x"};
  const char* values[] = {"", "1", "a longer value", " padded ", "\"q\"", "x=y", nullptr};
  auto pick = [&rng](const auto& table) { return table[rng() % (sizeof table / sizeof *table)]; };
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    int count = static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) text += pick(pieces);
    Document doc;
    doc.Parse(text);
    for (int edit = 0; edit < 6; ++edit) {
      const char* section = pick(names);
      // One edit in eight removes a whole section, and the nullptr among the values removes a key.
      const char* key = rng() % 8 == 0 ? nullptr : pick(names);
      const char* value = pick(values);
      std::string expected;
      // No name or value here contains a break, so both EditText and Set must accept every edit.
      ASSERT_TRUE(EditText(doc.text(), section, key, value, &expected));
      ASSERT_TRUE(doc.Set(section, key, value));
      ASSERT_EQ(expected, doc.text()) << ::testing::PrintToString(text);
      // A fresh parse of the expected text is the reference: section presence, key lists in order,
      // and every Get answer must match, whichever way Set updated its index.
      Document fresh;
      fresh.Parse(expected);
      for (const char* s : names) {
        EXPECT_EQ(HasSection(fresh, s), HasSection(doc, s));
        std::vector<std::string> keys, fresh_keys;
        doc.ForEachKey(s, [&](std::string_view k, std::string_view v) {
          keys.push_back(std::string(k) + "=" + std::string(v));
        });
        fresh.ForEachKey(s, [&](std::string_view k, std::string_view v) {
          fresh_keys.push_back(std::string(k) + "=" + std::string(v));
        });
        ASSERT_EQ(fresh_keys, keys) << ::testing::PrintToString(expected);
        for (const char* k : names) {
          std::string_view got, want;
          ASSERT_EQ(fresh.Get(s, k, &want), doc.Get(s, k, &got))
              << ::testing::PrintToString(expected) << " [" << s << "] " << k;
          EXPECT_EQ(want, got);
        }
      }
    }
  }
}

TEST(IniRead, LoadMissingFileIsEmpty) {
  Document doc;
  doc.Parse("[S]\nk=v\n");
  // A failed Load reports false and clears the text parsed earlier, so no section remains.
  EXPECT_FALSE(doc.Load("/nonexistent/dir/file.ini"));
  EXPECT_TRUE(doc.text().empty());
  EXPECT_FALSE(HasSection(doc, "S"));
}

}  // namespace
}  // namespace ini
}  // namespace ktvu
