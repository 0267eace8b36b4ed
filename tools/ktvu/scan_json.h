// A small streaming JSON writer for ktvu scan. Scan writes one record per script, often
// thousands of them, with names and values taken from files as they are: a string is
// written byte for byte when it is valid UTF-8, and any byte that is not part of a valid
// UTF-8 sequence is written as \u00XX (the byte read as Latin-1), so no input makes the
// output fail or lose a byte.
#ifndef KTVU_TOOLS_KTVU_SCAN_JSON_H_
#define KTVU_TOOLS_KTVU_SCAN_JSON_H_

#include <cstdint>
#include <string>
#include <vector>

namespace ktvu {
namespace cli {

// Appends compact JSON to a string. Keys and values are added in order; the writer puts
// the commas. Nothing checks that the calls make a well-formed document.
class JsonWriter {
 public:
  explicit JsonWriter(std::string* out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the next value in an object.
  JsonWriter& Key(const char* key);

  JsonWriter& String(const std::string& value);
  JsonWriter& Int(long long value);
  JsonWriter& Uint(uint64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // A string, or null when it is empty.
  JsonWriter& StringOrNull(const std::string& value);
  JsonWriter& StringArray(const std::vector<std::string>& values);

 private:
  void Separate();

  std::string* out_;
  // One flag per open object or array: whether it holds a value yet.
  std::vector<bool> has_value_;
  bool after_key_ = false;
};

// `text` as a JSON string literal, quotes included, escaped as JsonWriter does.
void AppendJsonString(const std::string& text, std::string* out);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_SCAN_JSON_H_
