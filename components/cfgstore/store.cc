// The store and its sources: adding, finding, forgetting, reading one value, editing
// and saving.
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "components/cfgstore/store.h"
#include "src/platform/env.h"

using ktvu::cfgstore::Guard;
using ktvu::cfgstore::Source;

// Puts a C interface over config_store, whose sources are INI documents keyed by their path text.
// A path is loaded once by config_add_ini_file_source, and every later call finds it through Find,
// which checks the source found last before the map. Reads copy the value into the store's scratch
// string, and edits go to the held document. Nothing reaches the file until config_save writes the
// document's text. Guard turns any exception into that function's error result.
config_store* new_config_ex(int flags) {
  (void)flags;  // one kind of store
  return new (std::nothrow) config_store();
}

void delete_config(config_store* store) { delete store; }

int config_add_ini_file_source(config_store* store, const char* path) {
  if (store == nullptr || path == nullptr) return kConfigBadArgument;
  return Guard<int>(kConfigNoMemory, [&] {
    // A held source keeps its content: nothing is read again until it is deleted.
    if (store->Find(path) != nullptr) return 0;
    auto source = std::make_unique<Source>();
    source->path = path;
    // A file that fails to load is dropped here, before anything goes into the map.
    if (!source->doc.Load(source->path)) return static_cast<int>(kConfigUnreadable);
    // The key views source->path, whose characters stay in place when the unique_ptr moves into
    // the map, so the key stays valid for as long as the source is held.
    std::string_view key = source->path;
    store->sources.emplace(key, std::move(source));
    return 0;
  });
}

const void* config_get_source(config_store* store, const char* path) {
  // The pointer given back is the held Document, and a null path gives null.
  return store == nullptr ? nullptr : store->Find(path);
}

int config_delete_source(config_store* store, const char* path) {
  if (store == nullptr || path == nullptr) return kConfigBadArgument;
  // Forget clears the cached last source before erasing, so a later Find cannot return a freed
  // document.
  return store->Forget(path) ? 0 : kConfigNoSource;
}

const char* config_get_attrib_val(config_store* store, const char* path, const char* section,
                                  const char* key) {
  if (store == nullptr || section == nullptr || key == nullptr) return nullptr;
  ktvu::ini::Document* doc = store->Find(path);
  std::string_view value;
  if (doc == nullptr || !doc->Get(section, key, &value)) return nullptr;
  return Guard<const char*>(nullptr, [&] {
    store->scratch.assign(value.data(), value.size());
    return store->scratch.c_str();
  });
}

int config_set_attrib(config_store* store, const char* path, const char* section, const char* key,
                      const char* value) {
  if (store == nullptr || section == nullptr) return kConfigBadArgument;
  ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return kConfigNoSource;
  return Guard<int>(kConfigNoMemory,
                    [&] { return doc->Set(section, key, value) ? 0 : kConfigRefused; });
}

int config_cat_attrib(config_store* store, const char* path, const char* section, const char* key,
                      const char* text) {
  if (store == nullptr || section == nullptr || key == nullptr || text == nullptr) {
    return kConfigBadArgument;
  }
  ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return kConfigNoSource;
  return Guard<int>(kConfigNoMemory, [&] {
    // The value as it reads plus text; the write gives it the form that reads back so
    // (quoted when it has to be).
    std::string value;
    std::string_view old;
    // A missing key starts from an empty value, so the key is created holding text alone: "ab"
    // plus "c" gives "abc", and a missing key plus "c" gives "c".
    if (doc->Get(section, key, &old)) value.assign(old);
    value.append(text);
    return doc->Set(section, key, value.c_str()) ? 0 : kConfigRefused;
  });
}

int config_save(config_store* store, const char* path, int flags) {
  (void)flags;  // every save is atomic
  if (store == nullptr || path == nullptr) return kConfigBadArgument;
  ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return kConfigNoSource;
  // An allocation failure while building text() also reports kConfigWriteFailed.
  return Guard<int>(kConfigWriteFailed, [&] {
    return ktvu::WriteFileAtomic(path, doc->text()) ? 0 : kConfigWriteFailed;
  });
}
