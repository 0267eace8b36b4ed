// ktvu scan: every script under the given trees (a directory holding a .usr file), read in
// one library session: one record per script with its type, driver, iterations, data
// files and file sets, and the problems seen, then a summary. Exit 0 when every script is
// clean, 1 when any has a problem or cannot be read.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/scan_script.h"
#include "tools/ktvu/script_listing.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

// Scripts read in one library session (see RestartSession).
constexpr size_t kSessionSpan = 256;

struct ScanArgs {
  std::vector<std::string> paths;
  std::string data_dir;
  bool jsonl = false;
};

// A script found by the walk: its descriptor, or the reason the directory is not one
// readable script.
struct Found {
  std::string shown;  // the directory, as reached from the PATH given
  std::string usr;    // absolute; with `problem`, the folder
  std::string problem;
};

bool IsDescriptor(const fs::path& path) {
  return strcasecmp(path.extension().c_str(), ".usr") == 0;
}

// Walks `dir` depth first in name order. Symbolic links to directories are not followed,
// so a link cannot make the walk loop.
void Walk(const fs::path& dir, const std::string& shown, std::vector<Found>* found) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(dir, ec)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  std::vector<std::string> descriptors;
  for (const auto& entry : entries) {
    if (IsDescriptor(entry.path()) && entry.is_regular_file(ec)) {
      descriptors.push_back(entry.path().string());
    }
  }
  if (descriptors.size() == 1) {
    found->push_back({shown, descriptors.front(), ""});
  } else if (descriptors.size() > 1) {
    found->push_back({shown, dir.string(),
                      "the folder holds " + std::to_string(descriptors.size()) +
                          " .usr files; a script has one"});
  }
  for (const auto& entry : entries) {
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    std::string name = entry.path().filename().string();
    Walk(entry.path(), shown == "." ? name : shown + "/" + name, found);
  }
}

std::vector<Found> FindScripts(Context& ctx, const std::vector<std::string>& paths) {
  std::vector<Found> found;
  for (const std::string& arg : paths) {
    std::error_code ec;
    fs::path path = fs::absolute(arg, ec).lexically_normal();
    fs::file_status status = fs::status(path, ec);
    std::string shown = arg;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    if (fs::is_regular_file(status)) {
      found.push_back({shown, path.string(), ""});
    } else if (fs::is_directory(status)) {
      if (!path.has_filename()) path = path.parent_path();
      Walk(path, shown, &found);
    } else {
      ctx.subject = arg;
      throw UsageError("no such file or directory");
    }
  }
  return found;
}

// The library may ask the user something (a test-case script without its test file);
// a scan asks nobody: messages are dropped and questions answered no.
int Silent(void*, const char*, const char*, unsigned style) {
  return (style & 0xFu) == KTVU_MB_YESNO ? KTVU_IDNO : KTVU_IDOK;
}

std::string Size(uint64_t bytes) {
  char text[32];
  if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  } else {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
  }
  return text;
}

Json FileSetJson(const ScanFileSet& set) {
  if (!set.listed) return Json();
  Json files = Json::array();
  for (const ScanFile& file : set.files) {
    files.push_back({{"path", file.path},
                     {"kind", FileKindName(file.kind)},
                     {"exists", file.exists},
                     {"count", file.files},
                     {"bytes", file.bytes}});
  }
  return {{"count", set.count}, {"bytes", set.bytes}, {"files", std::move(files)}};
}

// A record as one JSON object; `schema` only when it stands alone (a line of --jsonl).
Json RecordJson(const ScanRecord& r, bool schema) {
  Json json = schema ? NewDocument() : Json::object();
  if (r.failed) {
    json["record"] = "error";
    json["error"] = ErrorObject(r.error_code, r.error_name, r.error_message, "scan", r.script);
    return json;
  }
  json["record"] = "script";
  json["script"] = r.script;
  json["type"] = r.type;
  json["protocols"] = r.protocols;
  json["platform"] = RunningPlatformName();
  json["driver"] = StringOrNull(r.driver);
  json["driver_arguments"] = r.driver_arguments;
  json["settings"] = StringOrNull(r.settings);
  json["iterations"] = r.iterations < 0 ? Json() : Json(r.iterations);
  json["run_logic"] = StringOrNull(r.run_logic);
  Json parameters;
  if (r.parameters_listed) {
    parameters = Json::array();
    for (const ScanParameter& p : r.parameters) {
      parameters.push_back({{"name", p.name},
                            {"data_file", StringOrNull(p.data_file)},
                            {"location", LocationName(p.location)},
                            {"exists", p.exists},
                            {"line_count", p.line_count < 0 ? Json() : Json(p.line_count)}});
    }
  }
  json["parameters"] = std::move(parameters);
  json["local_files"] = FileSetJson(r.local);
  json["global_files"] = FileSetJson(r.global);
  Json problems = Json::array();
  for (const ScanProblem& p : r.problems) {
    problems.push_back({{"kind", p.kind}, {"message", p.message}, {"path", StringOrNull(p.path)}});
  }
  json["problems"] = std::move(problems);
  json["clean"] = r.problems.empty();
  if (schema) json["error"] = nullptr;
  return json;
}

// Counts of the whole scan.
struct Summary {
  uint64_t scripts = 0, clean = 0, with_problems = 0, unreadable = 0;
  std::map<std::string, uint64_t> problems;  // by kind

  void Add(const ScanRecord& r) {
    ++scripts;
    if (r.failed) {
      ++unreadable;
    } else if (r.problems.empty()) {
      ++clean;
    } else {
      ++with_problems;
    }
    for (const ScanProblem& p : r.problems) ++problems[p.kind];
  }
  bool Clean() const { return with_problems == 0 && unreadable == 0; }

  // The summary; as a line of --jsonl, a document of its own.
  Json ToJson(bool record) const {
    Json json = record ? NewDocument() : Json::object();
    if (record) json["record"] = "summary";
    json["scripts"] = scripts;
    json["clean"] = clean;
    json["with_problems"] = with_problems;
    json["unreadable"] = unreadable;
    json["problems"] = Json::object();
    for (const auto& [kind, count] : problems) json["problems"][kind] = count;
    return json;
  }
};

// The output in one of its three forms. Records come one at a time; Finish ends it.
class Output {
 public:
  enum class Form { kText, kJsonLines, kJson };
  explicit Output(Form form) : form_(form) {
    if (form_ == Form::kJson) {
      document_ = NewDocument();
      document_["platform"] = RunningPlatformName();
      document_["scripts"] = Json::array();
    }
  }

  void Add(const ScanRecord& r) {
    summary_.Add(r);
    if (form_ == Form::kText) {
      AddRow(r);
    } else if (form_ == Form::kJson) {
      document_["scripts"].push_back(RecordJson(r, false));
    } else {
      PrintDocument(RecordJson(r, true), buffer_, -1);
      // Written out in pieces, so that a stream of records reaches a reader as it goes.
      if (buffer_.tellp() > 64 * 1024) Flush();
    }
  }

  const Summary& summary() const { return summary_; }

  // Ends the output; `error` (an error object, or null) closes the JSON forms.
  void Finish(const Json& error) {
    if (form_ == Form::kText) {
      PrintText();
    } else if (form_ == Form::kJson) {
      document_["summary"] = summary_.ToJson(false);
      document_["error"] = error;
      PrintDocument(std::move(document_), buffer_);
    } else {
      Json summary = summary_.ToJson(true);
      summary["error"] = error;
      PrintDocument(std::move(summary), buffer_, -1);
    }
    Flush();
  }

 private:
  void Flush() {
    std::cout << buffer_.str() << std::flush;
    buffer_.str("");
  }

  void AddRow(const ScanRecord& r) {
    if (r.failed) {
      rows_.push_back({r.shown, "-", "-", "-", "-", "-", "-", "unreadable"});
      notes_.push_back(r.shown + ": " + r.error_message);
      return;
    }
    auto set = [](const ScanFileSet& s) {
      return s.listed ? std::to_string(s.count) + " / " + Size(s.bytes) : std::string("-");
    };
    rows_.push_back({r.shown, r.type.empty() ? "-" : r.type, r.driver.empty() ? "-" : r.driver,
                     r.iterations < 0 ? "-" : std::to_string(r.iterations),
                     r.parameters_listed ? std::to_string(r.parameters.size()) : "-", set(r.local),
                     set(r.global), r.problems.empty() ? "-" : std::to_string(r.problems.size())});
    for (const ScanProblem& p : r.problems) {
      notes_.push_back(r.shown + ": " + p.kind + ": " + p.message +
                       (p.path.empty() ? "" : " (" + p.path + ")"));
    }
  }

  void PrintText() {
    if (rows_.empty()) {
      buffer_ << "no scripts found\n";
      return;
    }
    std::vector<std::vector<std::string>> lines = {{"SCRIPT", "TYPE", "DRIVER", "ITERATIONS",
                                                    "PARAMETERS", "LOCAL FILES", "GLOBAL FILES",
                                                    "PROBLEMS"}};
    lines.insert(lines.end(), rows_.begin(), rows_.end());
    PrintColumns(lines, buffer_);
    if (!notes_.empty()) {
      buffer_ << "\nproblems:\n";
      for (const std::string& note : notes_) buffer_ << "  " << note << '\n';
    }
    const Summary& s = summary_;
    buffer_ << '\n' + std::to_string(s.scripts) + (s.scripts == 1 ? " script: " : " scripts: ") +
                   std::to_string(s.clean) + " clean, " + std::to_string(s.with_problems) +
                   " with problems, " + std::to_string(s.unreadable) + " unreadable\n";
  }

  Form form_;
  std::ostringstream buffer_;
  Json document_;  // with --json: the one document, printed at the end
  Summary summary_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> notes_;
};

// A progress line on standard error, rewritten in place; only on a terminal.
class Progress {
 public:
  explicit Progress(size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
  ~Progress() { Clear(); }

  void Show(size_t done, const std::string& script) {
    if (!shown_) return;
    std::string line =
        "scanning " + std::to_string(done) + "/" + std::to_string(total_) + " " + script;
    if (line.size() > 79) line = line.substr(0, 76) + "...";
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    dirty_ = true;
  }
  // Before anything else is written to standard error.
  void Clear() {
    if (!dirty_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    dirty_ = false;
  }

 private:
  size_t total_;
  bool shown_;
  bool dirty_ = false;
};

// Ends the session and starts a new one. The library keeps line counts of every data file
// it counted for as long as a session lasts; a fresh session every few hundred scripts
// keeps memory flat over a long scan.
void RestartSession(const std::string& data_dir) {
  ktvu_close();
  ktvu_end();
  Check(ktvu_start());
  Check(ktvu_init(data_dir == "None" || data_dir.empty() ? nullptr : data_dir.c_str()));
}

void RunScan(Context& ctx, const ScanArgs& args) {
  if (ctx.json && args.jsonl) throw UsageError("give --json or --jsonl, not both");
  std::vector<Found> found = FindScripts(ctx, args.paths);
  std::string data_dir;
  if (!args.data_dir.empty()) data_dir = LibraryPath(AbsolutePath(args.data_dir));

  Session session(ctx);
  ktvu_set_message_handler(Silent, nullptr);
  if (!data_dir.empty()) {
    Check(ktvu_set_global_data_dir(data_dir.c_str()));
  } else {
    data_dir = session.data_dir();
  }
  Output output(ctx.json     ? Output::Form::kJson
                : args.jsonl ? Output::Form::kJsonLines
                             : Output::Form::kText);
  Progress progress(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    const Found& item = found[i];
    progress.Show(i + 1, item.shown);
    if (i > 0 && i % kSessionSpan == 0) RestartSession(data_dir);
    ScanRecord record;
    if (!item.problem.empty()) {
      record.script = item.usr;
      record.failed = true;
      record.error_name = "several_descriptors";
      record.error_message = item.problem;
    } else {
      record = ScanScript(item.usr);
    }
    record.shown = item.shown;
    if (record.failed) {
      progress.Clear();
      std::fprintf(stderr, "ktvu: scan: %s: %s\n", item.shown.c_str(),
                   record.error_message.c_str());
    }
    output.Add(record);
  }
  progress.Clear();
  ktvu_set_message_handler(nullptr, nullptr);
  session.End();
  const Summary& summary = output.summary();
  if (summary.Clean()) {
    output.Finish(Json());
    return;
  }
  // The records say what is wrong with each script; the failure sums them up.
  ctx.subject.clear();
  Failure failure(kExitFailure, "problems_found",
                  std::to_string(summary.scripts - summary.clean) + " of " +
                      std::to_string(summary.scripts) + " scripts have problems or cannot be read");
  output.Finish(ErrorObjectOf(ctx, failure));
  throw failure.InDocument();
}

void RegisterScan(Command& cmd, Context& ctx) {
  static ScanArgs args;
  cmd.summary = "Read every script under some folders and report their problems";
  cmd.Positionals("PATH", &args.paths, "A folder to search for scripts, or a script's .usr file")
      .completion = Completion::kScript;
  cmd.Value("--data-dir", "DIR", &args.data_dir,
            "Global data directory (default: [Misc] DataDir of the profile)")
      .completion = Completion::kDirectory;
  cmd.Flag("--jsonl", &args.jsonl, "One JSON object a line: a record per script, then the summary");
  cmd.AddExample("scan --jsonl examples/scripts", "every sample script, one JSON line each");
  cmd.run = [&ctx] { RunScan(ctx, args); };
}

}  // namespace

KTVU_SUBCOMMAND("scan", RegisterScan);

}  // namespace cli
}  // namespace ktvu
