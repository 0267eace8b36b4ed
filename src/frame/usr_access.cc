#include "src/frame/usr_access.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/ini/ini.h"
#include "src/outside/cfgstore.h"
#include "src/platform/env.h"

namespace ktvu {
namespace {

constexpr size_t kValueSize = 260;  // value buffer of the internal one-key reads

// The store while a session is open. Null before ktvu_start, after ktvu_end, and after
// a ktvu_end whose directory removal failed (the session then still counts as
// started, but its store is gone).
config_store* OpenStore() {
  SessionState& session = Session();
  return session.started ? session.store.get() : nullptr;
}

// Makes path a source of the store. A file that cannot be loaded gives -81009, with its
// message when report is set.
int AddSource(config_store* store, const char* path, bool report) {
  if (config_add_ini_file_source(store, path) == 0) return 0;
  if (!report) return KTVU_E_FILE_MISSING;
  return SetLastError(KTVU_E_FILE_MISSING, KTVU_MSG_FILE_MISSING, path);
}

// Copies as much of text as fits size bytes with a terminator; returns the length
// copied. size must be at least 1.
size_t CopyCut(char* out, const char* text, size_t size) {
  size_t length = std::strlen(text);
  if (length >= size) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return length;
}

// The store's list calls take an int size.
int ClampSize(unsigned size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// ktvu_get_usr_param without the argument checks; report chooses whether a file that
// cannot be loaded writes its message.
int GetUsrParam(const char* path, const char* section, const char* key, const char* default_value,
                char* out, unsigned size, bool report) {
  config_store* store = OpenStore();
  if (store == nullptr) return KTVU_E_NOT_STARTED;
  out[0] = '\0';
  if (int rc = AddSource(store, path, report); rc != 0) return rc;
  int list_size = ClampSize(size);

  if (section == nullptr) {
    config_get_section_names_as_string(store, path, out, list_size);
    return list_size;
  }
  if (key == nullptr) {
    int rc = config_get_section_keys_as_string(store, path, section, out, list_size);
    return rc == CONFIG_E_TOO_SMALL ? list_size - 2 : list_size;
  }

  const char* value = config_get_attrib_val(store, path, section, key);
  if (value == nullptr) {
    if (default_value == nullptr) return 0;
    return static_cast<int>(CopyCut(out, default_value, size));
  }
  size_t length = std::strlen(value);
  if (length + 1 <= size) {
    std::memcpy(out, value, length + 1);
    return static_cast<int>(length + 1);
  }
  // Cut: size - 1 characters and a terminator, so the buffer still reads as text; the
  // result stays size, which tells the caller the value was cut.
  CopyCut(out, value, size);
  return list_size;
}

// path's directory joined to name with the native separator; name alone when path has
// no directory part (a separator in front would make it root-absolute).
std::string JoinToDirOf(const char* path, const char* name) {
  char dir[OS_PATH_BUFFER];
  dir[0] = '\0';
  os_get_dir_name(path, dir);
  dir[sizeof dir - 1] = '\0';
  if (dir[0] == '\0') return name;
  std::string joined(dir);
  joined += kSeparator;
  joined += name;
  return joined;
}

int UspPathFromFile(const char* path, char* out, size_t out_size, bool report) {
  if (out == nullptr || out_size == 0) return KTVU_E_TOO_SMALL;
  out[0] = '\0';
  char value[kValueSize];
  value[0] = '\0';
  int rc = GetUsrParam(path, "General", "DefaultRunLogic", "", value, sizeof value, report);
  if (rc <= 0) return rc;
  std::string joined = JoinToDirOf(path, value);
  if (joined.size() >= out_size) return KTVU_E_TOO_SMALL;
  std::memcpy(out, joined.c_str(), joined.size() + 1);
  return rc;
}

// Drops path from the store when it is a source there.
void DropSource(const char* path) {
  config_store* store = OpenStore();
  if (store == nullptr || path == nullptr) return;
  if (config_get_source(store, path) != nullptr) config_delete_source(store, path);
}

// Reads one value of any INI file: through the store when a session has one,
// otherwise straight from the file, uncached. *found is false when the file cannot be
// read or has no such value; otherwise *value holds it as C text.
void ReadAnyValue(const char* path, const char* section, const char* key, std::string* value,
                  bool* found) {
  *found = false;
  if (config_store* store = OpenStore()) {
    config_add_ini_file_source(store, path);  // unreadable reads as no value
    if (const char* text = config_get_attrib_val(store, path, section, key)) {
      *value = text;
      *found = true;
    }
    return;
  }
  ini::Document document;
  if (!document.Load(path)) return;
  std::string_view text;
  if (!document.Get(section, key, &text)) return;
  // A NUL byte inside a value ends it, as C text.
  *value = std::string(text.substr(0, text.find('\0')));
  *found = true;
}

}  // namespace
}  // namespace ktvu

using ktvu::Guarded;

int usp_path_from_file(const char* path, char* out, size_t out_size) {
  if (path == nullptr) {
    if (out != nullptr && out_size > 0) out[0] = '\0';
    return KTVU_E_INTERNAL;
  }
  return ktvu::UspPathFromFile(path, out, out_size, /*report=*/true);
}

int ktvu_get_usr_param(const char* path, const char* section, const char* key,
                       const char* default_value, char* out, unsigned int size) {
  return Guarded("ktvu_get_usr_param", [&] {
    if (ktvu::OpenStore() == nullptr) return KTVU_E_NOT_STARTED;
    KTVU_CHECK_ARG(path != nullptr && out != nullptr && size > 0, "ktvu_get_usr_param");
    return ktvu::GetUsrParam(path, section, key, default_value, out, size, /*report=*/true);
  });
}

int ktvu_get_section(const char* path, const char* section, char* out, int size) {
  return Guarded("ktvu_get_section", [&] {
    config_store* store = ktvu::OpenStore();
    if (store == nullptr) return KTVU_E_NOT_STARTED;
    KTVU_CHECK_ARG(path != nullptr && section != nullptr && out != nullptr && size > 0,
                   "ktvu_get_section");
    out[0] = '\0';
    if (int rc = ktvu::AddSource(store, path, /*report=*/true); rc != 0) return rc;
    int rc = config_get_section_as_string(store, path, section, out, size);
    return rc == CONFIG_E_TOO_SMALL ? size - 2 : 0;
  });
}

int ktvu_get_section_records(const char* path, const char* section, const char* key, char** out) {
  return Guarded("ktvu_get_section_records", [&] {
    config_store* store = ktvu::OpenStore();
    if (store == nullptr) return KTVU_E_NOT_STARTED;
    if (section == nullptr) return 0;
    KTVU_CHECK_ARG(path != nullptr && out != nullptr, "ktvu_get_section_records");
    if (int rc = ktvu::AddSource(store, path, /*report=*/true); rc != 0) return rc;

    if (key != nullptr) {
      const char* value = config_get_attrib_val(store, path, section, key);
      if (value == nullptr) return 0;
      // Nine spare bytes past the terminator let the caller append to the value.
      size_t length = std::strlen(value);
      size_t block_size = length + 10;
      char* block = ktvu::NewTextBlock(block_size);
      *out = block;
      if (block == nullptr) return 0;
      std::memcpy(block, value, length + 1);
      return static_cast<int>(block_size);
    }

    // The key list, in a block that doubles until the whole list fits with a spare
    // zero byte after its final empty string.
    int size = 1024;
    for (;;) {
      char* block = nullptr;
      bool grow = *out != nullptr;
      if (grow) size = size <= INT_MAX / 2 ? size * 2 : 0;
      if (size > 0) {
        block = grow ? ktvu::GrowTextBlock(*out, static_cast<size_t>(size))
                     : ktvu::NewTextBlock(static_cast<size_t>(size));
      }
      if (block == nullptr) {
        ktvu::CallerFree(*out);  // a failed growth leaves the old block to us
        *out = nullptr;
        return 0;
      }
      *out = block;
      std::memset(block, 0, static_cast<size_t>(size));
      if (config_get_section_keys_as_string(store, path, section, block, size - 1) !=
          CONFIG_E_TOO_SMALL) {
        return size;
      }
    }
  });
}

int ktvu_get_key_from_file(const char* path, const char* section, const char* key,
                           const char* default_value, char* out, int size) {
  return Guarded("ktvu_get_key_from_file", [&] {
    KTVU_CHECK_ARG(path != nullptr && section != nullptr && key != nullptr &&
                       default_value != nullptr && out != nullptr && size > 0,
                   "ktvu_get_key_from_file");
    // The default must fit with its terminator: it is what out receives without a value.
    size_t default_length = std::strlen(default_value);
    KTVU_CHECK_ARG(default_length < static_cast<size_t>(size), "ktvu_get_key_from_file");

    std::string value;
    bool found = false;
    ktvu::ReadAnyValue(path, section, key, &value, &found);
    if (!found) {
      std::memcpy(out, default_value, default_length + 1);
      return 0;
    }
    // A value that does not fit with its terminator leaves out as it was and answers
    // its length, so the caller can retry with a larger buffer.
    if (value.size() >= static_cast<size_t>(size)) {
      return value.size() > INT_MAX ? INT_MAX : static_cast<int>(value.size());
    }
    std::memcpy(out, value.c_str(), value.size() + 1);
    return 0;
  });
}

int ktvu_clear_cashed_file(const char* path) {
  return Guarded("ktvu_clear_cashed_file", [&] {
    ktvu::DropSource(path);
    return 0;
  });
}

int ktvu_clear_cashed_user(const char* usr_path, const char* cfg_path) {
  return Guarded("ktvu_clear_cashed_user", [&] {
    if (usr_path == nullptr) return KTVU_E_NO_USR_PATH;
    if (cfg_path == nullptr) return KTVU_E_NO_CFG;
    // Both reads are quiet: dropping a cache reports nothing, even when a file it
    // reads to learn the other names is missing.
    char usp_path[kUspPathSize];
    usp_path[0] = '\0';
    ktvu::UspPathFromFile(cfg_path, usp_path, sizeof usp_path, /*report=*/false);
    char parameter_file[ktvu::kValueSize];
    parameter_file[0] = '\0';
    ktvu::GetUsrParam(usr_path, "General", "ParameterFile", "", parameter_file,
                      sizeof parameter_file, /*report=*/false);

    ktvu::DropSource(usr_path);
    ktvu::DropSource(cfg_path);
    if (usp_path[0] != '\0') ktvu::DropSource(usp_path);
    if (parameter_file[0] != '\0') {
      ktvu::DropSource(ktvu::JoinToDirOf(usr_path, parameter_file).c_str());
    }
    return 0;
  });
}
