// ktvu testinfo: a script's iteration count and every parameter that takes its values
// from a data file, with the file's line count and the parameter's row policy.
#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

struct TestInfoArgs {
  std::string script;
  std::string settings;  // a settings file, or the settings text itself
  std::string data_dir;
  bool skip_validate = false;
};

// One value of a script file through the library's cache, whole. The read's result:
// greater than 0 when the key is present, 0 when absent.
int ScriptValue(const std::string& path, const char* section, const char* key,
                const char* default_value, std::string* value) {
  for (unsigned size = 512;; size *= 2) {
    std::string buffer(size, '\0');
    int rc = ktvu_get_usr_param(path.c_str(), section, key, default_value, buffer.data(), size);
    if (rc == static_cast<int>(size)) continue;  // maybe cut
    *value = rc < 0 ? "" : buffer.c_str();
    return rc;
  }
}

// The settings the library is given: --settings as a file when it names one (made
// absolute, since the library reads anything else as settings text), else as text;
// without it the script's DefaultCfg.
struct Settings {
  std::string argument;  // what ktvu_get_test_info receives
  bool is_text = false;
};

Settings ChooseSettings(const std::string& usr, const std::string& option) {
  std::error_code ec;
  if (!option.empty()) {
    if (fs::is_regular_file(option, ec)) {
      return {fs::absolute(option).lexically_normal().string(), false};
    }
    return {option, true};
  }
  std::string cfg;
  if (ScriptValue(usr, "General", "DefaultCfg", "", &cfg) < 2) {
    throw UsageError("the script names no DefaultCfg; give --settings");
  }
  fs::path path(cfg);
  if (path.is_relative()) path = fs::path(usr).parent_path() / path;
  return {path.lexically_normal().string(), false};
}

// The iteration count the library uses: the run logic's when the settings name one,
// else the settings' own; 0 when there is none. Text settings are read from a
// temporary file of their own, like the library does.
int Iterations(const Settings& settings) {
  std::string cfg = settings.argument;
  std::string temporary;
  if (settings.is_text) {
    std::string pattern = (fs::temp_directory_path() / "ktvu-settings-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) return 0;
    close(fd);
    std::ofstream(pattern, std::ios::binary) << settings.argument;
    cfg = temporary = pattern;
  }
  std::string value;
  int iterations = 0;
  if (ScriptValue(cfg, "General", "DefaultRunLogic", "", &value) > 0) {
    std::string usp = (fs::path(cfg).parent_path() / value).string();
    if (ScriptValue(usp, "RunLogicRunRoot", "RunLogicNumOfIterations", "None", &value) > 0) {
      iterations = atoi(value.c_str());
    }
  } else if (ScriptValue(cfg, "Iterations", "NumOfIterations", "None", &value) > 0) {
    iterations = atoi(value.c_str());
  }
  if (!temporary.empty()) {
    ktvu_clear_cashed_file(temporary.c_str());
    std::error_code ec;
    fs::remove(temporary, ec);
  }
  return std::max(iterations, 0);
}

const char* LocationName(const ParamDataFile& file) {
  switch (file.location) {
    case 0:
      return "Local";
    case 1:
      return "Global";
    default:
      return "Directory";
  }
}

const char* SelectionName(int select_next_row) {
  switch (select_next_row) {
    case 0:
      return "Random";
    case 1:
      return "Sequential";
    case 2:
      return "Unique";
    default:
      return "Other";
  }
}

// The update method as the entry tells it: how many values the parameter takes.
std::string UpdateMethod(int value_count, int iterations) {
  if (value_count == 0) return "Other";
  if (value_count == 1 && iterations == 1) return "EachIteration/Once";
  if (value_count == 1) return "Once";
  return "EachIteration";
}

struct Row {
  std::string name, location, data_file, update, selection;
  int line_count, start_row, values, value_for_each_vuser;
};

std::vector<Row> Rows(const TestInfo* info, int iterations) {
  std::vector<Row> rows;
  if (info == nullptr || info->head == nullptr) return rows;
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

void PrintTable(const std::vector<Row>& rows, std::ostream& out) {
  std::vector<std::vector<std::string>> cells = {
      {"NAME", "LOCATION", "DATA FILE", "LINES", "START ROW", "UPDATE", "ROW SELECTION"}};
  for (const Row& row : rows) {
    cells.push_back({row.name, row.location, row.data_file.empty() ? "-" : row.data_file,
                     std::to_string(row.line_count), std::to_string(row.start_row), row.update,
                     row.selection});
  }
  std::vector<size_t> width(cells[0].size(), 0);
  for (const auto& line : cells) {
    for (size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
  }
  for (const auto& line : cells) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(width[i] - line[i].size() + 2, ' ');
    }
    out << text << '\n';
  }
}

void RunTestInfo(const Context& ctx, const TestInfoArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  if (!args.data_dir.empty()) {
    std::string dir = fs::absolute(args.data_dir).lexically_normal().string();
    Check(ktvu_set_global_data_dir(dir.c_str()), "ktvu_set_global_data_dir");
  }
  if (args.skip_validate) ktvu_set_skip_validate_of_file(1);
  Settings settings = ChooseSettings(usr, args.settings);

  TestInfo* info = nullptr;
  int rc = ktvu_get_test_info(usr.c_str(), settings.argument.c_str(), &info);
  // Data files that could not be counted still leave a complete answer.
  bool complete = rc == 0 || rc == KTVU_E_ALL_DATA_FILES || rc == KTVU_E_SOME_DATA_FILES;
  int iterations = complete ? Iterations(settings) : 0;
  std::vector<Row> rows;
  if (complete) rows = Rows(info, iterations);
  ktvu_free_test_info(info);
  if (!complete) Check(rc, "ktvu_get_test_info");
  std::string warning = rc == 0 ? "" : LibraryError(rc, "ktvu_get_test_info").what();
  session.End();

  if (ctx.json) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const Row& row : rows) {
      params.push_back({{"name", row.name},
                        {"location", row.location},
                        {"data_file", row.data_file},
                        {"line_count", row.line_count},
                        {"start_row", row.start_row},
                        {"update_method", row.update},
                        {"values", row.values},
                        {"row_selection", row.selection},
                        {"value_for_each_vuser", row.value_for_each_vuser}});
    }
    nlohmann::ordered_json answer = {{"script", usr},
                                     {"settings", settings.is_text ? "(text)" : settings.argument},
                                     {"iterations", iterations},
                                     {"parameters", params}};
    if (rc != 0) answer["error"] = {{"code", rc}, {"message", warning}};
    std::cout << answer.dump(2) << '\n';
  } else {
    Report report;
    report.Add("script", "script", usr);
    report.Add("settings", "settings", settings.is_text ? "(text)" : settings.argument);
    report.Add("iterations", "iterations", iterations);
    report.Print(ctx, std::cout);
    if (!rows.empty()) {
      std::cout << '\n';
      PrintTable(rows, std::cout);
    }
  }
  // The rows are shown, but the failure to count some data files is not hidden.
  if (rc != 0) throw Failure(kExitLibrary, warning);
}

void RegisterTestInfo(CLI::App& app, Context& ctx) {
  static TestInfoArgs args;
  CLI::App* sub = app.add_subcommand(
      "testinfo", "Show a script's iterations and the data files of its parameters");
  sub->add_option("SCRIPT", args.script, "A script directory or its .usr file")->required();
  sub->add_option("--settings", args.settings,
                  "Run-time settings: a file, or the settings text itself (default: the "
                  "script's DefaultCfg)");
  sub->add_option("--data-dir", args.data_dir,
                  "Global data directory (default: [Misc] DataDir of the profile)");
  sub->add_flag("--skip-validate", args.skip_validate,
                "List data files that do not exist instead of failing");
  AddCommonOptions(*sub, ctx);
  sub->callback([&ctx] { RunTestInfo(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("testinfo", RegisterTestInfo);

}  // namespace cli
}  // namespace ktvu
