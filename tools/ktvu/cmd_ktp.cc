// ktvu ktp: one value of the protocol descriptors of a type, combined over the
// protocols of a "Multi+a+b" type.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

struct KtpArgs {
  std::string type;
  std::string section;
  std::string key;
  bool as_int = false;
  bool min = false;
  bool max = false;
  ktp_multi_logic relation = KTP_MULTI_ALL;
  std::string default_value;
  bool default_given = false;
};

const char* RelationName(ktp_multi_logic relation) {
  switch (relation) {
    case KTP_MULTI_ALL:
      return "all";
    case KTP_MULTI_ANY:
      return "any";
    case KTP_MULTI_FIRST:
      return "first";
  }
  return "all";
}

std::string GetString(const KtpArgs& args, const char* default_value) {
  for (unsigned size = 1024;; size *= 2) {
    std::string value(size, '\0');
    int rc = ktvu_ktp_get_string(args.type.c_str(), args.section.c_str(), args.key.c_str(),
                                 args.relation, default_value, value.data(), size);
    // -81011 here only means the buffer was too small for the value.
    if (rc == KTVU_E_NO_MEMORY) continue;
    Check(rc, "ktvu_ktp_get_string");
    return value.c_str();
  }
}

void RunKtp(const Context& ctx, const KtpArgs& args) {
  bool numeric = args.as_int || args.min || args.max;
  std::string default_value = args.default_given ? args.default_value : (numeric ? "0" : "");
  Session session(ctx);
  Report report;
  report.Add("type", "type", args.type);
  report.Add("section", "section", args.section);
  report.Add("key", "key", args.key);
  if (args.min || args.max) {
    int value = 0;
    Check(ktvu_ktp_get_min_max_int(args.type.c_str(), args.section.c_str(), args.key.c_str(),
                                   default_value.c_str(), args.max ? 1 : 0, &value),
          "ktvu_ktp_get_min_max_int");
    report.Add("extreme", "extreme", args.max ? "max" : "min");
    report.Add("value", "value", value);
  } else if (args.as_int) {
    int value = 0;
    Check(ktvu_ktp_get_int(args.type.c_str(), args.section.c_str(), args.key.c_str(), args.relation,
                           default_value.c_str(), &value),
          "ktvu_ktp_get_int");
    report.Add("relation", "relation", RelationName(args.relation));
    report.Add("value", "value", value);
  } else {
    report.Add("relation", "relation", RelationName(args.relation));
    report.Add("value", "value", GetString(args, default_value.c_str()));
  }
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterKtp(CLI::App& app, Context& ctx) {
  static KtpArgs args;
  CLI::App* sub = app.add_subcommand(
      "ktp", "Show a protocol descriptor value of a type (\"Multi+a+b\" combines a and b)");
  sub->add_option("TYPE", args.type, "A protocol name, or Multi+a+b")->required();
  sub->add_option("SECTION", args.section, "Descriptor section, e.g. Pellam")->required();
  sub->add_option("KEY", args.key, "Descriptor key")->required();
  CLI::Option* as_int = sub->add_flag("--int", args.as_int, "Read the value as a boolean int");
  CLI::Option* min = sub->add_flag("--min", args.min, "The smallest integer over the protocols");
  CLI::Option* max = sub->add_flag("--max", args.max, "The greatest integer over the protocols");
  as_int->excludes(min)->excludes(max);
  min->excludes(max);
  const std::map<std::string, ktp_multi_logic> relations = {
      {"all", KTP_MULTI_ALL}, {"any", KTP_MULTI_ANY}, {"first", KTP_MULTI_FIRST}};
  CLI::Option* relation =
      sub->add_option("--relation", args.relation,
                      "How the protocols' values combine: all (default), any, first")
          ->transform(CLI::CheckedTransformer(relations, CLI::ignore_case));
  relation->excludes(min)->excludes(max);
  CLI::Option* default_option =
      sub->add_option("--default", args.default_value,
                      "Value of a protocol that lacks the key (default: empty, 0 with a number)");
  sub->callback([&ctx, default_option] {
    args.default_given = default_option->count() > 0;
    RunKtp(ctx, args);
  });
}

}  // namespace

KTVU_SUBCOMMAND("ktp", RegisterKtp);

}  // namespace cli
}  // namespace ktvu
