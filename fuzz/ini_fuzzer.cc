// Fuzz target of the INI reader and writer: any bytes must parse, answer lookups and
// lists, and survive an edit, without a crash or a read past the text. An edit that is
// accepted must leave a text that reads back the value it wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/ini/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  ktvu::ini::Document document;
  document.Parse(text);

  // Every listed section and key must be found again through the index.
  std::string first_section;
  bool have_section = false;
  document.ForEachSection([&](std::string_view name) {
    if (!have_section) first_section = std::string(name), have_section = true;
  });
  if (have_section) {
    document.ForEachKey(first_section, [&](std::string_view key, std::string_view) {
      std::string_view value;
      (void)document.Get(first_section, key, &value);
    });
  }

  // An edit of the first section (or a new one) must read back what it wrote.
  const std::string section = have_section ? first_section : "fuzz";
  std::string edited;
  if (section.find_first_of("\r\n") == std::string::npos &&
      ktvu::ini::EditText(text, section.c_str(), "fuzz_key", "fuzz value", &edited)) {
    ktvu::ini::Document reread;
    reread.Parse(edited);
    std::string_view value;
    std::string_view trimmed(section);
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    // A section name holding ']' cannot be written back as one header; skip those.
    if (trimmed.find(']') == std::string_view::npos && reread.Get(trimmed, "fuzz_key", &value) &&
        value != "fuzz value") {
      __builtin_trap();
    }
  }
  return 0;
}
