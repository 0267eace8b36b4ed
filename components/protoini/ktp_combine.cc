// KtpReader: the queries over a list of types. Each combines the types' values of one
// key by a MultiKeysRelation: all, any or first. An empty list gives the default.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "components/protoini/ktp_reader_impl.h"

namespace {

// Splits text at commas into items trimmed of blanks, dropping empty items and items
// already in seen; appends the new ones to items.
void AddItems(std::string_view text, std::unordered_set<std::string>* seen,
              std::vector<std::string>* items) {
  // After a trailing comma, begin equals text.size(), so the loop runs once more on an empty item,
  // which is dropped. For " a, b,,a " the items are "a" and "b": the empty item and the second "a"
  // go.
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string_view::npos) end = text.size();
    size_t first = begin;
    size_t last = end;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    std::string item(text.substr(first, last - first));
    if (!item.empty() && seen->insert(item).second) items->push_back(std::move(item));
    begin = end + 1;
  }
}

}  // namespace

const char* KtpReader::GetKtpKeyValue(const char* key, const KtpTypeList& types,
                                      MultiKeysRelation relation, const char* default_value,
                                      const char* section) {
  // With no types there is nothing to combine, so the default is handed out and a null default
  // stays null. Handed pointers are impl_->result, valid until the next call.
  if (types.empty()) return default_value == nullptr ? nullptr : impl_->Hand(default_value);
  switch (relation) {
    // If types 1 and 3 hold "5" and type 2 lacks the key, default "5" gives "5" and default "0"
    // gives null. When every type lacks the key and the default is null, the result is the empty
    // text, not null.
    case kRelationAll: {
      // Absent keys take part as the default.
      std::string common = impl_->ValueOrDefault(types[0], section, key, default_value);
      for (size_t i = 1; i < types.size(); ++i) {
        if (impl_->ValueOrDefault(types[i], section, key, default_value) != common) {
          return nullptr;
        }
      }
      return impl_->Hand(common);
    }
    // The first present, non-empty value wins; a key that is present but empty is passed over like
    // an absent one.
    case kRelationAny:
      for (const std::string& type : types) {
        std::string_view value;
        if (impl_->Lookup(type, section, key, &value) && !value.empty()) {
          return impl_->Hand(value);
        }
      }
      return default_value == nullptr ? nullptr : impl_->Hand(default_value);
    // Only the first type is asked, and a present empty value comes back as the empty text rather
    // than the default. Unknown relations also take this path.
    case kRelationFirst:
    default: {
      std::string_view value;
      if (impl_->Lookup(types[0], section, key, &value)) return impl_->Hand(value);
      return default_value == nullptr ? nullptr : impl_->Hand(default_value);
    }
  }
}

int KtpReader::GetKtpKeyValueAsBool(const char* key, const KtpTypeList& types,
                                    MultiKeysRelation relation, const char* default_value,
                                    const char* section) {
  // An absent key reads as the truth of default_value, so for values "yes", "1" and an absent key
  // with default "0", All gives 0 and Any gives 1.
  auto value_of = [&](const std::string& type) {
    return protoini::ToBool(impl_->ValueOrDefault(type, section, key, default_value));
  };
  // Unlike GetKtpKeyValue, an empty list still gives a number: the default's truth, 0 for null.
  if (types.empty()) return protoini::ToBool(protoini::View(default_value));
  switch (relation) {
    case kRelationAll:
      return std::all_of(types.begin(), types.end(), value_of) ? 1 : 0;
    case kRelationAny:
      return std::any_of(types.begin(), types.end(), value_of) ? 1 : 0;
    case kRelationFirst:
    default:
      return value_of(types[0]);
  }
}

int KtpReader::AllTypeHaveTheSameValue(const char* key, const KtpTypeList& types,
                                       const char* default_value, const char* section) {
  // An empty list agrees trivially. The comparison is the one kRelationAll uses in GetKtpKeyValue,
  // with 1 or 0 in place of the text.
  if (types.empty()) return 1;
  const std::string first = impl_->ValueOrDefault(types[0], section, key, default_value);
  for (size_t i = 1; i < types.size(); ++i) {
    if (impl_->ValueOrDefault(types[i], section, key, default_value) != first) return 0;
  }
  return 1;
}

int KtpReader::GetMinMaxValue(const KtpTypeList& types, const char* key, const char* default_value,
                              const char* section, bool max) {
  if (types.empty()) return protoini::ToInt(protoini::View(default_value));
  int extreme = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    int value = protoini::ToInt(impl_->ValueOrDefault(types[i], section, key, default_value));
    // The first value seeds extreme, so all-negative values still give a negative maximum. For
    // values "7", " -3" and an absent key with default "x" (read as 0), max gives 7 and min gives
    // -3.
    if (i == 0 || (max ? value > extreme : value < extreme)) extreme = value;
  }
  return extreme;
}

std::string KtpReader::GetAllKtpKeysAsUnique(const char* key, const KtpTypeList& types,
                                             const std::string& text, const char* section,
                                             int flags) {
  (void)flags;
  std::unordered_set<std::string> seen;
  std::vector<std::string> items;
  // The caller's text goes first, so its items keep their order ahead of the types' items.
  // Duplicates are matched with case, and an absent key adds nothing because no default is used:
  // "a,b" plus "b, c" gives "a,b,c".
  AddItems(text, &seen, &items);
  for (const std::string& type : types) {
    std::string_view value;
    if (impl_->Lookup(type, section, key, &value)) AddItems(value, &seen, &items);
  }
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    joined += item;
  }
  return joined;
}
