// What a KtpReader holds, shared by the single-type and the multi-type members.
#ifndef KTVU_COMPONENTS_PROTOINI_KTP_READER_IMPL_H_
#define KTVU_COMPONENTS_PROTOINI_KTP_READER_IMPL_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "src/ini/ini.h"
#include "src/outside/protoini.h"

struct KtpReader::Impl {
  // The directory of the descriptors, without a trailing separator; empty when the
  // installation could not be found (every descriptor then reads as empty).
  std::string dir;
  struct Loaded {
    ktvu::ini::Document document;
    bool found = false;
  };
  // Every type asked for, by its name as given; a missing descriptor is held as an
  // empty document, so it is looked for once.
  std::unordered_map<std::string, Loaded> descriptors;
  // The text last handed out as a char pointer: valid until the next call.
  std::string result;

  // The type's descriptor, loaded on first use.
  const Loaded& Descriptor(const std::string& type);
  // The key's value in the type's descriptor. False when absent (or a name is null).
  bool Lookup(const std::string& type, const char* section, const char* key,
              std::string_view* value);
  // The key's value, or default_value (null reads as empty) when absent.
  std::string ValueOrDefault(const std::string& type, const char* section, const char* key,
                             const char* default_value);
  // Hands text out as a char pointer valid until the next call.
  const char* Hand(std::string_view text) {
    result.assign(text.data(), text.size());
    return result.c_str();
  }
};

namespace protoini {

// A value read as a boolean: 1 when its leading decimal integer is not 0, or when it is
// "true" or "yes" in any case; otherwise 0.
int ToBool(std::string_view text);
// The leading decimal integer of text (blanks and a sign allowed before the digits),
// saturated to the range of int; 0 when there are no digits.
int ToInt(std::string_view text);
// text, or empty for null.
inline std::string_view View(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace protoini

#endif  // KTVU_COMPONENTS_PROTOINI_KTP_READER_IMPL_H_
