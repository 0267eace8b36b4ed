// ktvu driver: the driver program that runs a script on a platform, and its arguments.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_type.h"

namespace ktvu {
namespace cli {
namespace {

// The platforms by code (KTVU_PLATFORM_*), as the answer names them.
constexpr const char* kPlatforms[] = {
    "unknown",  "sunos",   "hp_ux",  "aix",     "linux",     "irix",          "osf1",
    "unixware", "freebsd", "netbsd", "openbsd", "darwin",    "zos",           "tru64",
    "sco",      "qnx",     "unix",   "windows", "windows64", "windows_arm64", "windows_container"};
constexpr int kPlatformCount = sizeof kPlatforms / sizeof kPlatforms[0];

struct DriverArgs {
  std::string script;
  std::string platform = "linux";
};

// A name compared without case, '-' and '_': "HP-UX", "hp_ux" and "HPUX" are one.
std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name) {
    if (c != '-' && c != '_')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// A platform code, or a name of the table. A name the table lacks is a wrong command
// line; a number outside the table is a platform the library does not know (exit 1).
int ParsePlatform(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    int code = text.size() < 10 ? std::stoi(text) : -1;
    if (code < 0 || code >= kPlatformCount) {
      throw Failure(kExitFailure, "unknown_platform",
                    "platform code " + text + " is not a known platform (0 to " +
                        std::to_string(kPlatformCount - 1) + ")");
    }
    return code;
  }
  for (int code = 0; code < kPlatformCount; ++code) {
    if (Folded(text) == Folded(kPlatforms[code])) return code;
  }
  throw UsageError("unknown platform: " + text + " (--platform); e.g. linux, windows, 4");
}

void RunDriver(Context& ctx, const DriverArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  int platform = ParsePlatform(args.platform);
  Session session(ctx);
  std::string type = ScriptType(usr);
  // The library never writes more than KTVU_DRIVER_BUFFER_SIZE bytes into either buffer.
  char name[KTVU_DRIVER_BUFFER_SIZE] = {};
  char arguments[KTVU_DRIVER_BUFFER_SIZE] = {};
  Check(ktvu_get_driver_name(usr.c_str(), platform, name));
  Check(ktvu_get_driver_args_from_type(type.c_str(), platform, arguments));
  std::vector<std::string> argv = SplitArguments(arguments);
  Report report;
  report.Add("script", "script", usr);
  report.Add("type", "type", type);
  report.Add("platform", "platform", kPlatforms[platform]);
  report.Add("platform_code", "platform code", platform);
  report.Add("driver", "driver", StringOrNull(name));
  report.Add("arguments", "arguments", argv, {argv.empty() ? "-" : arguments});
  session.End();
  report.Print(ctx, std::cout);
}

void RegisterDriver(Command& cmd, Context& ctx) {
  static DriverArgs args;
  cmd.summary = "Show the driver that runs a script on a platform";
  cmd.Script(&args.script);
  Option& platform = cmd.Value("--platform", "NAME", &args.platform,
                               "Platform name (linux, windows, ...) or code (default: linux)");
  platform.completion = Completion::kChoices;
  platform.choices.assign(kPlatforms + 1, kPlatforms + kPlatformCount);
  cmd.AddExample("driver examples/scripts/web_basic --platform windows",
                 "the driver program and its arguments on Windows");
  cmd.run = [&ctx] { RunDriver(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("driver", RegisterDriver);

}  // namespace cli
}  // namespace ktvu
