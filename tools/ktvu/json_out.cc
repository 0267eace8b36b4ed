/*
 * Builds and prints the JSON documents. ValidUtf8 keeps well-formed UTF-8 and re-encodes every
 * other byte as the character U+0080..U+00FF; a lone 0xE9 becomes 0xC3 0xA9, which is é.
 * PrintDocument runs it over every string and key through MakeValid just before dumping, so
 * nlohmann's dump, which by default throws on invalid UTF-8, receives none.
 */
#include "tools/ktvu/json_out.h"

#include <ostream>
#include <utility>

namespace ktvu {
namespace cli {
namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there does
// not begin one (overlong forms, surrogates and code points past U+10FFFF included).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text gives 0, so each of its bytes is re-encoded on its
  // own.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

void MakeValid(Json& value) {
  if (value.is_string()) {
    std::string& text = value.get_ref<std::string&>();
    text = ValidUtf8(text);
  } else if (value.is_array()) {
    for (Json& item : value) MakeValid(item);
  } else if (value.is_object()) {
    // The object is rebuilt because a key may change. When two keys map to the same valid key, the
    // later one overwrites the earlier.
    Json valid = Json::object();
    for (auto& [key, item] : value.items()) {
      MakeValid(item);
      valid[ValidUtf8(key)] = std::move(item);
    }
    value = std::move(valid);
  }
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    size_t length = SequenceLength(bytes, at);
    if (length > 0) {
      out.append(bytes, at, length);
      at += length;
      continue;
    }
    // U+0080..U+00FF in UTF-8: two bytes, 110000xx 10xxxxxx.
    unsigned char byte = static_cast<unsigned char>(bytes[at++]);
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  }
  return out;
}

Json StringOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

Json NewDocument() {
  Json document = Json::object();
  document["schema"] = kJsonSchema;
  return document;
}

void PrintDocument(Json document, std::ostream& out, int indent) {
  // The error field is added at the end of the ordered object, so "error" comes last in the
  // document.
  if (!document.contains("error")) document["error"] = nullptr;
  MakeValid(document);
  out << document.dump(indent) << '\n';
}

Json ErrorObject(int code, const std::string& name, const std::string& message,
                 const std::string& subcommand, const std::string& script) {
  Json error = Json::object();
  // Code 0 is written as null, meaning there is no library code.
  error["code"] = code != 0 ? Json(code) : Json();
  error["name"] = name;
  error["message"] = message;
  error["subcommand"] = StringOrNull(subcommand);
  error["script"] = StringOrNull(script);
  return error;
}

Json ErrorDocument(int code, const std::string& name, const std::string& message,
                   const std::string& subcommand, const std::string& script) {
  Json document = NewDocument();
  document["error"] = ErrorObject(code, name, message, subcommand, script);
  return document;
}

}  // namespace cli
}  // namespace ktvu
