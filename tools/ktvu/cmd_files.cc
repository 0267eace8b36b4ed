// ktvu files: every file that belongs to a script, inside its directory (the local
// list) and outside it (the global list), one row per file with its kind.
#include <filesystem>
#include <iostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/growing_read.h"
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
  GrownRead read = ReadGrowing(
      1024,
      [&](char* data, int size) {
        return ktvu_get_usr_param(path.c_str(), section, nullptr, "", data,
                                  static_cast<unsigned>(size));
      },
      [](int rc, int size, const std::string&) { return rc == size - 2; });
  if (read.rc < 0) return {};
  return SplitList(read.buffer);
}

// What KTVU_FILE_EXTRA stands for in this script: the extra files it names, and the AED file
// its settings name; anything else of that kind comes from a protocol's descriptor.
struct SharedKind {
  // A set: each listed path is looked up once, so a listing stays linear in its files.
  std::unordered_set<std::string> extra_files;
  std::string aed_file;
};

SharedKind ReadSharedKind(const std::string& usr, const ScriptSettings& settings) {
  SharedKind shared;
  std::string dir = fs::path(usr).parent_path().string();
  for (const char* section : {"ExtraFiles", "ManuallyExtraFiles"}) {
    for (const std::string& key : KeyNames(usr, section)) {
      shared.extra_files.insert(LibraryPath(dir + "/" + key));
    }
  }
  if (!settings.is_text()) {
    GrownRead name = ReadGrowing(
        1040,
        [&](char* data, int size) {
          return ktvu_get_aed_file(settings.argument.c_str(), data, size);
        },
        [](int rc, int size, const std::string&) { return rc >= size; });
    if (name.rc > 1) {
      shared.aed_file =
          LibraryPath((fs::path(settings.argument).parent_path() / name.Text()).string());
    }
  }
  return shared;
}

std::string KindName(int kind, const std::string& path, const SharedKind& shared) {
  switch (kind) {
    case KTVU_FILE_LOCAL_DATA:
    case KTVU_FILE_GLOBAL_DATA:
    case KTVU_FILE_DIR_DATA:
      return "data_file";
    case KTVU_FILE_DESCRIPTOR:
      return "descriptor";
    case KTVU_FILE_SETTINGS:
      return "settings";
    case KTVU_FILE_ACTION_SOURCE:
      return "action_source";
    case KTVU_FILE_EXTRA:
      if (shared.extra_files.count(path) != 0) return "extra_file";
      if (path == shared.aed_file) return "aed_file";
      return "protocol_file";
    case KTVU_FILE_PARAM:
    case KTVU_FILE_GLOBAL_PARAM:
    case KTVU_FILE_GLOBAL_PARAM_ABS:
      return "parameter_file";
    case KTVU_FILE_RUN_LOGIC:
      return "run_logic";
    case KTVU_FILE_COMPONENT:
    case KTVU_FILE_GLOBAL_COMPONENT:
    case KTVU_FILE_GLOBAL_COMPONENT_ABS:
      return "component";
    default:
      return "kind_" + std::to_string(kind);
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

void RunFiles(Context& ctx, const FilesArgs& args) {
  std::string usr = ResolveScript(ctx, args.script);
  Session session(ctx);
  ScriptSettings settings = ApplySettingsOptions(usr, args.settings);
  SharedKind shared = ReadSharedKind(usr, settings);
  const bool both = args.local == args.global;

  std::vector<Row> rows;
  // The first failure is reported; a listing that failed with a list still shows it.
  int failed = 0;
  auto note = [&](int rc) {
    if (rc < 0 && failed == 0) failed = rc;
  };
  if (both || args.local) {
    FileNameList* list = nullptr;
    int rc = ktvu_get_local_files(usr.c_str(), settings.argument.c_str(), &list,
                                  args.include_missing_dirs ? 1 : 0);
    note(List("local", rc, list, shared, &rows));
  }
  if (both || args.global) {
    FileNameList* list = nullptr;
    int rc = ktvu_get_global_files(usr.c_str(), settings.argument.c_str(), &list);
    note(List("global", rc, list, shared, &rows));
  }
  // Nothing listed: the failure is the whole answer.
  if (rows.empty() && failed != 0) throw LibraryError(failed);
  Listing listing;
  listing.failed = failed;
  session.End();

  listing.summary.Add("script", "script", usr);
  listing.summary.Add("settings", "settings", settings.Entry(), {settings.Shown()});
  // The count in text; the files themselves in JSON.
  listing.summary.Add("files", "files", static_cast<int>(rows.size()));
  listing.rows_key = "files";
  listing.table = {{"LIST", "KIND", "CODE", "EXISTS", "PATH"}};
  for (const Row& row : rows) {
    // A pattern of --skip-validate ("*.c") names no one file.
    bool exists = Exists(row.path);
    listing.rows.push_back({{"list", row.list},
                            {"kind", row.kind},
                            {"code", row.code},
                            {"path", row.path},
                            {"exists", exists}});
    listing.table.push_back(
        {row.list, row.kind, std::to_string(row.code), exists ? "yes" : "no", row.path});
  }
  PrintListing(ctx, listing, args.settings.skip_validate, std::cout);
}

void RegisterFiles(Command& cmd, Context& ctx) {
  static FilesArgs args;
  cmd.summary = "List the files that belong to a script, inside its directory and outside it";
  cmd.Script(&args.script);
  cmd.Flag("--local", &args.local, "Only the files in (or relative to) the script directory");
  cmd.Flag("--global", &args.global, "Only the files outside the script directory");
  cmd.Flag("--include-missing-dirs", &args.include_missing_dirs,
           "List the protocols' folders also when the script has none of that name");
  AddSettingsOptions(cmd, args.settings,
                     "Do not check files: list missing data files and unmatched patterns, "
                     "let one wildcard stand for the action sources, and succeed");
  cmd.AddExample("files examples/scripts/web_basic --local", "the files in the script's folder");
  cmd.run = [&ctx] { RunFiles(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("files", RegisterFiles);

}  // namespace cli
}  // namespace ktvu
