// ktvu ini: what an INI file holds, read through the library's cached script-file
// access: its section names, a section's entries, or one value.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

struct IniArgs {
  std::string file;
  std::string section;
  std::string key;
  bool section_given = false;  // an empty name is a section too ("[]")
  bool key_given = false;
};

// Bytes a list occupies, its final empty string included.
size_t ListLength(const std::string& buffer) {
  size_t at = 0;
  while (at < buffer.size() && buffer[at] != '\0') at = buffer.find('\0', at) + 1;
  return at + 1;
}

// The section names. The library does not say when this list was cut, and it cuts only
// between names, so the buffer grows until the list leaves at least half of it free.
std::vector<std::string> SectionNames(const std::string& file) {
  for (unsigned size = 4096;; size *= 2) {
    std::string buffer(size, '\0');
    Check(ktvu_get_usr_param(file.c_str(), nullptr, nullptr, nullptr, buffer.data(), size),
          "ktvu_get_usr_param");
    if (ListLength(buffer) <= size / 2) return SplitList(buffer);
  }
}

// A section's key=value entries, whole: a result of size - 2 means the list was cut.
std::vector<std::string> Entries(const std::string& file, const std::string& section) {
  for (int size = 4096;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int rc = Check(ktvu_get_section(file.c_str(), section.c_str(), buffer.data(), size),
                   "ktvu_get_section");
    if (rc != size - 2) return SplitList(buffer);
  }
}

// One value, whole; false when the section has no such key.
bool Value(const std::string& file, const std::string& section, const std::string& key,
           std::string* value) {
  char* block = nullptr;
  int rc = Check(ktvu_get_section_records(file.c_str(), section.c_str(), key.c_str(), &block),
                 "ktvu_get_section_records");
  if (rc == 0 || block == nullptr) return false;
  *value = block;
  std::free(block);
  return true;
}

void RunIni(const Context& ctx, const IniArgs& args) {
  std::string file = AbsolutePath(args.file);
  Session session(ctx);
  Report report;
  report.Add("file", "file", file);
  if (!args.section_given) {
    report.Add("sections", "sections", SectionNames(file));
  } else if (!args.key_given) {
    report.Add("section", "section", args.section);
    report.Add("entries", "entries", EntryList(ctx, Entries(file, args.section), "key"));
  } else {
    std::string value;
    if (!Value(file, args.section, args.key, &value)) {
      throw Failure(kExitLibrary,
                    "no key '" + args.key + "' in section [" + args.section + "] of " + file);
    }
    report.Add("section", "section", args.section);
    report.Add("key", "key", args.key);
    report.Add("value", "value", value);
  }
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterIni(CLI::App& app, Context& ctx) {
  static IniArgs args;
  CLI::App* sub =
      app.add_subcommand("ini", "Show an INI file's sections, a section's entries, or one value");
  sub->add_option("FILE", args.file, "An INI file: .usr, .cfg, .usp, .prm, ...")->required();
  CLI::Option* section = sub->add_option("SECTION", args.section, "Section whose entries to show");
  CLI::Option* key = sub->add_option("KEY", args.key, "Key whose value to show");
  sub->callback([&ctx, section, key] {
    args.section_given = section->count() > 0;
    args.key_given = key->count() > 0;
    RunIni(ctx, args);
  });
}

}  // namespace

KTVU_SUBCOMMAND("ini", RegisterIni);

}  // namespace cli
}  // namespace ktvu
