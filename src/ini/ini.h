// The one INI reader and writer of the library. The configuration store (cached) and
// the profile-file functions (read afresh) both use it, so they always agree on a file.
//
// Reading rules: bytes, not characters; LF, CR and CRLF end lines; names match without
// regard to ASCII case; blanks around names and values are trimmed; ';' starts a comment
// line; the first occurrence of a section and the first of two equal keys win; one outer
// pair of matching quotes leaves a value.
#ifndef KTVU_INI_INI_H_
#define KTVU_INI_INI_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ktvu {
namespace ini {

// A parsed INI text. Views it hands out point into the document and stay valid until
// the document is changed or destroyed.
class Document {
 public:
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Replaces the content with text and indexes it.
  void Parse(std::string text);
  // Reads and parses a file (through the platform seam). False when it cannot be read;
  // the document is then empty.
  bool Load(const std::string& path);

  // The raw text as held (what a save writes, after edits).
  const std::string& text() const;

  // The value of key in the first occurrence of section, with its outer quotes removed.
  // False when the section or key is absent. Section and key lose spaces at both ends.
  bool Get(std::string_view section, std::string_view key, std::string_view* value) const;
  // The same value as the file writes it: trimmed of blanks, outer quotes kept.
  bool GetRaw(std::string_view section, std::string_view key, std::string_view* value) const;

  // Section names in file order (every occurrence).
  void ForEachSection(const std::function<void(std::string_view name)>& fn) const;
  // Key lines of the first occurrence of section, in file order (duplicates too), with
  // their values (quotes removed).
  void ForEachKey(
      std::string_view section,
      const std::function<void(std::string_view key, std::string_view value)>& fn) const;
  // The same walk, stopping as soon as fn returns false (a caller whose buffer is full
  // need not read the rest of a long section).
  void ForEachKeyWhile(
      std::string_view section,
      const std::function<bool(std::string_view key, std::string_view value)>& fn) const;

  // Edits the held text as the profile-write function does (value null removes the
  // key, key null removes the section). A new value for a key the document holds is
  // written in place (the text behind it moves once, the index shifts); any other edit
  // re-indexes the whole text. False, with nothing changed,
  // when a name or value holds CR or LF or section is null.
  bool Set(const char* section, const char* key, const char* value);

  // Bytes held by the document (text and index), for accounting.
  size_t MemoryUsage() const;

 private:
  struct Impl;
  const Impl& impl() const;
  std::unique_ptr<Impl> impl_;
};

// Applies one profile-write edit to text (see Document::Set) and returns the new text
// in *out. False when the edit is refused.
bool EditText(std::string_view text, const char* section, const char* key, const char* value,
              std::string* out);

}  // namespace ini
}  // namespace ktvu

#endif  // KTVU_INI_INI_H_
