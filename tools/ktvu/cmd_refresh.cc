// ktvu refresh: tells whether a script's run logic names actions the script no longer
// has, and brings it in line: missing actions are appended; a stale run logic is
// replaced by the script's default one only when the user says --yes.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace ktvu {
namespace cli {
namespace {

namespace fs = std::filesystem;

struct RefreshArgs {
  std::string script;
  std::string usp;  // empty: the script's own run logic
  bool check = false;
  bool yes = false;
};

// Answers the library's question with what the command line said in advance.
int Answer(void* user_data, const char* /*text*/, const char* /*caption*/, unsigned style) {
  const bool agree = *static_cast<const bool*>(user_data);
  if ((style & 0xFu) != KTVU_MB_YESNO) return KTVU_IDOK;
  return agree ? KTVU_IDYES : KTVU_IDNO;
}

// The script's run logic: its DefaultRunLogic in the script's folder.
std::string DefaultRunLogic(const std::string& usr) {
  char name[1024] = {};
  int rc = Check(ktvu_get_default_usp(usr.c_str(), name, sizeof name), "ktvu_get_default_usp");
  if (rc < 2) throw UsageError("the script names no run logic; give one with --usp");
  return (fs::path(usr).parent_path() / name).lexically_normal().string();
}

// The run logic's action names, as the file lists them now.
std::vector<std::string> ProfileActions(const std::string& usp) {
  std::string value = ReadIniValue(usp, "Profile Actions", "Profile Actions name", "");
  std::vector<std::string> names;
  for (size_t start = 0; start <= value.size() && !value.empty();) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    names.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

void RunRefresh(const Context& ctx, const RefreshArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  std::string usp = args.usp.empty() ? DefaultRunLogic(usr) : AbsolutePath(args.usp);
  Report report;
  report.Add("script", "script", usr);
  report.Add("run_logic", "run logic", usp);
  bool stale = Check(ktvu_is_need_refresh_runlogic(usp.c_str(), usr.c_str()),
                     "ktvu_is_need_refresh_runlogic") == 1;
  report.Add("stale", "stale", stale);
  if (args.check) {
    session.End();
    report.Print(ctx, std::cout);
    return;
  }

  std::vector<std::string> before = ProfileActions(usp);
  bool agree = args.yes;
  ktvu_set_message_handler(Answer, &agree);
  int rc = ktvu_refresh_runlogic(usp.c_str(), nullptr, usr.c_str(), 1);
  ktvu_set_message_handler(nullptr, nullptr);
  if (rc != KTVU_E_USER_DECLINED) Check(rc, "ktvu_refresh_runlogic");
  std::vector<std::string> after = ProfileActions(usp);
  session.End();

  std::string outcome;
  if (rc == 1) {
    outcome = "replaced by the script's default run logic";
  } else if (rc == KTVU_E_USER_DECLINED) {
    outcome = "stale run logic kept; run again with --yes to replace it";
  } else if (after != before) {
    outcome = "actions appended";
  } else {
    outcome = "up to date";
  }
  report.Add("outcome", "outcome", outcome);
  report.Add("replaced", "replaced", rc == 1);
  report.Add("actions", "actions", after);
  report.Print(ctx, std::cout);
}

void RegisterRefresh(CLI::App& app, Context& ctx) {
  static RefreshArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "refresh", "Bring a script's run logic in line with the script's actions", args.script);
  sub->add_option("--usp", args.usp, "The run logic (default: the script's DefaultRunLogic)");
  sub->add_flag("--check", args.check, "Only tell whether the run logic is stale");
  sub->add_flag("--yes", args.yes,
                "Replace a stale run logic by the script's default one without asking");
  sub->callback([&ctx] { RunRefresh(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("refresh", RegisterRefresh);

}  // namespace cli
}  // namespace ktvu
