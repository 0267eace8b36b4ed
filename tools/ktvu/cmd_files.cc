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
#include "tools/ktvu/script_listing.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

struct FilesArgs {
  std::string script;
  SettingsOptions settings;
  bool local = false;
  bool global = false;
  bool include_missing_dirs = false;
};

// The key names of a script file's section, whole: a result of the size less 2 means the
// list was cut. Empty when the library fails.
std::vector<std::string> KeyNames(const std::string& path, const char* section) {
  for (unsigned size = 1024;; size *= 2) {
    std::string buffer(size, '\0');
    int rc = ktvu_get_usr_param(path.c_str(), section, nullptr, "", buffer.data(), size);
    if (rc == static_cast<int>(size) - 2) continue;
    if (rc < 0) return {};
    return SplitList(buffer);
  }
}

// What KTVU_FILE_EXTRA stands for in this script: the extra files it names, and the AED file
// its settings name; anything else of that kind comes from a protocol's descriptor.
struct SharedKind {
  std::vector<std::string> extra_files;
  std::string aed_file;
};

SharedKind ReadSharedKind(const std::string& usr, const ScriptSettings& settings) {
  SharedKind shared;
  std::string dir = fs::path(usr).parent_path().string();
  for (const char* section : {"ExtraFiles", "ManuallyExtraFiles"}) {
    for (const std::string& key : KeyNames(usr, section)) {
      shared.extra_files.push_back(LibraryPath(dir + "/" + key));
    }
  }
  if (!settings.is_text) {
    std::string name(1040, '\0');
    if (ktvu_get_aed_file(settings.argument.c_str(), name.data(), 1040) > 1) {
      shared.aed_file =
          LibraryPath((fs::path(settings.argument).parent_path() / name.c_str()).string());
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

void RunFiles(const Context& ctx, const FilesArgs& args) {
  std::string usr = ResolveScript(args.script);
  Session session(ctx);
  ScriptSettings settings = ApplySettingsOptions(usr, args.settings);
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
  Listing listing;
  listing.failed = failed;
  if (failed != 0) listing.warning = LibraryError(failed, failed_call).what();
  session.End();
  if (rows.empty() && failed != 0) throw Failure(kExitLibrary, listing.warning);

  listing.summary.Add("script", "script", usr);
  listing.summary.Add("settings", "settings", settings.Shown());
  // The count in text; the files themselves in JSON.
  listing.summary.Add("files", "files", static_cast<int>(rows.size()));
  listing.rows_key = "files";
  listing.table = {{"LIST", "KIND", "CODE", "PATH"}};
  for (const Row& row : rows) {
    listing.rows.push_back(
        {{"list", row.list}, {"kind", row.kind}, {"code", row.code}, {"path", row.path}});
    listing.table.push_back({row.list, row.kind, std::to_string(row.code), row.path});
  }
  PrintListing(ctx, listing, std::cout);
}

void RegisterFiles(CLI::App& app, Context& ctx) {
  static FilesArgs args;
  CLI::App* sub = AddScriptSubcommand(
      app, "files", "List the files that belong to a script, inside its directory and outside it",
      args.script);
  sub->add_flag("--local", args.local, "Only the files in (or relative to) the script directory");
  sub->add_flag("--global", args.global, "Only the files outside the script directory");
  sub->add_flag("--include-missing-dirs", args.include_missing_dirs,
                "List the protocols' folders also when the script has none of that name");
  AddSettingsOptions(*sub, args.settings,
                     "Do not check files: missing data files and unmatched patterns are listed, "
                     "and one wildcard stands for the action sources");
  sub->callback([&ctx] { RunFiles(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("files", RegisterFiles);

}  // namespace cli
}  // namespace ktvu
