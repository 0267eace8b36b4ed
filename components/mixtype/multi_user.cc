// CMultiUser: the protocol types a multi-protocol script combines, read straight from
// its descriptor (not through the library's cache: this component stands outside it).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/ini/ini.h"
#include "src/outside/mixtype.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

CMultiUser::CMultiUser() = default;

CMultiUser::~CMultiUser() = default;

int CMultiUser::LoadTypes(const char* usr_path) {
  if (usr_path == nullptr) return 0;
  ktvu::ini::Document script;
  if (!script.Load(usr_path)) return 0;
  std::string_view list;
  if (!script.Get("General", "ActiveTypes", &list)) return 1;
  // A NUL byte ends the value as it would end C text.
  list = list.substr(0, list.find('\0'));
  // The pieces and their hashes first, then the table in one go: its slots are
  // fetched a few pieces ahead, so that a long list does not wait on each in turn.
  std::vector<std::string_view> pieces;
  std::vector<uint32_t> hashes;
  for (;;) {
    size_t comma = list.find(',');
    std::string_view piece = Trim(list.substr(0, comma));
    if (!piece.empty()) {
      pieces.push_back(piece);
      hashes.push_back(static_cast<uint32_t>(std::hash<std::string_view>()(piece)));
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  Reserve(pieces.size());
  constexpr size_t kAhead = 8;
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i + kAhead < pieces.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
    Add(pieces[i], hashes[i]);
  }
  return 1;
}

void CMultiUser::Reserve(size_t more) {
  const size_t wanted = 2 * (types_.size() + more);
  if (wanted <= slots_.size()) return;
  size_t size = slots_.empty() ? 16 : 2 * slots_.size();
  while (size < wanted) size *= 2;
  // The types held go back in by their hashes.
  std::vector<Slot> old(size, Slot{0, kFree});
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.at == kFree) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].at != kFree) at = (at + 1) & mask;
    slots_[at] = slot;
  }
  types_.reserve(types_.size() + more);
}

CMultiUser::Slot* CMultiUser::Find(std::string_view type, uint32_t hash) {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.at == kFree || (slot.hash == hash && types_[slot.at] == type)) return &slot;
  }
}

void CMultiUser::Add(std::string_view type, uint32_t hash) {
  Slot* slot = Find(type, hash);
  if (slot->at != kFree) return;
  *slot = Slot{hash, static_cast<uint32_t>(types_.size())};
  types_.emplace_back(type);
}
