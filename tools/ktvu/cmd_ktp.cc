// ktvu ktp: one value of the protocol descriptors of a type, combined over the
// protocols of a "Multi+a+b" type.
#include <strings.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// Filled by RegisterKtp; default_given separates an explicit empty --default from no --default at
// all.
struct KtpArgs {
  std::string type;
  std::string section;
  std::string key;
  bool as_int = false;
  bool min = false;
  bool max = false;
  std::string relation = "all";
  std::string default_value;
  bool default_given = false;
};

// Matching ignores case, so "ANY" and "any" are one. Called in RunKtp before the session opens, so
// a bad name fails before the library is used; GetString calls it again on each read.
ktp_multi_logic Relation(const std::string& name) {
  if (strcasecmp(name.c_str(), "all") == 0) return KTP_MULTI_ALL;
  if (strcasecmp(name.c_str(), "any") == 0) return KTP_MULTI_ANY;
  if (strcasecmp(name.c_str(), "first") == 0) return KTP_MULTI_FIRST;
  throw UsageError("unknown relation: " + name + " (--relation); give all, any or first");
}

// Gives the lowercase name for the report; any value other than ANY or FIRST prints as "all".
const char* RelationName(ktp_multi_logic relation) {
  switch (relation) {
    case KTP_MULTI_ANY:
      return "any";
    case KTP_MULTI_FIRST:
      return "first";
    default:
      return "all";
  }
}

// The library answers the default for a protocol it has no descriptor for, so a
// mistyped name would pass unnoticed: each protocol needs dat/protocols/<name>.ktp.
void CheckProtocols(const std::string& install, const std::string& type) {
  const std::string dir = install + "/dat/protocols";
  // Every protocol of the type is checked, and the first one without a descriptor stops the
  // command.
  for (const std::string& name : TypeProtocols(type)) {
    bool found = false;
    std::error_code ec;
    // With the error_code form, a folder that cannot be read gives an empty walk, so every
    // protocol counts as missing. File names are compared without regard to case.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (strcasecmp(entry.path().filename().c_str(), (name + ".ktp").c_str()) == 0) found = true;
    }
    if (!found) {
      throw Failure(
          kExitFailure, "unknown_protocol",
          "no protocol named '" + name + "': the installation has no " + dir + "/" + name + ".ktp");
    }
  }
}

// The buffer starts at 1024 bytes and is read again, larger, while the library answers
// KTVU_E_NO_MEMORY.
std::string GetString(const KtpArgs& args, const char* default_value) {
  // -81011 here only means the buffer was too small for the value.
  GrownRead read = ReadGrowing(
      1024,
      [&](char* data, int size) {
        return ktvu_ktp_get_string(args.type.c_str(), args.section.c_str(), args.key.c_str(),
                                   Relation(args.relation), default_value, data,
                                   static_cast<unsigned>(size));
      },
      [](int rc, int, const std::string&) { return rc == KTVU_E_NO_MEMORY; });
  // Any failure other than the too-small answer reaches Check here.
  Check(read.rc);
  return read.Text();
}

void RunKtp(Context& ctx, const KtpArgs& args) {
  ctx.subject = args.type;
  bool numeric = args.as_int || args.min || args.max;
  // Example: --max with no --default passes "0" to the library; a plain string read passes "". An
  // explicit --default, even an empty one, is passed as given.
  std::string default_value = args.default_given ? args.default_value : (numeric ? "0" : "");
  ktp_multi_logic relation = Relation(args.relation);
  Session session(ctx);
  // Runs before any value is read, because the library would quietly answer the default for an
  // unknown protocol.
  CheckProtocols(session.install_dir(), args.type);
  Report report;
  report.Add("type", "type", args.type);
  report.Add("section", "section", args.section);
  report.Add("key", "key", args.key);
  // The min and max read takes no relation (Exclusive forbids --relation with --min or --max), so
  // the report gives relation as null. The library is told 1 for the greatest and 0 for the
  // smallest.
  if (args.min || args.max) {
    int value = 0;
    Check(ktvu_ktp_get_min_max_int(args.type.c_str(), args.section.c_str(), args.key.c_str(),
                                   default_value.c_str(), args.max ? 1 : 0, &value));
    report.Add("mode", "mode", args.max ? "max" : "min");
    report.Add("relation", "relation", nullptr);
    report.Add("value", "value", value);
  } else if (args.as_int) {
    int value = 0;
    Check(ktvu_ktp_get_int(args.type.c_str(), args.section.c_str(), args.key.c_str(), relation,
                           default_value.c_str(), &value));
    report.Add("mode", "mode", "int");
    report.Add("relation", "relation", RelationName(relation));
    report.Add("value", "value", value);
  } else {
    report.Add("mode", "mode", "string");
    report.Add("relation", "relation", RelationName(relation));
    report.Add("value", "value", GetString(args, default_value.c_str()));
  }
  // The session ends after every value has been read, and the report is printed afterwards.
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterKtp(Command& cmd, Context& ctx) {
  static KtpArgs args;
  cmd.summary = "Show a protocol descriptor value of a type or of Multi+a+b";
  cmd.Positional("TYPE", &args.type, "A protocol name, or Multi+a+b");
  cmd.Positional("SECTION", &args.section, "Descriptor section, e.g. Pellam");
  cmd.Positional("KEY", &args.key, "Descriptor key");
  cmd.Flag("--int", &args.as_int, "Read the value as a boolean int");
  cmd.Flag("--min", &args.min, "The smallest integer over the protocols");
  cmd.Flag("--max", &args.max, "The greatest integer over the protocols");
  Option& relation = cmd.Value("--relation", "HOW", &args.relation,
                               "How the protocols' values combine: all (default), any, first");
  relation.completion = Completion::kChoices;
  relation.choices = {"all", "any", "first"};
  cmd.Value("--default", "VALUE", &args.default_value,
            "Value of a protocol that lacks the key (default: empty, 0 with a number)")
      .given = &args.default_given;
  // These sets allow at most one of --int, --min and --max, and keep --relation away from --min
  // and from --max.
  cmd.Exclusive({"--int", "--min", "--max"});
  cmd.Exclusive({"--relation", "--min"});
  cmd.Exclusive({"--relation", "--max"});
  cmd.AddExample("ktp Multi+VXWeb+WinSock Pellam EnableThreads --int --relation any",
                 "whether any of the two protocols uses threads");
  cmd.run = [&ctx] { RunKtp(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("ktp", RegisterKtp);

}  // namespace cli
}  // namespace ktvu
