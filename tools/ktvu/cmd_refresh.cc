// ktvu refresh: tells whether a script's run logic names actions the script no longer
// has, and brings it in line: missing actions are appended; a stale run logic is
// replaced by the script's default one only when the user says --yes.
#include <filesystem>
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

// The run logic: --usp, which must exist, else the script's DefaultRunLogic in the
// script's folder, which must name a file that exists.
std::string RunLogic(const std::string& usr, const std::string& option) {
  if (!option.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(option, ec)) throw UsageError("no such file: " + option + " (--usp)");
    return AbsolutePath(option);
  }
  GrownRead name = ReadGrowing(
      1024,
      [&](char* data, int size) { return Check(ktvu_get_default_usp(usr.c_str(), data, size)); },
      [](int rc, int size, const std::string&) { return rc >= size; });
  if (name.rc < 2) {
    throw Failure(kExitFailure, "no_default_usp",
                  "the script names no run logic ([General] DefaultRunLogic); give --usp FILE");
  }
  std::string usp = (fs::path(usr).parent_path() / name.Text()).lexically_normal().string();
  if (!Exists(usp)) {
    throw Failure(kExitFailure, "run_logic_missing",
                  "the run logic the script names (DefaultRunLogic) does not exist: " + usp +
                      "; restore it or give --usp FILE");
  }
  return usp;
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

void RunRefresh(Context& ctx, const RefreshArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  std::string usp = RunLogic(usr, args.usp);
  Report report;
  report.Add("script", "script", usr);
  report.Add("run_logic", "run logic", usp);
  bool stale = Check(ktvu_is_need_refresh_runlogic(usp.c_str(), usr.c_str())) == 1;
  report.Add("stale", "stale", stale);
  if (args.check) {
    session.End();
    report.Add("outcome", "outcome", nullptr);
    report.Add("replaced", "replaced", nullptr);
    report.Add("actions", "actions", nullptr);
    if (!stale) {
      report.Print(ctx, std::cout);
      return;
    }
    Failure failure(kExitFailure, "stale_run_logic",
                    "the run logic names actions the script no longer has; run ktvu refresh "
                    "--yes to replace it with the script's default run logic");
    report.SetError(ErrorObjectOf(ctx, failure));
    report.Print(ctx, std::cout);
    throw failure.InDocument();
  }

  std::vector<std::string> before = ProfileActions(usp);
  bool agree = args.yes;
  ktvu_set_message_handler(Answer, &agree);
  int rc = ktvu_refresh_runlogic(usp.c_str(), nullptr, usr.c_str(), 1);
  ktvu_set_message_handler(nullptr, nullptr);
  if (rc != KTVU_E_USER_DECLINED) Check(rc);
  std::vector<std::string> after = ProfileActions(usp);
  session.End();

  std::string outcome;
  if (rc == 1) {
    outcome = "replaced";
  } else if (rc == KTVU_E_USER_DECLINED) {
    outcome = "kept_stale";
  } else if (after != before) {
    outcome = "actions_appended";
  } else {
    outcome = "up_to_date";
  }
  std::string shown = outcome;
  if (rc == KTVU_E_USER_DECLINED) shown += " (run again with --yes to replace it)";
  report.Add("outcome", "outcome", outcome, {shown});
  report.Add("replaced", "replaced", rc == 1);
  report.Add("actions", "actions", after);
  report.Print(ctx, std::cout);
}

void RegisterRefresh(Command& cmd, Context& ctx) {
  static RefreshArgs args;
  cmd.summary = "Bring a script's run logic in line with the script's actions";
  cmd.Script(&args.script);
  cmd.Value("--usp", "FILE", &args.usp, "The run logic (default: the script's DefaultRunLogic)")
      .completion = Completion::kFile;
  cmd.Flag("--check", &args.check, "Only tell whether the run logic is stale (exit 1 if so)");
  cmd.Flag("--yes", &args.yes,
           "Replace a stale run logic by the script's default one without asking");
  cmd.Exclusive({"--check", "--yes"});
  cmd.AddExample("refresh examples/scripts/earlier_runlogic --check",
                 "exit 1 when the run logic is stale");
  cmd.run = [&ctx] { RunRefresh(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("refresh", RegisterRefresh);

}  // namespace cli
}  // namespace ktvu
