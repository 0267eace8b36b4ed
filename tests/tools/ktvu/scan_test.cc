// ktvu scan, run as a user runs it: a small tree holding one clean script and one broken
// script of each kind, the records and summary it gives, and its exit codes.
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

class ScanToolTest : public ::testing::Test {
 protected:
  void SetUp() override { install_ = box_.Install(); }

  // A copy of the sample web script at tree/<name>.
  std::string Web(const std::string& name) { return box_.Script("web_basic", "tree/" + name); }

  // Every kind of fault, one script each, next to a clean script.
  void MakeBrokenTree() {
    Web("clean");
    std::remove((Web("missing_data") + "/users.dat").c_str());
    std::string unreadable = Web("unreadable_data");
    std::remove((unreadable + "/users.dat").c_str());
    box_.MakeDir("tree/unreadable_data/users.dat");  // a folder cannot be counted
    std::remove((Web("missing_extra") + "/site.h").c_str());
    Web("stale");
    box_.Write("tree/stale/default.usp",
               "[RunLogicRunRoot]\nRunLogicNumOfIterations=3\n\n[Profile Actions]\n"
               "Profile Actions name=begin_run,Action,gone,finish_run\n");
    std::remove((Web("no_settings") + "/default.cfg").c_str());
    Web("unknown_protocol");
    std::string usr = box_.Read("tree/unknown_protocol/web_basic.usr");
    usr.replace(usr.find("Type=VXWeb"), 10, "Type=Carrier_Pigeon");
    box_.Write("tree/unknown_protocol/web_basic.usr", usr);
    // Not scripts that can be read.
    box_.Write("tree/not_ini/not_ini.usr", "just some words\n");
    Web("two_descriptors");
    box_.Write("tree/two_descriptors/second.usr", "[General]\nType=VXWeb\n");
  }

  ToolRun Scan(std::vector<std::string> args) {
    args.insert(args.begin(), "scan");
    args.insert(args.end(), {"--install", install_});
    return RunTool(box_, args);
  }

  // The --jsonl lines, parsed.
  static std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // The folder of the script a record is about, relative to the tree.
  std::string Folder(const nlohmann::json& record) const {
    std::string script = record["record"] == "error" ? record["error"]["script"].get<std::string>()
                                                     : record["script"].get<std::string>();
    std::string tree = box_.Path("tree") + "/";
    script = script.substr(tree.size());
    return script.substr(0, script.find('/'));
  }

  Sandbox box_;
  std::string install_;
};

TEST_F(ScanToolTest, OneRecordPerScriptWithItsProblems) {
  MakeBrokenTree();
  ToolRun run = Scan({"--jsonl", box_.Path("tree")});
  EXPECT_EQ(1, run.exit_code) << run.err;
  std::vector<nlohmann::json> lines = Lines(run.out);
  ASSERT_EQ(10u, lines.size()) << run.out;

  const std::map<std::string, std::set<std::string>> expected = {
      {"clean", {}},
      {"missing_data", {"missing_data_file"}},
      {"unreadable_data", {"unreadable_data_file"}},
      {"missing_extra", {"missing_extra_file"}},
      {"stale", {"stale_run_logic"}},
      {"no_settings", {"unreadable_settings"}},
      {"unknown_protocol", {"unknown_protocol"}},
  };
  std::map<std::string, std::set<std::string>> problems;
  std::map<std::string, std::string> errors;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const nlohmann::json& record = lines[i];
    EXPECT_EQ(1, record["schema"]);
    if (record["record"] == "error") {
      errors[Folder(record)] = record["error"]["name"];
      continue;
    }
    ASSERT_EQ("script", record["record"]);
    std::set<std::string>& kinds = problems[Folder(record)];
    for (const auto& problem : record["problems"]) kinds.insert(problem["kind"]);
    EXPECT_EQ(kinds.empty(), record["clean"]);
  }
  EXPECT_EQ(expected, problems);
  EXPECT_EQ((std::map<std::string, std::string>{{"not_ini", "not_a_script"},
                                                {"two_descriptors", "several_descriptors"}}),
            errors);

  const nlohmann::json& summary = lines.back();
  EXPECT_EQ("summary", summary["record"]);
  EXPECT_EQ(9, summary["scripts"]);
  EXPECT_EQ(1, summary["clean"]);
  EXPECT_EQ(6, summary["with_problems"]);
  EXPECT_EQ(2, summary["unreadable"]);
  EXPECT_EQ(1, summary["problems"]["stale_run_logic"]);
  const std::string message = "8 of 9 scripts have problems or cannot be read";
  EXPECT_EQ("problems_found", summary["error"]["name"]);
  EXPECT_EQ(message, summary["error"]["message"]);

  // Each unreadable script has its line on standard error, then the count; nothing else.
  const std::string tree = box_.Path("tree");
  EXPECT_EQ("ktvu: scan: " + tree +
                "/not_ini: no script type ([General] Type is missing or empty); is this a "
                "script's .usr file?\n"
                "ktvu: scan: " +
                tree + "/two_descriptors: the folder holds 2 .usr files; a script has one\n" +
                "ktvu: scan: " + message + "\n",
            run.err);
}

TEST_F(ScanToolTest, CleanScriptRecord) {
  Web("clean");
  ToolRun run = Scan({"--jsonl", box_.Path("tree")});
  ASSERT_EQ(0, run.exit_code) << run.err;
  std::vector<nlohmann::json> lines = Lines(run.out);
  ASSERT_EQ(2u, lines.size());
  const nlohmann::json& r = lines[0];
  const std::string dir = box_.Path("tree/clean");
  EXPECT_EQ(dir + "/web_basic.usr", r["script"]);
  EXPECT_EQ("VXWeb", r["type"]);
  EXPECT_EQ(nlohmann::json::array({"VXWeb"}), r["protocols"]);
  EXPECT_TRUE(r["driver"].is_string());
  ASSERT_TRUE(r["driver_arguments"].is_array());
  for (const auto& argument : r["driver_arguments"]) {
    EXPECT_EQ(std::string::npos, argument.get<std::string>().find(' ')) << argument;
  }
  EXPECT_EQ(dir + "/default.cfg", r["settings"]);
  EXPECT_EQ(3, r["iterations"]);
  EXPECT_EQ(dir + "/default.usp", r["run_logic"]);
  ASSERT_EQ(1u, r["parameters"].size());
  EXPECT_EQ((nlohmann::json{{"name", "UserName"},
                            {"data_file", dir + "/users.dat"},
                            {"location", "local"},
                            {"exists", true},
                            {"line_count", 3}}),
            r["parameters"][0]);
  // The local set: descriptor, parameter file, settings, run logic, extra file, data file
  // and the three action sources.
  const nlohmann::json& local = r["local_files"];
  uint64_t bytes = 0;
  for (const auto& file : local["files"]) {
    EXPECT_TRUE(file["exists"]) << file;
    bytes += file["bytes"].get<uint64_t>();
  }
  EXPECT_EQ(9, local["count"]);
  EXPECT_EQ(bytes, local["bytes"]);
  EXPECT_GT(bytes, 0u);
  EXPECT_TRUE(r["global_files"]["files"].is_array());
  EXPECT_EQ(nlohmann::json::array(), r["problems"]);
}

// Names and values are carried whatever their bytes: a byte that is not UTF-8 becomes the
// character U+00XX, as in every document of the tool.
TEST_F(ScanToolTest, NonUtf8BytesAsLatin1Escapes) {
  std::string dir = Web("caf\xe9");
  std::string prm = box_.Read(dir + "/web_basic.prm");
  prm.replace(prm.find("ParamName=UserName"), 18, "ParamName=Nom\xe9");
  box_.Write("tree/caf\xe9/web_basic.prm", prm);
  ToolRun run = Scan({"--jsonl", box_.Path("tree")});
  ASSERT_EQ(0, run.exit_code) << run.err;
  std::vector<nlohmann::json> lines = Lines(run.out);
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(box_.Path("tree") + "/caf\xc3\xa9/web_basic.usr", lines[0]["script"]);
  EXPECT_EQ("Nom\xc3\xa9", lines[0]["parameters"][0]["name"]);
}

TEST_F(ScanToolTest, DocumentAndTextForms) {
  MakeBrokenTree();
  ToolRun json = Scan({"--json", box_.Path("tree")});
  EXPECT_EQ(1, json.exit_code) << json.err;
  nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(1, document["schema"]);
  EXPECT_EQ(9u, document["scripts"].size());
  EXPECT_FALSE(document["scripts"][0].contains("schema"));
  EXPECT_EQ(9, document["summary"]["scripts"]);
  EXPECT_EQ("problems_found", document["error"]["name"]);

  ToolRun text = Scan({box_.Path("tree")});
  EXPECT_EQ(1, text.exit_code);
  const std::string tree = box_.Path("tree");
  // A row a script, columns apart, then the problems and the counts.
  for (const std::string& pattern :
       {std::string(
            "SCRIPT +TYPE +DRIVER +ITERATIONS +PARAMETERS +LOCAL FILES +GLOBAL FILES +PROBLEMS\n"),
        tree + "/clean +VXWeb +[^ ]+ +3 +1 +9 / [0-9.]+ KiB +0 / 0 B +-\n",
        tree + "/not_ini +- +- +- +- +- +- +unreadable\n",
        "  " + tree + "/stale: stale_run_logic: the run logic names actions",
        std::string("\n9 scripts: 1 clean, 6 with problems, 2 unreadable\n$")}) {
    EXPECT_TRUE(std::regex_search(text.out, std::regex(pattern))) << pattern << "\nin\n"
                                                                  << text.out;
  }
}

// A long scan restarts the library's session now and then to keep memory flat; the scripts
// read after a restart still see the global data directory the command line gave.
TEST_F(ScanToolTest, LongScanKeepsTheDataDirectoryAcrossSessions) {
  std::string data = box_.CopyTree(ExamplesDir() + "/shared_data", "data");
  for (int i = 0; i < 300; ++i) box_.Script("params_table", "tree/s" + std::to_string(i));
  ToolRun run = Scan({"--jsonl", "--data-dir", data, box_.Path("tree")});
  ASSERT_EQ(0, run.exit_code) << run.err;
  std::vector<nlohmann::json> lines = Lines(run.out);
  ASSERT_EQ(301u, lines.size());
  EXPECT_EQ(300, lines.back()["clean"]);
  const nlohmann::json& city = lines[299]["parameters"][2];
  EXPECT_EQ("City", city["name"]);
  EXPECT_EQ(data + "/cities.dat", city["data_file"]);
  EXPECT_EQ(2, city["line_count"]);
}

TEST_F(ScanToolTest, ExitCodes) {
  Web("clean");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // the start of standard error
  } cases[] = {
      {{box_.Path("tree")}, 0, ""},
      {{box_.Path("tree/clean/web_basic.usr"), "--json"}, 0, ""},
      {{box_.Path("nothing_here")}, 2, "ktvu: scan: " + box_.Path("nothing_here") + ": no such"},
      {{"--json", "--jsonl", box_.Path("tree")}, 2, "ktvu: scan: give --json or --jsonl"},
      {{}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolRun run = Scan(c.args);
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
  }
  // With --json a wrong command line is also answered by an error document.
  ToolRun run = Scan({"--json", box_.Path("nothing_here")});
  EXPECT_EQ(2, run.exit_code);
  nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ("usage", document["error"]["name"]);
  EXPECT_EQ(box_.Path("nothing_here"), document["error"]["script"]);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
