// CMultiUser: the protocol types a multi-protocol script combines, read straight from
// its descriptor (not through the library's cache: this component stands outside it).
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
    if (!piece.empty() && held_.emplace(piece).second) types_.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return 1;
}
