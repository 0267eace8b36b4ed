// ktvu scan: every script under the given trees (a directory holding a .usr file), read in
// one library session: one record per script with its type, driver, iterations, data
// files and file sets, and the problems seen, then a summary. Exit 0 when every script is
// clean, 1 when any has a problem or cannot be read.
#include <strings.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tools/ktvu/common.h"
#include "tools/ktvu/registry.h"
#include "tools/ktvu/scan_json.h"
#include "tools/ktvu/scan_script.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace cli {
namespace {

constexpr int kSchema = 1;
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

std::vector<Found> FindScripts(const std::vector<std::string>& paths) {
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
      throw UsageError("scan: " + arg + ": no such file or directory");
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

void WriteFileSet(JsonWriter& json, const char* key, const ScanFileSet& set) {
  json.Key(key);
  if (!set.listed) {
    json.Null();
    return;
  }
  json.BeginObject().Key("count").Uint(set.count).Key("bytes").Uint(set.bytes);
  json.Key("files").BeginArray();
  for (const ScanFile& file : set.files) {
    json.BeginObject()
        .Key("path")
        .String(file.path)
        .Key("kind")
        .String(FileKindName(file.kind))
        .Key("exists")
        .Bool(file.exists)
        .Key("count")
        .Uint(file.files)
        .Key("bytes")
        .Uint(file.bytes)
        .EndObject();
  }
  json.EndArray().EndObject();
}

// A record as one JSON object; `schema` only when it stands alone (a line of --jsonl).
void WriteRecord(JsonWriter& json, const ScanRecord& r, bool schema) {
  json.BeginObject();
  if (schema) json.Key("schema").Int(kSchema);
  if (r.failed) {
    json.Key("record").String("error").Key("error").BeginObject();
    json.Key("code");
    if (r.error_code != 0) {
      json.Int(r.error_code);
    } else {
      json.Null();
    }
    json.Key("name").String(r.error_name);
    json.Key("message").String(r.error_message).Key("script").String(r.script);
    json.EndObject().EndObject();
    return;
  }
  json.Key("record").String("script");
  json.Key("script").String(r.script);
  json.Key("type").String(r.type);
  json.Key("protocols").StringArray(r.protocols);
  json.Key("platform").String(RunningPlatformName());
  json.Key("driver").StringOrNull(r.driver);
  json.Key("driver_arguments").StringArray(r.driver_arguments);
  json.Key("settings").StringOrNull(r.settings);
  json.Key("iterations");
  if (r.iterations < 0) {
    json.Null();
  } else {
    json.Int(r.iterations);
  }
  json.Key("run_logic").StringOrNull(r.run_logic);
  json.Key("parameters");
  if (!r.parameters_listed) {
    json.Null();
  } else {
    json.BeginArray();
    for (const ScanParameter& p : r.parameters) {
      json.BeginObject().Key("name").String(p.name);
      json.Key("data_file").StringOrNull(p.data_file);
      json.Key("location").String(LocationName(p.location));
      json.Key("exists").Bool(p.exists);
      json.Key("line_count");
      if (p.line_count < 0) {
        json.Null();
      } else {
        json.Int(p.line_count);
      }
      json.EndObject();
    }
    json.EndArray();
  }
  WriteFileSet(json, "local_files", r.local);
  WriteFileSet(json, "global_files", r.global);
  json.Key("problems").BeginArray();
  for (const ScanProblem& p : r.problems) {
    json.BeginObject().Key("kind").String(p.kind).Key("message").String(p.message);
    json.Key("path").StringOrNull(p.path).EndObject();
  }
  json.EndArray();
  json.Key("clean").Bool(r.problems.empty());
  json.EndObject();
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

  void Write(JsonWriter& json, bool record) const {
    json.BeginObject();
    if (record) json.Key("schema").Int(kSchema).Key("record").String("summary");
    json.Key("scripts").Uint(scripts).Key("clean").Uint(clean);
    json.Key("with_problems").Uint(with_problems).Key("unreadable").Uint(unreadable);
    json.Key("problems").BeginObject();
    for (const auto& [kind, count] : problems) json.Key(kind.c_str()).Uint(count);
    json.EndObject().EndObject();
  }
};

// The output in one of its three forms. Records come one at a time; Finish ends it.
class Output {
 public:
  enum class Form { kText, kJsonLines, kJson };
  explicit Output(Form form) : form_(form) {
    if (form_ == Form::kJson) {
      buffer_ = "{\"schema\":1,\"platform\":";
      AppendJsonString(RunningPlatformName(), &buffer_);
      buffer_ += ",\"scripts\":[";
    }
  }

  void Add(const ScanRecord& r) {
    summary_.Add(r);
    if (form_ == Form::kText) {
      AddRow(r);
      return;
    }
    if (form_ == Form::kJson && summary_.scripts > 1) buffer_ += ',';
    JsonWriter json(&buffer_);
    WriteRecord(json, r, form_ == Form::kJsonLines);
    if (form_ == Form::kJsonLines) buffer_ += '\n';
    // Written out in pieces, so that a stream of records reaches a reader as it goes.
    if (buffer_.size() > 64 * 1024) Flush();
  }

  const Summary& summary() const { return summary_; }

  void Finish() {
    if (form_ == Form::kText) {
      PrintText();
    } else {
      if (form_ == Form::kJson) buffer_ += "],\"summary\":";
      JsonWriter json(&buffer_);
      summary_.Write(json, form_ == Form::kJsonLines);
      if (form_ == Form::kJson) buffer_ += '}';
      buffer_ += '\n';
    }
    Flush();
  }

 private:
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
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
      buffer_ += "no scripts found\n";
      return;
    }
    std::vector<std::vector<std::string>> lines = {{"SCRIPT", "TYPE", "DRIVER", "ITERATIONS",
                                                    "PARAMETERS", "LOCAL FILES", "GLOBAL FILES",
                                                    "PROBLEMS"}};
    lines.insert(lines.end(), rows_.begin(), rows_.end());
    std::vector<size_t> width(lines.front().size(), 0);
    for (const auto& line : lines) {
      for (size_t i = 0; i < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
    }
    for (const auto& line : lines) {
      std::string text;
      for (size_t i = 0; i < line.size(); ++i) {
        text += line[i];
        if (i + 1 < line.size()) text += std::string(width[i] - line[i].size() + 2, ' ');
      }
      buffer_ += text + '\n';
    }
    if (!notes_.empty()) {
      buffer_ += "\nproblems:\n";
      for (const std::string& note : notes_) buffer_ += "  " + note + '\n';
    }
    const Summary& s = summary_;
    buffer_ += '\n' + std::to_string(s.scripts) + (s.scripts == 1 ? " script: " : " scripts: ") +
               std::to_string(s.clean) + " clean, " + std::to_string(s.with_problems) +
               " with problems, " + std::to_string(s.unreadable) + " unreadable\n";
  }

  Form form_;
  std::string buffer_;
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
  Check(ktvu_start(), "ktvu_start");
  Check(ktvu_init(data_dir.c_str()), "ktvu_init");
}

void RunScan(const Context& ctx, const ScanArgs& args) {
  if (ctx.json && args.jsonl) throw UsageError("scan: give --json or --jsonl, not both");
  std::vector<Found> found = FindScripts(args.paths);
  std::string data_dir;
  if (!args.data_dir.empty()) data_dir = LibraryPath(AbsolutePath(args.data_dir));

  Session session(ctx);
  ktvu_set_message_handler(Silent, nullptr);
  if (!data_dir.empty()) {
    Check(ktvu_set_global_data_dir(data_dir.c_str()), "ktvu_set_global_data_dir");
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
  output.Finish();
  if (!output.summary().Clean()) throw Failure(kExitLibrary, "");
}

void RegisterScan(CLI::App& app, Context& ctx) {
  static ScanArgs args;
  CLI::App* sub = app.add_subcommand(
      "scan", "Read every script under the given folders and report their problems");
  sub->add_option("PATH", args.paths, "A folder to search for scripts, or a script's .usr file")
      ->required();
  sub->add_option("--data-dir", args.data_dir,
                  "Global data directory (default: [Misc] DataDir of the profile)");
  sub->add_flag("--jsonl", args.jsonl,
                "Print one JSON object a line: a record per script, "
                "then the summary");
  sub->callback([&ctx] { RunScan(ctx, args); });
}

}  // namespace

KTVU_SUBCOMMAND("scan", RegisterScan);

}  // namespace cli
}  // namespace ktvu
