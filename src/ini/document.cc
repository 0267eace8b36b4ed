// The parsed INI document: the text held once, plus a compact index of offsets into it.
//
// Index layout (all offsets are 32-bit, so a document indexes texts below 4 GiB):
// - sections: every header in file order; names holds a copy of their names, so that a
//   section lookup stays in cache however large the text;
// - section_table: open addressing over the first occurrence of each section name;
// - key_slots: one open-addressing table per first occurrence of a section, stored back
//   to back, mapping a key name to its first key line. A slot holds the offset of the key
//   name in the text and the name's hash, nothing else: the name and the value are read
//   again from the text when asked for, so the index costs twelve bytes per key and no
//   allocation per key.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "src/ini/ini.h"
#include "src/ini/scan.h"
#include "src/platform/env.h"

namespace ktvu {
namespace ini {

namespace {

constexpr uint32_t kEmpty = 0xFFFFFFFFu;
// Texts this long or longer are held but not indexed (offsets are 32-bit).
constexpr size_t kMaxIndexedText = 0xFFFFFFF0u;

// Table capacity for n entries: a load of at most two thirds keeps linear probing short.
inline uint32_t CapacityFor(uint32_t n) { return n == 0 ? 0 : n + n / 2 + 1; }
// Maps a 32-bit hash onto [0, cap) without a division.
inline uint32_t Home(uint32_t hash, uint32_t cap) {
  return static_cast<uint32_t>((uint64_t{hash} * cap) >> 32);
}
inline uint32_t Next(uint32_t at, uint32_t cap) { return at + 1 == cap ? 0 : at + 1; }

struct Section {
  uint32_t name, name_size;         // the name as spelled, trimmed: offset in names
  uint32_t header;                  // offset of the header line in the text
  uint32_t slot_begin, slot_count;  // its key table in key_slots (first occurrence only)
  uint32_t hash;                    // FoldHash of the name
};

struct KeySlot {
  uint32_t name;  // offset of the key name in the text; kEmpty for a free slot
  uint32_t hash;  // FoldHash of the name
};

}  // namespace

struct Document::Impl {
  std::string text;
  std::string names;  // the section names, back to back
  std::vector<Section> sections;
  std::vector<uint32_t> section_table;  // section indexes; kEmpty for a free slot
  std::vector<KeySlot> key_slots;

  void Index();
  void IndexKeys(const std::vector<KeySlot>& keys, const std::vector<uint32_t>& key_begin,
                 const std::vector<bool>& first);

  std::string_view SectionName(const Section& s) const {
    return std::string_view(names.data() + s.name, s.name_size);
  }
  // The lines after the header of s, up to the next header: [*begin, *end).
  void Body(const Section& s, size_t* begin, size_t* end) const {
    scan::Line header;
    scan::ScanLine(text.data(), text.size(), s.header, &header);
    *begin = header.next;
    size_t i = static_cast<size_t>(&s - sections.data());
    *end = i + 1 < sections.size() ? sections[i + 1].header : text.size();
  }
  // The name of the key line whose name starts at offset (only blanks precede a key
  // name, and its line holds an '=' after it); *equals is set to that '='.
  std::string_view KeyName(uint32_t offset, const char** equals) const {
    const char* name = text.data() + offset;
    const char* end = scan::FindEquals(name, text.data() + text.size());
    *equals = end;
    while (end > name && scan::IsBlank(end[-1])) --end;
    return std::string_view(name, static_cast<size_t>(end - name));
  }
  std::string_view KeyName(uint32_t offset) const {
    const char* equals;
    return KeyName(offset, &equals);
  }
  // The value after the '=' of a key line as written: trimmed, quotes kept.
  std::string_view ValueAfter(const char* equals) const {
    const char* const end = text.data() + text.size();
    const char* value = equals + 1;
    while (value < end && scan::IsBlank(*value)) ++value;
    const char* value_end = scan::FindBreak(value, end);
    while (value_end > value && scan::IsBlank(value_end[-1])) --value_end;
    return std::string_view(value, static_cast<size_t>(value_end - value));
  }

  // The edit of an existing key's value (the common write), made in place: the line is
  // rewritten as EditText writes it, the text after it moves once, and the offsets of
  // the index behind it shift. False, with nothing changed, for any other edit.
  bool ReplaceValue(const char* section, const char* key, const char* value);

  inline const Section* Find(std::string_view name) const;
  // The '=' of the first line of key in s; null when there is none.
  inline const char* FindKey(const Section& s, std::string_view key) const;
  // The index slot of that line; null when there is none.
  inline const KeySlot* FindKeySlot(const Section& s, std::string_view key) const;
};

void Document::Impl::Index() {
  names.clear();
  sections.clear();
  section_table.clear();
  key_slots.clear();
  if (text.size() >= kMaxIndexedText) return;

  // One pass over the lines: headers, and the name offset and hash of every key line.
  std::vector<KeySlot> keys;
  std::vector<uint32_t> key_begin;  // per section, its first entry in keys
  const char* data = text.data();
  const size_t size = text.size();
  scan::Line line;
  for (size_t pos = scan::BomSize(text); pos < size; pos = line.next) {
    scan::ScanLine(data, size, pos, &line);
    if (line.kind == scan::LineKind::kHeader) {
      Section s{};
      s.name = static_cast<uint32_t>(names.size());
      s.name_size = static_cast<uint32_t>(line.name_end - line.name_begin);
      s.header = static_cast<uint32_t>(line.begin);
      s.hash = scan::FoldHash(data + line.name_begin, s.name_size);
      names.append(data + line.name_begin, s.name_size);
      sections.push_back(s);
      key_begin.push_back(static_cast<uint32_t>(keys.size()));
    } else if (line.kind == scan::LineKind::kKey && !sections.empty()) {
      keys.push_back(
          KeySlot{static_cast<uint32_t>(line.name_begin),
                  scan::FoldHash(data + line.name_begin, line.name_end - line.name_begin)});
    }
  }
  if (sections.empty()) return;
  key_begin.push_back(static_cast<uint32_t>(keys.size()));
  sections.shrink_to_fit();
  names.shrink_to_fit();

  // The section names: the first occurrence of each name is the one searched.
  const uint32_t count = static_cast<uint32_t>(sections.size());
  const uint32_t cap = CapacityFor(count);
  std::vector<bool> first(count, false);
  section_table.assign(cap, kEmpty);
  for (uint32_t i = 0; i < count; ++i) {
    const Section& s = sections[i];
    for (uint32_t at = Home(s.hash, cap);; at = Next(at, cap)) {
      uint32_t other = section_table[at];
      if (other == kEmpty) {
        section_table[at] = i;
        first[i] = true;
        break;
      }
      const Section& o = sections[other];
      if (o.hash == s.hash && scan::EqualFold(SectionName(o), SectionName(s))) break;
    }
  }
  IndexKeys(keys, key_begin, first);
}

void Document::Impl::IndexKeys(const std::vector<KeySlot>& keys,
                               const std::vector<uint32_t>& key_begin,
                               const std::vector<bool>& first) {
  size_t total = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (first[i]) total += CapacityFor(key_begin[i + 1] - key_begin[i]);
  }
  key_slots.assign(total, KeySlot{kEmpty, 0});

  uint32_t next_slot = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!first[i]) continue;  // later occurrences are never searched
    Section& s = sections[i];
    const uint32_t cap = CapacityFor(key_begin[i + 1] - key_begin[i]);
    s.slot_begin = next_slot;
    s.slot_count = cap;
    next_slot += cap;
    KeySlot* table = key_slots.data() + s.slot_begin;
    for (uint32_t k = key_begin[i]; k < key_begin[i + 1]; ++k) {
      const KeySlot& key = keys[k];
      for (uint32_t at = Home(key.hash, cap);; at = Next(at, cap)) {
        KeySlot& slot = table[at];
        if (slot.name == kEmpty) {
          slot = key;
          break;
        }
        // A duplicate key keeps its first line; anything else probes on.
        if (slot.hash == key.hash && scan::EqualFold(KeyName(slot.name), KeyName(key.name))) {
          break;
        }
      }
    }
  }
}

inline const Section* Document::Impl::Find(std::string_view name) const {
  if (section_table.empty()) return nullptr;
  const uint32_t hash = scan::FoldHash(name);
  const uint32_t cap = static_cast<uint32_t>(section_table.size());
  for (uint32_t at = Home(hash, cap);; at = Next(at, cap)) {
    uint32_t i = section_table[at];
    if (i == kEmpty) return nullptr;
    const Section& s = sections[i];
    if (s.hash == hash && scan::EqualFold(SectionName(s), name)) return &s;
  }
}

inline const KeySlot* Document::Impl::FindKeySlot(const Section& s, std::string_view key) const {
  if (s.slot_count == 0) return nullptr;
  const uint32_t hash = scan::FoldHash(key);
  const KeySlot* table = key_slots.data() + s.slot_begin;
  const uint32_t cap = s.slot_count;
  for (uint32_t at = Home(hash, cap);; at = Next(at, cap)) {
    const KeySlot& slot = table[at];
    if (slot.name == kEmpty) return nullptr;
    if (slot.hash == hash && scan::EqualFold(KeyName(slot.name), key)) return &slot;
  }
}

inline const char* Document::Impl::FindKey(const Section& s, std::string_view key) const {
  const KeySlot* slot = FindKeySlot(s, key);
  if (slot == nullptr) return nullptr;
  const char* equals;
  KeyName(slot->name, &equals);
  return equals;
}

bool Document::Impl::ReplaceValue(const char* section, const char* key, const char* value) {
  if (section == nullptr || key == nullptr || value == nullptr || sections.empty()) return false;
  for (const char* edit : {section, key, value}) {
    if (std::strpbrk(edit, "\r\n") != nullptr) return false;  // refused by EditText
  }
  const Section* s = Find(scan::TrimSpaces(section));
  if (s == nullptr) return false;
  const KeySlot* slot = FindKeySlot(*s, scan::TrimSpaces(key));
  if (slot == nullptr) return false;
  // The key line: only blanks precede its name.
  size_t begin = slot->name;
  while (begin > 0 && scan::IsBlank(text[begin - 1])) --begin;
  scan::Line line;
  scan::ScanLine(text.data(), text.size(), begin, &line);
  if (line.kind != scan::LineKind::kKey || line.name_begin != slot->name) return false;

  // The line's content becomes "name=value" in the file's spelling of the name; its
  // break stays. One move of the text behind it.
  std::string content(text, line.name_begin, line.name_end - line.name_begin);
  content.append("=");
  scan::AppendWrittenValue(&content, value);
  const size_t old_size = line.end - line.begin;
  if (text.size() - old_size + content.size() >= kMaxIndexedText) return false;
  text.replace(line.begin, old_size, content);

  // Offsets behind the line move by the change in its size, and the key's own name now
  // starts the line. Sections before the edited one hold no offset behind it.
  const int64_t delta = static_cast<int64_t>(content.size()) - static_cast<int64_t>(old_size);
  const uint32_t name = slot->name;
  const uint32_t line_begin = static_cast<uint32_t>(line.begin);
  for (size_t i = static_cast<size_t>(s - sections.data()); i < sections.size(); ++i) {
    Section& moved = sections[i];
    if (moved.header > line_begin) moved.header = static_cast<uint32_t>(moved.header + delta);
    KeySlot* table = key_slots.data() + moved.slot_begin;
    for (KeySlot* k = table; k != table + moved.slot_count; ++k) {
      if (k->name == kEmpty) continue;
      if (k->name == name) {
        k->name = line_begin;
      } else if (k->name > line_begin) {
        k->name = static_cast<uint32_t>(k->name + delta);
      }
    }
  }
  return true;
}

Document::Document() : impl_(new Impl) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::Parse(std::string text) {
  if (!impl_) impl_.reset(new Impl);
  impl_->text = std::move(text);
  impl_->Index();
}

bool Document::Load(const std::string& path) {
  std::string contents;
  if (!Env::Default()->ReadFile(path, &contents) || contents.size() >= kMaxIndexedText) {
    Parse(std::string());
    return false;
  }
  Parse(std::move(contents));
  return true;
}

const Document::Impl& Document::impl() const {
  if (impl_) return *impl_;
  static const Impl empty;  // what a moved-from document reads as
  return empty;
}

const std::string& Document::text() const { return impl().text; }

bool Document::Get(std::string_view section, std::string_view key, std::string_view* value) const {
  if (!GetRaw(section, key, value)) return false;
  *value = scan::StripQuotes(*value);
  return true;
}

bool Document::GetRaw(std::string_view section, std::string_view key,
                      std::string_view* value) const {
  const Impl& d = impl();
  const Section* s = d.Find(scan::TrimSpaces(section));
  if (s == nullptr) return false;
  const char* equals = d.FindKey(*s, scan::TrimSpaces(key));
  if (equals == nullptr) return false;
  *value = d.ValueAfter(equals);
  return true;
}

void Document::ForEachSection(const std::function<void(std::string_view name)>& fn) const {
  const Impl& d = impl();
  for (const Section& s : d.sections) fn(d.SectionName(s));
}

void Document::ForEachKey(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& fn) const {
  ForEachKeyWhile(section, [&fn](std::string_view key, std::string_view value) {
    fn(key, value);
    return true;
  });
}

void Document::ForEachKeyWhile(
    std::string_view section,
    const std::function<bool(std::string_view key, std::string_view value)>& fn) const {
  const Impl& d = impl();
  const Section* s = d.Find(scan::TrimSpaces(section));
  if (s == nullptr) return;
  const char* data = d.text.data();
  size_t begin, end;
  d.Body(*s, &begin, &end);
  scan::Line line;
  for (size_t pos = begin; pos < end; pos = line.next) {
    scan::ScanLine(data, d.text.size(), pos, &line);
    if (line.kind != scan::LineKind::kKey) continue;
    if (!fn(std::string_view(data + line.name_begin, line.name_end - line.name_begin),
            scan::StripQuotes(
                std::string_view(data + line.value_begin, line.value_end - line.value_begin)))) {
      return;
    }
  }
}

bool Document::Set(const char* section, const char* key, const char* value) {
  if (impl_ && impl_->ReplaceValue(section, key, value)) return true;
  std::string edited;
  if (!EditText(impl().text, section, key, value, &edited)) return false;
  Parse(std::move(edited));
  return true;
}

size_t Document::MemoryUsage() const {
  const Impl& d = impl();
  return sizeof(Document) + sizeof(Impl) + d.text.capacity() + d.names.capacity() +
         d.sections.capacity() * sizeof(Section) + d.section_table.capacity() * sizeof(uint32_t) +
         d.key_slots.capacity() * sizeof(KeySlot);
}

}  // namespace ini
}  // namespace ktvu
