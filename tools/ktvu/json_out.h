// The JSON every ktvu answer is written in (docs/json.md describes the documents):
// each document begins with its "schema" version and ends with "error", which is null
// unless something failed; strings carry any bytes, also those that are not UTF-8.
#ifndef KTVU_TOOLS_KTVU_JSON_OUT_H_
#define KTVU_TOOLS_KTVU_JSON_OUT_H_

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ktvu {
namespace cli {

using Json = nlohmann::ordered_json;

// The version of the documents' shapes. It grows when a field changes meaning or
// disappears; fields may be added without a change.
constexpr int kJsonSchema = 1;

// Bytes as valid UTF-8: well-formed UTF-8 sequences pass unchanged, and every other byte
// stands for the character of the same number (U+0080 to U+00FF, as Latin-1 reads it),
// which JSON can write as "\u00XX". File names and INI values are bytes, not text, and
// a listing must not fail on one it cannot decode.
std::string ValidUtf8(std::string_view bytes);

// A string value, or null when it is empty (a value that is absent).
Json StringOrNull(const std::string& text);

// A new document: {"schema": kJsonSchema}. Fields follow in the order added.
Json NewDocument();

// Prints `document` with every string and key made valid UTF-8, "error": null added when
// it has no "error" field, indented by two spaces (indent < 0: on one line), then '\n'.
void PrintDocument(Json document, std::ostream& out, int indent = 2);

// What a failure says in JSON: {"code": library code or null, "name": snake_case name,
// "message": the message shown on standard error, "subcommand", "script": the script,
// file or type the failure concerns, or null}.
Json ErrorObject(int code, const std::string& name, const std::string& message,
                 const std::string& subcommand, const std::string& script);

// A failure's whole document: {"schema": 1, "error": ErrorObject(...)}.
Json ErrorDocument(int code, const std::string& name, const std::string& message,
                   const std::string& subcommand, const std::string& script);

}  // namespace cli
}  // namespace ktvu

#endif  // KTVU_TOOLS_KTVU_JSON_OUT_H_
