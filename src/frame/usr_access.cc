#include "src/frame/usr_access.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "include/kt_pellam.h"
#include "src/containers/caller_memory.h"
#include "src/frame/errors.h"
#include "src/frame/fit_text.h"
#include "src/frame/script_ini.h"
#include "src/frame/session.h"
#include "src/ini/ini.h"
#include "src/platform/env.h"
#include "src/platform/path.h"

namespace ktvu {
namespace {

constexpr unsigned kValueSize = 260;  // value buffer of the internal one-key reads

// First sizes of the key-list block of ktvu_get_section_records: a block the caller
// gives is grown first, so it starts at the doubled size.
constexpr int kRecordsFirstSize = 1024;
constexpr int kRecordsGivenSize = 2048;

// The store's list calls take an int size.
int ClampSize(unsigned size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// A list fitted into out (size bytes), which a failed read leaves empty. True when the
// whole list went in.
bool FitList(const IniList& list, char* out, int size) {
  out[0] = '\0';
  if (list.code != 0) return true;
  return FitText(list.items, Cut::kEntries, out, static_cast<size_t>(size)).whole;
}

// ktvu_get_usr_param without the argument checks, for a started session.
int GetUsrParam(const char* path, const char* section, const char* key, const char* default_value,
                char* out, unsigned size) {
  const int list_size = ClampSize(size);
  if (section == nullptr) {
    IniList names = ReadIniSectionNames(path, Report::kMessage);
    FitList(names, out, list_size);
    return names.code != 0 ? names.code : list_size;
  }
  if (key == nullptr) {
    IniList keys = ReadIniKeys(path, section, Report::kMessage);
    bool whole = FitList(keys, out, list_size);
    if (keys.code != 0) return keys.code;
    return whole ? list_size : list_size - 2;
  }
  return FitUsrValue(PeekIniValue(path, section, key, Report::kMessage), default_value, out, size);
}

int UspPathFromFile(const char* path, char* out, size_t out_size, Report report) {
  if (out == nullptr || out_size == 0) return KTVU_E_TOO_SMALL;
  out[0] = '\0';
  // The value is read whole: a name cut to some buffer would name another file.
  IniValueView view = PeekIniValue(path, "General", "DefaultRunLogic", report);
  if (view.code != 0) return view.code;
  if (!view.found) return 0;
  const size_t length = view.text.size();
  std::string joined = JoinPath(DirName(path), std::string(view.text));
  if (!FitText(joined, Cut::kNothing, out, out_size).whole) return KTVU_E_TOO_SMALL;
  return length + 1 > INT_MAX ? INT_MAX : static_cast<int>(length + 1);
}

// Reads one value of any INI file: through the store when a session has one,
// otherwise straight from the file, uncached. *found is false when the file cannot be
// read or has no such value; otherwise *value holds it as C text.
void ReadAnyValue(const char* path, const char* section, const char* key, std::string* value,
                  bool* found) {
  IniValue read = ReadIniValue(path, section, key, Report::kQuiet);
  if (read.code != KTVU_E_NOT_STARTED) {  // unreadable reads as no value
    *found = read.found;
    *value = std::move(read.text);
    return;
  }
  *found = false;
  ini::Document document;
  if (!document.Load(path)) return;
  std::string_view text;
  if (!document.Get(section, key, &text)) return;
  // A NUL byte inside a value ends it, as C text.
  *value = std::string(text.substr(0, text.find('\0')));
  *found = true;
}

// Sizes *out to size bytes: a new block when it is null, else the block grown. When no
// block can be had, the old one is released, *out is null and the answer false.
bool ResizeBlock(char** out, int size) {
  char* block = nullptr;
  if (size > 0) {
    block = *out != nullptr ? GrowTextBlock(*out, static_cast<size_t>(size))
                            : NewTextBlock(static_cast<size_t>(size));
  }
  if (block == nullptr) {
    CallerFree(*out);  // a failed growth leaves the old block to us
    *out = nullptr;
    return false;
  }
  *out = block;
  return true;
}

// The key list of ktvu_get_section_records in a block of the caller's: the first size
// doubled until the list fits with a spare zero byte after its closing empty string.
// The block is taken at its first size (a given block grown to it), then grown once to
// the size the list needs. 0 with *out null when memory cannot be had.
int KeyListBlock(const IniList& keys, char** out) {
  const int first = *out != nullptr ? kRecordsGivenSize : kRecordsFirstSize;
  const int size = SizeToFit(keys.items, Cut::kEntries, first, 1);  // 0: no block so large
  if (!ResizeBlock(out, first)) return 0;
  if (size != first && !ResizeBlock(out, size)) return 0;
  std::memset(*out, 0, static_cast<size_t>(size));
  FitText(keys.items, Cut::kEntries, *out, static_cast<size_t>(size - 1));
  return size;
}

}  // namespace
}  // namespace ktvu

using ktvu::Guarded;

int usp_path_from_file(const char* path, char* out, size_t out_size) {
  if (path == nullptr) {
    if (out != nullptr && out_size > 0) out[0] = '\0';
    return KTVU_E_INTERNAL;
  }
  return ktvu::UspPathFromFile(path, out, out_size, ktvu::Report::kMessage);
}

int ktvu_get_usr_param(const char* path, const char* section, const char* key,
                       const char* default_value, char* out, unsigned int size) {
  return Guarded("ktvu_get_usr_param", [&] {
    if (ktvu::OpenStore() == nullptr) return KTVU_E_NOT_STARTED;
    KTVU_CHECK_ARG(path != nullptr && out != nullptr && size > 0, "ktvu_get_usr_param");
    return ktvu::GetUsrParam(path, section, key, default_value, out, size);
  });
}

int ktvu_get_section(const char* path, const char* section, char* out, int size) {
  return Guarded("ktvu_get_section", [&] {
    if (ktvu::OpenStore() == nullptr) return KTVU_E_NOT_STARTED;
    KTVU_CHECK_ARG(path != nullptr && section != nullptr && out != nullptr && size > 0,
                   "ktvu_get_section");
    ktvu::IniList entries = ktvu::ReadIniEntries(path, section, ktvu::Report::kMessage);
    bool whole = ktvu::FitList(entries, out, size);
    if (entries.code != 0) return entries.code;
    return whole ? 0 : size - 2;
  });
}

int ktvu_get_section_records(const char* path, const char* section, const char* key, char** out) {
  return Guarded("ktvu_get_section_records", [&] {
    if (ktvu::OpenStore() == nullptr) return KTVU_E_NOT_STARTED;
    if (section == nullptr) return 0;
    KTVU_CHECK_ARG(path != nullptr && out != nullptr, "ktvu_get_section_records");
    if (key == nullptr) {
      ktvu::IniList keys = ktvu::ReadIniKeys(path, section, ktvu::Report::kMessage);
      if (keys.code != 0) return keys.code;
      return ktvu::KeyListBlock(keys, out);
    }
    ktvu::IniValueView value = ktvu::PeekIniValue(path, section, key, ktvu::Report::kMessage);
    if (value.code != 0) return value.code;
    if (!value.found) return 0;
    // Nine spare bytes past the terminator let the caller append to the value.
    size_t block_size = value.text.size() + 10;
    char* block = ktvu::NewTextBlock(block_size);
    *out = block;
    if (block == nullptr) return 0;
    std::memcpy(block, value.text.data(), value.text.size());
    block[value.text.size()] = '\0';
    return static_cast<int>(block_size);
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
    if (!ktvu::FitText(value, ktvu::Cut::kNothing, out, static_cast<size_t>(size)).whole) {
      return value.size() > INT_MAX ? INT_MAX : static_cast<int>(value.size());
    }
    return 0;
  });
}

int ktvu_clear_cashed_file(const char* path) {
  return Guarded("ktvu_clear_cashed_file", [&] {
    ktvu::DropIniFile(path);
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
    ktvu::UspPathFromFile(cfg_path, usp_path, sizeof usp_path, ktvu::Report::kQuiet);
    const std::string parameter_file =
        ktvu::ReadIniValue(usr_path, "General", "ParameterFile", ktvu::Report::kQuiet).text;

    ktvu::DropIniFile(usr_path);
    ktvu::DropIniFile(cfg_path);
    if (usp_path[0] != '\0') ktvu::DropIniFile(usp_path);
    if (!parameter_file.empty()) {
      ktvu::DropIniFile(ktvu::JoinPath(ktvu::DirName(usr_path), parameter_file).c_str());
    }
    return 0;
  });
}
