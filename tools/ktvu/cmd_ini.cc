// ktvu ini: what an INI file holds, read through the library's cached script-file
// access: its section names, a section's entries, or one value.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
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
  GrownRead read = ReadGrowing(
      4096,
      [&](char* data, int size) {
        return Check(ktvu_get_usr_param(file.c_str(), nullptr, nullptr, nullptr, data,
                                        static_cast<unsigned>(size)));
      },
      [](int, int size, const std::string& buffer) {
        return ListLength(buffer) > static_cast<size_t>(size) / 2;
      });
  return SplitList(read.buffer);
}

// A section's key=value entries, whole: a result of size - 2 means the list was cut.
std::vector<std::string> Entries(const std::string& file, const std::string& section) {
  GrownRead read = ReadGrowing(
      4096,
      [&](char* data, int size) {
        return Check(ktvu_get_section(file.c_str(), section.c_str(), data, size));
      },
      [](int rc, int size, const std::string&) { return rc == size - 2; });
  return SplitList(read.buffer);
}

// One value, whole; false when the section has no such key.
bool Value(const std::string& file, const std::string& section, const std::string& key,
           std::string* value) {
  char* block = nullptr;
  int rc = Check(ktvu_get_section_records(file.c_str(), section.c_str(), key.c_str(), &block));
  if (rc == 0 || block == nullptr) return false;
  *value = block;
  std::free(block);
  return true;
}

void RunIni(Context& ctx, const IniArgs& args) {
  std::string file = AbsolutePath(args.file);
  ctx.subject = file;
  Session session(ctx);
  Json sections, entries, value;
  std::vector<std::string> text;
  if (!args.section_given) {
    sections = SectionNames(file);
    text = sections.get<std::vector<std::string>>();
  } else if (!args.key_given) {
    entries = Json::array();
    for (const std::string& entry : Entries(file, args.section)) {
      size_t equals = entry.find('=');
      entries.push_back({{"key", entry.substr(0, equals)},
                         {"value", equals == std::string::npos ? "" : entry.substr(equals + 1)}});
      text.push_back(entry);
    }
  } else {
    std::string found;
    if (!Value(file, args.section, args.key, &found)) {
      throw Failure(kExitFailure, "no_such_key",
                    "no key '" + args.key + "' in section [" + args.section + "]");
    }
    value = found;
    text.push_back(found);
  }
  session.End();
  if (text.empty()) text.push_back("-");

  Report report;
  report.Add("file", "file", file);
  report.Add("section", "section", args.section_given ? Json(args.section) : Json());
  report.Add("key", "key", args.key_given ? Json(args.key) : Json());
  const char* shown = !args.section_given ? "sections" : !args.key_given ? "entries" : "value";
  report.Add("sections", "sections", sections);
  report.Add("entries", "entries", entries);
  report.Add("value", "value", value);
  // In text, only the part that was asked for.
  Report text_report;
  text_report.Add("file", "file", file);
  if (args.section_given) text_report.Add("section", "section", args.section);
  if (args.key_given) text_report.Add("key", "key", args.key);
  text_report.Add(shown, shown, nullptr, text);
  (ctx.json ? report : text_report).Print(ctx, std::cout);
}

void RegisterIni(Command& cmd, Context& ctx) {
  static IniArgs args;
  cmd.summary = "Show an INI file's sections, a section's entries, or one value";
  cmd.Positional("FILE", &args.file, "An INI file: .usr, .cfg, .usp, .prm, ...").completion =
      Completion::kFile;
  cmd.Positional("SECTION", &args.section, "Section whose entries to show", false).given =
      &args.section_given;
  cmd.Positional("KEY", &args.key, "Key whose value to show", false).given = &args.key_given;
  cmd.AddExample("ini examples/scripts/web_basic/web_basic.usr General Type",
                 "the script's type as its descriptor states it");
  cmd.run = [&ctx] { RunIni(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("ini", RegisterIni);

}  // namespace cli
}  // namespace ktvu
