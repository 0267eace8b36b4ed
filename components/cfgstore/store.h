// The store's own layout, shared by its source and list operations.
#ifndef KTVU_COMPONENTS_CFGSTORE_STORE_H_
#define KTVU_COMPONENTS_CFGSTORE_STORE_H_

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "src/ini/ini.h"
#include "src/outside/cfgstore.h"

// Results besides 0 and CONFIG_E_TOO_SMALL. The library only tells negative from not.
enum {
  kConfigBadArgument = -1,  // a null store, path, name or buffer
  kConfigUnreadable = -2,   // the file cannot be read
  kConfigNoSource = -3,     // the path is not a source
  kConfigRefused = -4,      // the edit is refused (a line break in a name or value)
  kConfigWriteFailed = -5,  // the save failed; the file is as it was
  kConfigNoMemory = -6,
};

namespace ktvu {
namespace cfgstore {

// One INI file held in the store: the path it was added under and its content as read
// then, with the edits made since.
struct Source {
  std::string path;
  ini::Document doc;
};

}  // namespace cfgstore
}  // namespace ktvu

struct config_store {
  // Sources by their path text exactly as given: two spellings are two sources. The key
  // views the source's own path, so a lookup needs no allocation.
  std::unordered_map<std::string_view, std::unique_ptr<ktvu::cfgstore::Source>> sources;
  // The answer of config_get_attrib_val, valid until the next call.
  std::string scratch;
  // The source found last: callers ask about one file many times in a row.
  ktvu::cfgstore::Source* last = nullptr;

  ktvu::ini::Document* Find(const char* path) {
    if (path == nullptr) return nullptr;
    if (last != nullptr && std::strcmp(path, last->path.c_str()) == 0) return &last->doc;
    auto it = sources.find(path);
    if (it == sources.end()) return nullptr;
    last = it->second.get();
    return &last->doc;
  }
  bool Forget(const char* path) {
    last = nullptr;
    return sources.erase(path) == 1;
  }
};

namespace ktvu {
namespace cfgstore {

// Runs body, turning any exception (a failed allocation) into fallback: nothing thrown
// leaves the store.
template <typename T, typename F>
T Guard(T fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

}  // namespace cfgstore
}  // namespace ktvu

#endif  // KTVU_COMPONENTS_CFGSTORE_STORE_H_
