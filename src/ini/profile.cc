// The profile-file functions. Every call reads the file as it is now (no cache) through
// the shared INI reader, and every write goes through the shared INI editor and the
// atomic replacement of the seam.
#include "src/ini/profile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "src/ini/ini.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {

namespace {

// A file named without a directory lives in the profile directory.
std::string ProfilePath(const char* file) {
  std::string name = file;
  if (name.find_first_of("/\\") != std::string::npos) return name;
  std::string dir = Env::Default()->GetEnv("KTVU_PROFILE_DIR");
  if (dir.empty()) dir = "/etc";
  return JoinPath(dir, name);
}

// Copies text (up to its first NUL) into out, cut to size-1 characters; returns the
// characters stored. size is at least 1.
size_t StoreValue(std::string_view text, char* out, size_t size) {
  size_t length = std::min(text.size(), size - 1);
  if (length == 0) {
    out[0] = '\0';
    return 0;
  }
  const void* nul = std::memchr(text.data(), '\0', length);
  if (nul != nullptr) length = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return length;
}

// Stores a list (each name with its terminator, then one more terminator). A list
// that does not fit, or fits exactly, is cut so that it ends with two terminators at
// the buffer's end and size-2 is returned; otherwise the count of all but the last
// terminator. size is at least 1.
size_t StoreList(const std::string& list, char* out, size_t size) {
  // list holds every name with its terminator; the closing terminator is added here.
  if (list.size() + 1 < size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = '\0';
    out[list.size() + 1] = '\0';  // a second terminator: an empty list reads as "\0\0"
    return list.size();
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, list.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

}  // namespace

size_t GetProfileString(const char* section, const char* key, const char* default_value, char* out,
                        size_t size, const char* file) {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  ini::Document doc;
  if (file != nullptr) doc.Load(ProfilePath(file));

  if (section == nullptr || key == nullptr) {
    std::string list;
    auto add = [&list](std::string_view name) {
      list.append(name.data(), name.size());
      list.push_back('\0');
    };
    if (section == nullptr) {
      doc.ForEachSection(add);
    } else {
      doc.ForEachKey(section, [&add](std::string_view name, std::string_view) { add(name); });
    }
    return StoreList(list, out, size);
  }

  std::string_view value;
  if (doc.Get(section, key, &value)) return StoreValue(value, out, size);
  std::string_view fallback = default_value != nullptr ? default_value : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return StoreValue(fallback, out, size);
}

size_t GetProfileSectionNames(char* out, size_t size, const char* file) {
  return GetProfileString(nullptr, nullptr, nullptr, out, size, file);
}

int WriteProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr || file == nullptr) return 0;
  Env* env = Env::Default();
  std::string path = ProfilePath(file);
  std::string text;
  if (env->Access(path, 0)) {
    if (!env->ReadFile(path, &text)) return 0;
  } else if (key == nullptr || value == nullptr) {
    return 1;  // nothing to remove from a file that is not there
  }
  std::string edited;
  if (!ini::EditText(text, section, key, value, &edited)) return 0;
  return WriteFileAtomic(path, edited) ? 1 : 0;
}

}  // namespace ktvu
