// The three list operations: section names, key names and key=value entries, each a
// run of NUL-terminated strings ended by an empty string, in file order.
#include <cstring>
#include <string_view>

#include "components/cfgstore/store.h"

namespace {

// Writes a list into a caller's buffer of size bytes, never past it. An entry that does
// not fit (with room left for the closing terminator) ends the list there and makes the
// result CONFIG_E_TOO_SMALL; the buffer then holds the whole entries before it.
class ListWriter {
 public:
  ListWriter(char* buffer, int size) : buffer_(buffer), size_(size > 0 ? size_t(size) : 0) {}

  // Adds one entry made of parts. A caller reads each entry as C text, so it stops at
  // its first NUL; an entry that is empty there is left out, because an empty string
  // would end the list.
  void Add(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
    if (full_) return;
    std::string_view parts[3] = {first, second, third};
    size_t length = 0;
    size_t count = 0;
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
    if (length == 0) return;
    if (used_ + length + 2 > size_) {  // the entry, its terminator, the list's terminator
      full_ = true;
      return;
    }
    for (size_t i = 0; i < count; ++i) {
      if (parts[i].empty()) continue;  // an empty view may hold no pointer at all
      std::memcpy(buffer_ + used_, parts[i].data(), parts[i].size());
      used_ += parts[i].size();
    }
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

// A path that is not a source reads as an empty list (the buffer is never left
// unwritten), with a result that tells it apart.
int NotASource(ListWriter* out) {
  int result = out->Finish();
  return result == CONFIG_E_TOO_SMALL ? result : kConfigNoSource;
}

}  // namespace

namespace {

// The key lines of section, as key=value entries or as key names alone.
int ListSection(config_store* store, const char* path, const char* section, char* buffer, int size,
                bool with_values) {
  if (store == nullptr || section == nullptr || (buffer == nullptr && size > 0)) {
    return kConfigBadArgument;
  }
  ListWriter out(buffer, size);
  const ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return NotASource(&out);
  return ktvu::cfgstore::Guard<int>(kConfigNoMemory, [&] {
    // A full buffer ends the walk: the rest of a long section would only be left out.
    doc->ForEachKeyWhile(section, [&](std::string_view key, std::string_view value) {
      if (with_values) {
        out.Add(key, "=", value);
      } else {
        out.Add(key);
      }
      return !out.full();
    });
    return out.Finish();
  });
}

}  // namespace

int config_get_section_as_string(config_store* store, const char* path, const char* section,
                                 char* buffer, int size) {
  return ListSection(store, path, section, buffer, size, true);
}

int config_get_section_keys_as_string(config_store* store, const char* path, const char* section,
                                      char* buffer, int size) {
  return ListSection(store, path, section, buffer, size, false);
}

int config_get_section_names_as_string(config_store* store, const char* path, char* buffer,
                                       int size) {
  if (store == nullptr || (buffer == nullptr && size > 0)) return kConfigBadArgument;
  ListWriter out(buffer, size);
  const ktvu::ini::Document* doc = store->Find(path);
  if (doc == nullptr) return NotASource(&out);
  return ktvu::cfgstore::Guard<int>(kConfigNoMemory, [&] {
    doc->ForEachSection([&](std::string_view name) { out.Add(name); });
    return out.Finish();
  });
}
