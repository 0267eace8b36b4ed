// The parsed INI document: the text held once, plus a compact index of offsets into it.
//
// Index layout (all offsets are 32-bit, so a document indexes texts below 4 GiB):
// - sections_: every header in file order, with the byte range of its body (the lines up
//   to the next header);
// - section_table_: open addressing over the first occurrence of each section name;
// - key_slots_: one open-addressing table per first occurrence of a section, stored back
//   to back, mapping a key name to the offset of its first key line. A slot holds the
//   offset of the key name in the text and the name's hash, nothing else: names and
//   values are found again in the text when asked for, so the index costs about twelve
//   bytes per key and no allocation per key.
#include <algorithm>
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

struct Section {
  uint32_t name_begin, name_size;   // the name as spelled, trimmed
  uint32_t body_begin, body_end;    // the lines after the header, up to the next header
  uint32_t slot_begin, slot_count;  // its key table in key_slots_ (first occurrence only)
  uint32_t hash;                    // FoldHash of the name
  uint32_t first;                   // index of the first section of this name
};

struct KeySlot {
  uint32_t name;  // offset of the key name in the text; kEmpty for a free slot
  uint32_t hash;  // FoldHash of the name
};

}  // namespace

struct Document::Impl {
  std::string text;
  std::vector<Section> sections;
  std::vector<uint32_t> section_table;  // section indexes; kEmpty for a free slot
  std::vector<KeySlot> key_slots;

  void Index();
  void IndexKeys(std::vector<KeySlot>* keys, const std::vector<uint32_t>& key_begin);
  std::string_view SectionName(const Section& s) const {
    return std::string_view(text.data() + s.name_begin, s.name_size);
  }
  const Section* Find(std::string_view name) const;
  bool FindKey(const Section& s, std::string_view key, scan::Line* line) const;
  // Scans the key line of a slot. Scanning from the name rather than from the line's
  // start finds the same name and value: only blanks precede a key name.
  void KeyLine(uint32_t name_offset, scan::Line* line) const {
    scan::ScanLine(text.data(), text.size(), name_offset, line);
  }
};

void Document::Impl::Index() {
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
      if (!sections.empty()) sections.back().body_end = static_cast<uint32_t>(line.begin);
      Section s{};
      s.name_begin = static_cast<uint32_t>(line.name_begin);
      s.name_size = static_cast<uint32_t>(line.name_end - line.name_begin);
      s.body_begin = static_cast<uint32_t>(line.next);
      s.hash = scan::FoldHash(data + line.name_begin, s.name_size);
      sections.push_back(s);
      key_begin.push_back(static_cast<uint32_t>(keys.size()));
    } else if (line.kind == scan::LineKind::kKey && !sections.empty()) {
      keys.push_back(
          KeySlot{static_cast<uint32_t>(line.name_begin),
                  scan::FoldHash(data + line.name_begin, line.name_end - line.name_begin)});
    }
  }
  if (sections.empty()) return;
  sections.back().body_end = static_cast<uint32_t>(size);
  key_begin.push_back(static_cast<uint32_t>(keys.size()));
  sections.shrink_to_fit();

  // The section names: the first occurrence of each name is the one searched.
  const uint32_t count = static_cast<uint32_t>(sections.size());
  const uint32_t cap = CapacityFor(count);
  section_table.assign(cap, kEmpty);
  for (uint32_t i = 0; i < count; ++i) {
    Section& s = sections[i];
    s.first = i;
    for (uint32_t at = Home(s.hash, cap);; at = at + 1 == cap ? 0 : at + 1) {
      uint32_t other = section_table[at];
      if (other == kEmpty) {
        section_table[at] = i;
        break;
      }
      const Section& o = sections[other];
      if (o.hash == s.hash && scan::EqualFold(SectionName(o), SectionName(s))) {
        s.first = other;
        break;
      }
    }
  }
  IndexKeys(&keys, key_begin);
}

void Document::Impl::IndexKeys(std::vector<KeySlot>* keys, const std::vector<uint32_t>& key_begin) {
  size_t total = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].first != i) continue;
    total += CapacityFor(key_begin[i + 1] - key_begin[i]);
  }
  key_slots.assign(total, KeySlot{kEmpty, 0});

  const char* data = text.data();
  uint32_t next_slot = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    Section& s = sections[i];
    if (s.first != i) continue;
    const uint32_t cap = CapacityFor(key_begin[i + 1] - key_begin[i]);
    s.slot_begin = next_slot;
    s.slot_count = cap;
    next_slot += cap;
    KeySlot* table = key_slots.data() + s.slot_begin;
    for (uint32_t k = key_begin[i]; k < key_begin[i + 1]; ++k) {
      const KeySlot& key = (*keys)[k];
      for (uint32_t at = Home(key.hash, cap);; at = at + 1 == cap ? 0 : at + 1) {
        KeySlot& slot = table[at];
        if (slot.name == kEmpty) {
          slot = key;
          break;
        }
        if (slot.hash != key.hash) continue;
        // Same hash: a duplicate key keeps the first line; anything else probes on.
        scan::Line a, b;
        KeyLine(slot.name, &a);
        KeyLine(key.name, &b);
        if (scan::EqualFold(std::string_view(data + a.name_begin, a.name_end - a.name_begin),
                            std::string_view(data + b.name_begin, b.name_end - b.name_begin))) {
          break;
        }
      }
    }
  }
  // The scratch list goes now: only the tables stay.
  std::vector<KeySlot>().swap(*keys);
}

const Section* Document::Impl::Find(std::string_view name) const {
  if (section_table.empty()) return nullptr;
  const uint32_t hash = scan::FoldHash(name);
  const uint32_t cap = static_cast<uint32_t>(section_table.size());
  for (uint32_t at = Home(hash, cap);; at = at + 1 == cap ? 0 : at + 1) {
    uint32_t i = section_table[at];
    if (i == kEmpty) return nullptr;
    const Section& s = sections[i];
    if (s.hash == hash && scan::EqualFold(SectionName(s), name)) return &s;
  }
}

bool Document::Impl::FindKey(const Section& s, std::string_view key, scan::Line* line) const {
  if (s.slot_count == 0) return false;
  const uint32_t hash = scan::FoldHash(key);
  const KeySlot* table = key_slots.data() + s.slot_begin;
  const uint32_t cap = s.slot_count;
  for (uint32_t at = Home(hash, cap);; at = at + 1 == cap ? 0 : at + 1) {
    const KeySlot& slot = table[at];
    if (slot.name == kEmpty) return false;
    if (slot.hash != hash) continue;
    KeyLine(slot.name, line);
    if (scan::EqualFold(
            std::string_view(text.data() + line->name_begin, line->name_end - line->name_begin),
            key)) {
      return true;
    }
  }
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
  static const Impl empty;  // what a moved-from document reads as
  return impl_ ? *impl_ : empty;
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
  scan::Line line;
  if (s == nullptr || !d.FindKey(*s, scan::TrimSpaces(key), &line)) return false;
  *value = std::string_view(d.text.data() + line.value_begin, line.value_end - line.value_begin);
  return true;
}

bool Document::HasSection(std::string_view section) const {
  return impl().Find(scan::TrimSpaces(section)) != nullptr;
}

void Document::ForEachSection(const std::function<void(std::string_view name)>& fn) const {
  const Impl& d = impl();
  for (const Section& s : d.sections) fn(d.SectionName(s));
}

void Document::ForEachKey(
    std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& fn) const {
  const Impl& d = impl();
  const Section* s = d.Find(scan::TrimSpaces(section));
  if (s == nullptr) return;
  const char* data = d.text.data();
  scan::Line line;
  for (size_t pos = s->body_begin; pos < s->body_end; pos = line.next) {
    scan::ScanLine(data, d.text.size(), pos, &line);
    if (line.kind != scan::LineKind::kKey) continue;
    fn(std::string_view(data + line.name_begin, line.name_end - line.name_begin),
       scan::StripQuotes(
           std::string_view(data + line.value_begin, line.value_end - line.value_begin)));
  }
}

bool Document::Set(const char* section, const char* key, const char* value) {
  std::string edited;
  if (!EditText(impl().text, section, key, value, &edited)) return false;
  Parse(std::move(edited));
  return true;
}

size_t Document::MemoryUsage() const {
  const Impl& d = impl();
  return sizeof(Document) + sizeof(Impl) + d.text.capacity() +
         d.sections.capacity() * sizeof(Section) + d.section_table.capacity() * sizeof(uint32_t) +
         d.key_slots.capacity() * sizeof(KeySlot);
}

}  // namespace ini
}  // namespace ktvu
