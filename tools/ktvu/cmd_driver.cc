// ktvu driver: the driver program that runs a script on a platform, and its arguments.
#include <strings.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace ktvu {
namespace cli {
namespace {

// The platform names the descriptors use in their keys, by code.
constexpr const char* kPlatforms[] = {
    "Unknown",  "SunOS",   "HP-UX",  "AIX",     "Linux",     "IRIX",         "OSF1",
    "UnixWare", "FreeBSD", "NetBSD", "OpenBSD", "Darwin",    "zOS",          "Tru64",
    "SCO",      "QNX",     "Unix",   "Windows", "Windows64", "WindowsARM64", "WindowsContainer"};
constexpr int kPlatformCount = sizeof kPlatforms / sizeof kPlatforms[0];

struct DriverArgs {
  std::string script;
  std::string platform = "Linux";
};

// A platform code, or a name of the table in any case.
int ParsePlatform(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
      text.size() < 10) {
    return std::atoi(text.c_str());
  }
  for (int code = 0; code < kPlatformCount; ++code) {
    if (strcasecmp(text.c_str(), kPlatforms[code]) == 0) return code;
  }
  throw UsageError("unknown platform: " + text);
}

const char* PlatformName(int code) {
  return code >= 0 && code < kPlatformCount ? kPlatforms[code] : "Unknown";
}

void RunDriver(const Context& ctx, const DriverArgs& args) {
  std::string usr = ResolveScript(args.script);
  int platform = ParsePlatform(args.platform);
  Session session(ctx);
  std::string type = ScriptType(usr);
  // The library never writes more than KTVU_DRIVER_BUFFER_SIZE bytes into either buffer.
  char name[KTVU_DRIVER_BUFFER_SIZE] = {};
  char arguments[KTVU_DRIVER_BUFFER_SIZE] = {};
  Check(ktvu_get_driver_name(usr.c_str(), platform, name), "ktvu_get_driver_name");
  Check(ktvu_get_driver_args_from_type(type.c_str(), platform, arguments),
        "ktvu_get_driver_args_from_type");
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("platform", "platform", PlatformName(platform));
  report.Add("platform_code", "platform code", platform);
  report.Add("driver", "driver", name);
  report.Add("arguments", "arguments", arguments);
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterDriver(CLI::App& app, Context& ctx) {
  static DriverArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "driver", "Show the driver that runs a script on a platform", args.script);
  sub->add_option("--platform", args.platform,
                  "Platform name (Linux, Windows, ...) or code (default: Linux)");
  sub->callback([&ctx] { RunDriver(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("driver", RegisterDriver);

}  // namespace cli
}  // namespace ktvu
