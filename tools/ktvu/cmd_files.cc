// ktvu files: every file that belongs to a script, inside its directory (the local
// list) and outside it (the global list), one row per file with its kind in words.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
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

struct FilesArgs {
  std::string script;
  std::string settings;  // a settings file, or the settings text itself
  std::string data_dir;
  bool local = false;
  bool global = false;
  bool include_missing_dirs = false;
  bool skip_validate = false;
};

// A read of the library that may be cut: a value at the buffer's size, a key list at
// the size less 2. Repeated with a doubled buffer until it fits.
std::string ReadWhole(const std::string& path, const char* section, const char* key) {
  for (unsigned size = 1024;; size *= 2) {
    std::string buffer(size, '\0');
    int rc = ktvu_get_usr_param(path.c_str(), section, key, "", buffer.data(), size);
    int cut = key == nullptr ? static_cast<int>(size) - 2 : static_cast<int>(size);
    if (rc == cut) continue;
    if (rc < 0) return std::string();
    if (key != nullptr) return buffer.c_str();
    return buffer;  // the list with its terminators
  }
}

// The names of a key list.
std::vector<std::string> KeyNames(const std::string& list) {
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size() && list[at] != '\0';) {
    names.emplace_back(list.c_str() + at);
    at += names.back().size() + 1;
  }
  return names;
}

// A path as the library lists it: both separators read, "." and ".." resolved.
std::string Canonical(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path).lexically_normal().string();
}

// The settings the library is given: --settings as a file when it names one (made
// absolute, since the library reads anything else as settings text), else as text;
// without it the script's DefaultCfg.
struct Settings {
  std::string argument;
  bool is_text = false;
};

Settings ChooseSettings(const std::string& usr, const std::string& option) {
  std::error_code ec;
  if (!option.empty()) {
    if (fs::is_regular_file(option, ec)) return {Canonical(fs::absolute(option).string()), false};
    return {option, true};
  }
  std::string cfg = ReadWhole(usr, "General", "DefaultCfg");
  if (cfg.empty()) throw UsageError("the script names no DefaultCfg; give --settings");
  fs::path path(cfg);
  if (path.is_relative()) path = fs::path(usr).parent_path() / path;
  return {Canonical(path.string()), false};
}

// What KTVU_FILE_EXTRA stands for in this script: the extra files it names, and the AED file
// its settings name; anything else of that kind comes from a protocol's descriptor.
struct SharedKind {
  std::vector<std::string> extra_files;
  std::string aed_file;
};

SharedKind ReadSharedKind(const std::string& usr, const Settings& settings) {
  SharedKind shared;
  std::string dir = fs::path(usr).parent_path().string();
  for (const char* section : {"ExtraFiles", "ManuallyExtraFiles"}) {
    for (const std::string& key : KeyNames(ReadWhole(usr, section, nullptr))) {
      shared.extra_files.push_back(Canonical(dir + "/" + key));
    }
  }
  if (!settings.is_text) {
    std::string name(1040, '\0');
    if (ktvu_get_aed_file(settings.argument.c_str(), name.data(), 1040) > 1) {
      shared.aed_file =
          Canonical((fs::path(settings.argument).parent_path() / name.c_str()).string());
    }
  }
  return shared;
}

std::string KindName(int kind, const std::string& path, const SharedKind& shared) {
  switch (kind) {
    case KTVU_FILE_LOCAL_DATA:
    case KTVU_FILE_GLOBAL_DATA:
    case KTVU_FILE_DIR_DATA:
      return "data file";
    case KTVU_FILE_DESCRIPTOR:
      return "descriptor";
    case KTVU_FILE_SETTINGS:
      return "settings";
    case KTVU_FILE_ACTION_SOURCE:
      return "action source";
    case KTVU_FILE_EXTRA:
      if (std::find(shared.extra_files.begin(), shared.extra_files.end(), path) !=
          shared.extra_files.end()) {
        return "extra file";
      }
      if (path == shared.aed_file) return "AED file";
      return "protocol file or directory";
    case KTVU_FILE_PARAM:
    case KTVU_FILE_GLOBAL_PARAM:
    case KTVU_FILE_GLOBAL_PARAM_ABS:
      return "parameter file";
    case KTVU_FILE_RUN_LOGIC:
      return "run logic";
    case KTVU_FILE_COMPONENT:
    case KTVU_FILE_GLOBAL_COMPONENT:
    case KTVU_FILE_GLOBAL_COMPONENT_ABS:
      return "component";
    default:
      return "kind " + std::to_string(kind);
  }
}

struct Row {
  std::string list, kind, path;
  int code;
};

// Runs one listing; its rows are added when the library gave a list, also with a
// failure. Returns the library's code.
int List(const char* which, int rc, FileNameList* list, const SharedKind& shared,
         std::vector<Row>* rows) {
  if (list != nullptr && list->head != nullptr) {
    for (const LinkedListNode* node = list->head->next; node != nullptr; node = node->next) {
      const auto* entry = static_cast<const FileNameEntry*>(node->item);
      rows->push_back(
          {which, KindName(entry->kind, entry->path, shared), entry->path, entry->kind});
    }
  }
  ktvu_free_filename_list(list);
  return rc;
}

void PrintTable(const std::vector<Row>& rows, std::ostream& out) {
  std::vector<std::vector<std::string>> cells = {{"LIST", "KIND", "CODE", "PATH"}};
  for (const Row& row : rows)
    cells.push_back({row.list, row.kind, std::to_string(row.code), row.path});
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

void RunFiles(const Context& ctx, const FilesArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  if (!args.data_dir.empty()) {
    std::string dir = Canonical(fs::absolute(args.data_dir).string());
    Check(ktvu_set_global_data_dir(dir.c_str()), "ktvu_set_global_data_dir");
  }
  if (args.skip_validate) ktvu_set_skip_validate_of_file(1);
  Settings settings = ChooseSettings(usr, args.settings);
  SharedKind shared = ReadSharedKind(usr, settings);
  const bool both = args.local == args.global;

  std::vector<Row> rows;
  // The first failure is reported; a listing that failed with a list still shows it.
  int failed = 0;
  std::string failed_call;
  auto note = [&](int rc, const char* call) {
    if (rc < 0 && failed == 0) {
      failed = rc;
      failed_call = call;
    }
  };
  if (both || args.local) {
    FileNameList* list = nullptr;
    int rc = ktvu_get_local_files(usr.c_str(), settings.argument.c_str(), &list,
                                  args.include_missing_dirs ? 1 : 0);
    note(List("local", rc, list, shared, &rows), "ktvu_get_local_files");
  }
  if (both || args.global) {
    FileNameList* list = nullptr;
    int rc = ktvu_get_global_files(usr.c_str(), settings.argument.c_str(), &list);
    note(List("global", rc, list, shared, &rows), "ktvu_get_global_files");
  }
  std::string warning = failed == 0 ? "" : LibraryError(failed, failed_call).what();
  session.End();
  if (rows.empty() && failed != 0) throw Failure(kExitLibrary, warning);

  if (ctx.json) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const Row& row : rows) {
      files.push_back(
          {{"list", row.list}, {"kind", row.kind}, {"code", row.code}, {"path", row.path}});
    }
    nlohmann::ordered_json answer = {{"script", usr},
                                     {"settings", settings.is_text ? "(text)" : settings.argument},
                                     {"files", files}};
    if (failed != 0) answer["error"] = {{"code", failed}, {"message", warning}};
    std::cout << answer.dump(2) << '\n';
  } else {
    Report report;
    report.Add("script", "script", usr);
    report.Add("settings", "settings", settings.is_text ? "(text)" : settings.argument);
    report.Add("files", "files", static_cast<int>(rows.size()));
    report.Print(ctx, std::cout);
    if (!rows.empty()) {
      std::cout << '\n';
      PrintTable(rows, std::cout);
    }
  }
  // The files are shown, but a list that is not the whole answer is not hidden.
  if (failed != 0) throw Failure(kExitLibrary, warning);
}

void RegisterFiles(CLI::App& app, Context& ctx) {
  static FilesArgs args;
  CLI::App* sub = app.add_subcommand(
      "files", "List the files that belong to a script, inside its directory and outside it");
  sub->add_option("SCRIPT", args.script, "A script directory or its .usr file")->required();
  sub->add_flag("--local", args.local, "Only the files in (or relative to) the script directory");
  sub->add_flag("--global", args.global, "Only the files outside the script directory");
  sub->add_option("--settings", args.settings,
                  "Run-time settings: a file, or the settings text itself (default: the "
                  "script's DefaultCfg)");
  sub->add_flag("--include-missing-dirs", args.include_missing_dirs,
                "List the protocols' folders also when the script has none of that name");
  sub->add_option("--data-dir", args.data_dir,
                  "Global data directory (default: [Misc] DataDir of the profile)");
  sub->add_flag("--skip-validate", args.skip_validate,
                "Do not check files: missing data files and unmatched patterns are listed, "
                "and one wildcard stands for the action sources");
  AddCommonOptions(*sub, ctx);
  sub->callback([&ctx] { RunFiles(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("files", RegisterFiles);

}  // namespace cli
}  // namespace ktvu
