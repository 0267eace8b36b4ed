// The three list operations: section names, key names and key=value entries, each a
// run of NUL-terminated strings ended by an empty string, in file order. Each comes in
// two forms: into a caller's buffer of a given size, and whole into a string.
#include <cstring>
#include <string>
#include <string_view>

#include "components/cfgstore/store.h"

namespace {

// One entry of a list made of up to three parts, as callers read it: they read each
// entry as C text, so it stops at its first NUL byte.
struct Entry {
  Entry(std::string_view first, std::string_view second, std::string_view third)
      : parts{first, second, third} {
    for (; count < 3; ++count) {
      size_t nul = parts[count].find('\0');
      if (nul != std::string_view::npos) {
        parts[count] = parts[count].substr(0, nul);
        length += nul;
        ++count;
        break;
      }
      length += parts[count].size();
    }
  }
  // Copies the entry's characters to out, which has room for length of them.
  void CopyTo(char* out) const {
    for (size_t i = 0; i < count; ++i) {
      if (parts[i].empty()) continue;  // an empty view may hold no pointer at all
      std::memcpy(out, parts[i].data(), parts[i].size());
      out += parts[i].size();
    }
  }

  std::string_view parts[3];
  size_t count = 0;
  size_t length = 0;
};

// Writes a list into a caller's buffer of size bytes, never past it. An entry that does
// not fit (with room left for the closing terminator) ends the list there and makes the
// result CONFIG_E_TOO_SMALL; the buffer then holds the whole entries before it.
class ListWriter {
 public:
  ListWriter(char* buffer, int size) : buffer_(buffer), size_(size > 0 ? size_t(size) : 0) {}

  // Adds one entry. An entry that is empty is left out, because an empty string would
  // end the list.
  void Add(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
    if (full_) return;
    Entry entry(first, second, third);
    if (entry.length == 0) return;
    if (used_ + entry.length + 2 > size_) {  // the entry, its terminator, the list's terminator
      full_ = true;
      return;
    }
    entry.CopyTo(buffer_ + used_);
    used_ += entry.length;
    buffer_[used_++] = '\0';
  }

  // True once an entry was left out: nothing more will be written.
  bool full() const { return full_; }

  // Closes the list: the count of bytes before the closing terminator, or
  // CONFIG_E_TOO_SMALL when something was left out for want of room.
  int Finish() {
    if (size_ == 0) return CONFIG_E_TOO_SMALL;
    buffer_[used_] = '\0';
    return full_ ? CONFIG_E_TOO_SMALL : static_cast<int>(used_);
  }

 private:
  char* buffer_;
  size_t size_;
  size_t used_ = 0;
  bool full_ = false;
};

// Appends a whole list to a string: each entry with its terminator, the same entries
// as ListWriter writes; the closing empty string is the string's own terminator.
class ListAppender {
 public:
  explicit ListAppender(std::string* list) : list_(list) {}

  void Add(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
    Entry entry(first, second, third);
    if (entry.length == 0) return;
    size_t used = list_->size();
    list_->resize(used + entry.length + 1);
    entry.CopyTo(&(*list_)[used]);
    (*list_)[used + entry.length] = '\0';
  }

  bool full() const { return false; }
  int Finish() { return 0; }

 private:
  std::string* list_;
};

// A path that is not a source reads as an empty list (a buffer is never left
// unwritten), with a result that tells it apart.
template <typename Out>
int NotASource(Out* out) {
  int result = out->Finish();
  return result == CONFIG_E_TOO_SMALL ? result : kConfigNoSource;
}

// The key lines of section, as key=value entries or as key names alone.
template <typename Out>
int ListSection(config_store* store, const char* path, const char* section, bool with_values,
                Out* out) {
  const ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return NotASource(out);
  return ktvu::cfgstore::Guard<int>(kConfigNoMemory, [&] {
    // A full buffer ends the walk: the rest of a long section would only be left out.
    doc->ForEachKeyWhile(section, [&](std::string_view key, std::string_view value) {
      if (with_values) {
        out->Add(key, "=", value);
      } else {
        out->Add(key);
      }
      return !out->full();
    });
    return out->Finish();
  });
}

template <typename Out>
int ListSectionNames(config_store* store, const char* path, Out* out) {
  const ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return NotASource(out);
  return ktvu::cfgstore::Guard<int>(kConfigNoMemory, [&] {
    doc->ForEachSection([&](std::string_view name) { out->Add(name); });
    return out->Finish();
  });
}

int IntoBuffer(config_store* store, const char* path, const char* section, char* buffer, int size,
               bool with_values) {
  if (store == nullptr || section == nullptr || (buffer == nullptr && size > 0)) {
    return kConfigBadArgument;
  }
  ListWriter out(buffer, size);
  return ListSection(store, path, section, with_values, &out);
}

int IntoString(config_store* store, const char* path, const char* section, std::string* list,
               bool with_values) {
  if (store == nullptr || section == nullptr || list == nullptr) return kConfigBadArgument;
  list->clear();
  ListAppender out(list);
  return ListSection(store, path, section, with_values, &out);
}

}  // namespace

int config_get_section_as_string(config_store* store, const char* path, const char* section,
                                 char* buffer, int size) {
  return IntoBuffer(store, path, section, buffer, size, true);
}

int config_get_section_keys_as_string(config_store* store, const char* path, const char* section,
                                      char* buffer, int size) {
  return IntoBuffer(store, path, section, buffer, size, false);
}

int config_get_section_names_as_string(config_store* store, const char* path, char* buffer,
                                       int size) {
  if (store == nullptr || (buffer == nullptr && size > 0)) return kConfigBadArgument;
  ListWriter out(buffer, size);
  return ListSectionNames(store, path, &out);
}

int config_read_section(config_store* store, const char* path, const char* section,
                        std::string* list) {
  return IntoString(store, path, section, list, true);
}

int config_read_section_keys(config_store* store, const char* path, const char* section,
                             std::string* list) {
  return IntoString(store, path, section, list, false);
}

int config_read_section_names(config_store* store, const char* path, std::string* list) {
  if (store == nullptr || list == nullptr) return kConfigBadArgument;
  list->clear();
  ListAppender out(list);
  return ListSectionNames(store, path, &out);
}
