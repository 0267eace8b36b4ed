// ktvu testinfo: a script's iteration count and every parameter that takes its values
// from a data file, with the file's line count and the parameter's row policy.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/script_listing.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// Holds the parsed command line; RegisterTestInfo keeps a single static instance, so the pointers
// it hands to the command stay valid when RunTestInfo reads them later.
struct TestInfoArgs {
  std::string script;
  SettingsOptions settings;
};

// The iteration count the library uses: the run logic's when the settings name one,
// else the settings' own; 0 when there is none. Text settings are read from a
// temporary file of their own, like the library does.
int Iterations(const ScriptSettings& settings) {
  // File settings already give a path here; text settings replace it below with the path of a
  // temporary copy.
  std::string cfg = settings.argument;
  std::string temporary;
  if (settings.is_text()) {
    std::string pattern = (fs::temp_directory_path() / "ktvu-settings-XXXXXX").string();
    // mkstemp fills in the XXXXXX of the buffer itself, hence the writable data(); if no file can
    // be made, the count is simply 0.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return 0;
    close(fd);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before it is read.
    std::ofstream(pattern, std::ios::binary) << settings.argument;
    cfg = temporary = pattern;
  }
  std::string value;
  int iterations = 0;
  // A run logic named by the settings is taken from the settings file's folder, e.g. /s/a.cfg
  // naming r.usp reads /s/r.usp.
  if (ReadScriptValue(cfg, "General", "DefaultRunLogic", "", &value) > 0) {
    std::string usp = (fs::path(cfg).parent_path() / value).string();
    // Because of the else, a run logic without RunLogicNumOfIterations leaves 0; the settings'
    // NumOfIterations is then not consulted.
    if (ReadScriptValue(usp, "RunLogicRunRoot", "RunLogicNumOfIterations", "None", &value) > 0) {
      iterations = atoi(value.c_str());
    }
  } else if (ReadScriptValue(cfg, "Iterations", "NumOfIterations", "None", &value) > 0) {
    iterations = atoi(value.c_str());
  }
  if (!temporary.empty()) {
    // The temporary is cleared from the library by its path before the file is removed; a failed
    // removal is ignored.
    ktvu_clear_cashed_file(temporary.c_str());
    std::error_code ec;
    fs::remove(temporary, ec);
  }
  // atoi gives 0 for text that is not a number and can give a negative value, e.g. "-3", which is
  // raised to 0 here.
  return std::max(iterations, 0);
}

// Maps the library's location constant; any value other than the two known ones is shown as
// "directory".
const char* LocationName(const ParamDataFile& file) {
  switch (file.location) {
    case KTVU_LOCATION_SCRIPT_DIR:
      return "local";
    case KTVU_LOCATION_GLOBAL_DIR:
      return "global";
    default:
      return "directory";
  }
}

// Unknown selection constants are shown as "other" rather than failing.
const char* SelectionName(int select_next_row) {
  switch (select_next_row) {
    case KTVU_SELECT_RANDOM:
      return "random";
    case KTVU_SELECT_SEQUENTIAL:
      return "sequential";
    case KTVU_SELECT_UNIQUE:
      return "unique";
    default:
      return "other";
  }
}

// The update method as the entry tells it: how many values the parameter takes.
std::string UpdateMethod(int value_count, int iterations) {
  // Traced: value_count 0 gives other, 1 with one iteration gives each_iteration_or_once, 1
  // otherwise gives once, and 3 gives each_iteration.
  if (value_count == 0) return "other";
  if (value_count == 1 && iterations == 1) return "each_iteration_or_once";
  if (value_count == 1) return "once";
  return "each_iteration";
}

struct Row {
  std::string name, location, data_file, update, selection;
  int line_count, start_row, values, value_for_each_vuser;
};

std::vector<Row> Rows(const TestInfo* info, int iterations) {
  std::vector<Row> rows;
  if (info == nullptr || info->head == nullptr) return rows;
  // The walk starts at head->next, so the head node itself is never read as an entry.
  for (const LinkedListNode* node = info->head->next; node != nullptr; node = node->next) {
    const auto* entry = static_cast<const ParamEntry*>(node->item);
    const ParamDataFile& file = *entry->data_file;
    rows.push_back({file.name, LocationName(file), file.path,
                    UpdateMethod(entry->value_count, iterations),
                    SelectionName(entry->select_next_row), entry->line_count, entry->start_row,
                    entry->value_count, entry->value_for_each_vuser});
  }
  return rows;
}

void RunTestInfo(Context& ctx, const TestInfoArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  ScriptSettings settings = ApplySettingsOptions(usr, args.settings);

  TestInfo* info = nullptr;
  int rc = ktvu_get_test_info(usr.c_str(), settings.argument.c_str(), &info);
  // Data files that could not be counted still leave a complete answer.
  bool complete = rc == 0 || rc == KTVU_E_ALL_DATA_FILES || rc == KTVU_E_SOME_DATA_FILES;
  // Iterations are read only when the test info is usable; otherwise 0 goes to the listing.
  int iterations = complete ? Iterations(settings) : 0;
  std::vector<Row> rows;
  if (complete) rows = Rows(info, iterations);
  // The test info is freed before Check can throw, so the failing path releases it too.
  ktvu_free_test_info(info);
  if (!complete) Check(rc);
  Listing listing;
  // At this point rc is 0 or one of the two data-file codes, which the listing keeps for
  // PrintListing.
  listing.failed = rc;
  // The session can end before printing because every row has already been copied out of the test
  // info.
  session.End();

  listing.summary.Add("script", "script", usr);
  listing.summary.Add("settings", "settings", settings.Entry(), {settings.Shown()});
  // An iteration count of 0 is shown as null.
  listing.summary.Add("iterations", "iterations", iterations > 0 ? Json(iterations) : Json());
  listing.rows_key = "parameters";
  listing.table = {
      {"NAME", "LOCATION", "DATA FILE", "LINES", "START ROW", "UPDATE", "ROW SELECTION"}};
  for (const Row& row : rows) {
    // A data file that could not be counted has no line count (the library's -1).
    Json lines = row.line_count >= 0 ? Json(row.line_count) : Json();
    listing.rows.push_back(
        {{"name", row.name},
         {"location", row.location},
         {"data_file", StringOrNull(row.data_file)},
         {"data_file_exists", !row.data_file.empty() && Exists(row.data_file)},
         {"line_count", lines},
         {"start_row", row.start_row},
         {"update_method", row.update},
         {"values", row.values},
         {"row_selection", row.selection},
         {"value_for_each_vuser",
          row.value_for_each_vuser >= 0 ? Json(row.value_for_each_vuser) : Json()}});
    listing.table.push_back({row.name, row.location, row.data_file.empty() ? "-" : row.data_file,
                             row.line_count >= 0 ? std::to_string(row.line_count) : "-",
                             std::to_string(row.start_row), row.update, row.selection});
  }
  // skip_validate goes to PrintListing, where the option text says that data files which cannot be
  // counted are listed and the command succeeds.
  PrintListing(ctx, listing, args.settings.skip_validate, std::cout);
}

void RegisterTestInfo(Command& cmd, Context& ctx) {
  static TestInfoArgs args;
  cmd.summary = "Show a script's iterations and the data files of its parameters";
  cmd.Script(&args.script);
  AddSettingsOptions(cmd, args.settings,
                     "Do not check data files: list those that cannot be counted, and succeed");
  cmd.AddExample(
      "testinfo examples/scripts/sap_basic --settings-text "
      "$'[Iterations]\\nNumOfIterations=3'",
      "the parameters as three iterations would read them");
  cmd.run = [&ctx] { RunTestInfo(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("testinfo", RegisterTestInfo);

}  // namespace cli
}  // namespace ktvu
