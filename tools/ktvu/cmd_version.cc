// ktvu version: the versions of the tool, of the library it runs with and of the JSON
// documents it writes.
#include <iostream>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/version.h"

namespace ktvu {
namespace cli {
namespace {

void RunVersion(const Context& ctx) {
  Report report;
  report.Add("tool", "ktvu", KTVU_VERSION_STRING);
  // The library that was loaded, which may differ from the header the tool saw.
  report.Add("library", "kt_pellam", ktvu_version());
  report.Add("json_schema", "JSON schema", kJsonSchema);
  report.Print(ctx, std::cout);
}

void RegisterVersion(Command& cmd, Context& ctx) {
  cmd.summary = "Show the versions of ktvu, the library and the JSON documents";
  cmd.takes_install = false;
  cmd.AddExample("version --json", "the versions for a script to compare");
  cmd.run = [&ctx] { RunVersion(ctx); };
}

}  // namespace

std::string VersionLine() {
  return std::string("ktvu ") + KTVU_VERSION_STRING + " (kt_pellam " + ktvu_version() +
         ", JSON schema " + std::to_string(kJsonSchema) + ")";
}

KTVU_SUBCOMMAND("version", RegisterVersion);

}  // namespace cli
}  // namespace ktvu
