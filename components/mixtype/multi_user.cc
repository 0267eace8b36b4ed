// CMultiUser: the protocol types a multi-protocol script combines, read straight from
// its descriptor (not through the library's cache: this component stands outside it).
#include <functional>
#include <string>
#include <string_view>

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
  for (;;) {
    size_t comma = list.find(',');
    std::string_view piece = Trim(list.substr(0, comma));
    if (!piece.empty()) Add(piece);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return 1;
}

uint32_t* CMultiUser::Find(std::string_view type, size_t hash) {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    uint32_t& slot = slots_[at];
    if (slot == kFree || (hashes_[slot] == hash && types_[slot] == type)) return &slot;
  }
}

void CMultiUser::Add(std::string_view type) {
  if (2 * (types_.size() + 1) > slots_.size()) {
    // Twice as many slots; the types held go back in by their hashes.
    slots_.assign(slots_.empty() ? 16 : 2 * slots_.size(), kFree);
    const size_t mask = slots_.size() - 1;
    for (uint32_t i = 0; i < types_.size(); ++i) {
      size_t at = hashes_[i] & mask;
      while (slots_[at] != kFree) at = (at + 1) & mask;
      slots_[at] = i;
    }
  }
  const size_t hash = std::hash<std::string_view>()(type);
  uint32_t* slot = Find(type, hash);
  if (*slot != kFree) return;
  *slot = static_cast<uint32_t>(types_.size());
  types_.emplace_back(type);
  hashes_.push_back(hash);
}
