// What pipelines rely on: the exit code and the one error line of every kind of broken
// input, the shape of every subcommand's JSON document (docs/json.md), and the tool's
// description of itself (version, help, completions).
#include <stdlib.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

using nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Cases pass the installation through --install; SetUp clears KTVU_INSTALL_DIR so the environment
// cannot supply one.
class ContractTest : public SampleToolTest {
 protected:
  void SetUp() override {
    SampleToolTest::SetUp();
    // Without this, the session case could find an installation in the environment instead of
    // failing on --install.
    unsetenv("KTVU_INSTALL_DIR");
    web_ = scripts_ + "/web_basic";
  }

  // `@` in an argument or message stands for the sandbox's root.
  std::string Expand(std::string text) const {
    // Searches from the start each time and replaces every @ with the sandbox root; e.g. "@/c.cfg"
    // becomes "<root>/c.cfg".
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, box_.root());
    return text;
  }

  std::string web_;
};

// Every broken input: the exit code, the whole error line, and with --json the same
// failure as an error document on standard output.
TEST_F(ContractTest, ExitCodesAndErrorLines) {
  // Removing sap_basic's default.cfg sets up the settings_missing case.
  std::remove(box_.Path("scripts/sap_basic/default.cfg").c_str());
  // A script whose run logic lists Gone, an action that [Actions] lacks, for the stale_run_logic
  // case.
  box_.Write("stale/stale.usr",
             "[General]\nType=VXWeb\nDefaultCfg=default.cfg\nDefaultRunLogic=default.usp\n"
             "[Actions]\nbegin_run=begin_run.c\nAction=Action.c\nfinish_run=finish_run.c\n");
  box_.Write("stale/default.usp", "[Profile Actions]\nProfile Actions name=begin_run,Gone\n");
  struct Row {
    std::vector<std::string> args;
    int exit_code;
    std::string name;  // the error object's name
    std::string line;  // standard error, whole
  };
  const std::string usr = "@/scripts/web_basic/web_basic.usr";
  // Each row is run twice below: once checking the whole standard error line, once with --json
  // checking the error document.
  const Row rows[] = {
      {{"type", "@/scripts/web_basic/Action.c"},
       1,
       "not_a_script",
       "ktvu: type: @/scripts/web_basic/Action.c: no script type ([General] Type is missing or "
       "empty); is this a script's .usr file?"},
      {{"ktp", "NoSuchProto", "Pellam", "Linux"},
       1,
       "unknown_protocol",
       "ktvu: ktp: NoSuchProto: no protocol named 'NoSuchProto': the installation has no "
       "@/install/dat/protocols/NoSuchProto.ktp"},
      {{"driver", "@/scripts/web_basic", "--platform", "99"},
       1,
       "unknown_platform",
       "ktvu: driver: " + usr + ": platform code 99 is not a known platform (0 to 20)"},
      {{"driver", "@/scripts/web_basic", "--platform", "plan9"},
       2,
       "usage",
       "ktvu: driver: " + usr + ": unknown platform: plan9 (--platform); e.g. linux, windows, 4"},
      {{"refresh", "@/stale", "--check"},
       1,
       "stale_run_logic",
       "ktvu: refresh: @/stale/stale.usr: the run logic names actions the script no longer "
       "has; run ktvu refresh --yes to replace it with the script's default run logic"},
      {{"testinfo", "@/scripts/params_table"},
       1,
       "file_missing",
       "ktvu: testinfo: @/scripts/params_table/params_table.usr: The file "
       "'None/cities.dat' does not exists."},  // the sandbox's profile names no DataDir
      {{"testinfo", "@/scripts/sap_basic"},
       1,
       "settings_missing",
       "ktvu: testinfo: @/scripts/sap_basic/sap_basic.usr: the settings file the script names "
       "(DefaultCfg) does not exist: @/scripts/sap_basic/default.cfg; restore it, or give "
       "--settings FILE or --settings-text TEXT"},
      {{"testinfo", "@/scripts/web_basic", "--settings", "nonexist.cfg"},
       2,
       "usage",
       "ktvu: testinfo: " + usr +
           ": no such settings file: nonexist.cfg (--settings); give settings text with "
           "--settings-text"},
      {{"testinfo", "@/scripts/web_basic", "--settings", "a.cfg", "--settings-text", "x"},
       2,
       "usage",
       "ktvu: testinfo: --settings excludes --settings-text; see ktvu testinfo --help"},
      {{"prepare", "@/scripts/web_basic", "--out-cfg", "@/c.cfg", "--out-usp",
        "/nonexistent/c.usp"},
       2,
       "usage",
       "ktvu: prepare: " + usr + ": no such folder: /nonexistent (--out-usp /nonexistent/c.usp)"},
      {{"session", "--install", "@/nowhere"},
       2,
       "usage",
       "ktvu: session: no installation at @/nowhere (from --install); give --install DIR or "
       "set KTVU_INSTALL_DIR"},
      {{"type", "@/scripts/none"}, 2, "usage", "ktvu: type: @/scripts/none: no such script"},
      {{"tyep", "@/scripts/web_basic"},
       2,
       "usage",
       "ktvu: 'tyep' is not a subcommand; did you mean 'type'? (ktvu --help lists them)"},
      {{"ini", "@/scripts/web_basic/web_basic.usr", "General", "NoSuchKey"},
       1,
       "no_such_key",
       "ktvu: ini: " + usr + ": no key 'NoSuchKey' in section [General]"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(Expand(arg));
    // Every subcommand except session gets the sandbox installation; the session case brings its
    // own --install naming no installation.
    if (row.args[0] != "session") args.insert(args.end(), {"--install", install_});
    SCOPED_TRACE(json(args).dump());
    ToolRun run = RunTool(box_, args);
    EXPECT_EQ(row.exit_code, run.exit_code);
    // The error line is compared whole, with @ expanded in both the arguments and the expected
    // text.
    EXPECT_EQ(Expand(row.line) + "\n", run.err);

    args.push_back("--json");
    run = RunTool(box_, args);
    EXPECT_EQ(row.exit_code, run.exit_code);
    // Parsing with exceptions off marks output that is not JSON as discarded, and the ASSERT then
    // shows that output.
    json document = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << run.out;
    EXPECT_EQ(1, document.at("schema"));
    const json& error = document.at("error");
    EXPECT_EQ(row.name, error.at("name"));
    // The error document's parts rebuild the standard error line: subcommand and script are each
    // followed by ": " only when they are not null.
    EXPECT_EQ(
        run.err,
        "ktvu: " +
            (error.at("subcommand").is_null() ? ""
                                              : error.at("subcommand").get<std::string>() + ": ") +
            (error.at("script").is_null() ? "" : error.at("script").get<std::string>() + ": ") +
            error.at("message").get<std::string>() + "\n");
    // Only file_missing carries a numeric code; every other row must have something other than a
    // number there.
    EXPECT_EQ(row.name == "file_missing", error.at("code").is_number());
  }
}

// With --skip-validate a partial answer is what was asked for: listed, and success.
TEST_F(ContractTest, SkipValidateCarriesOn) {
  // Same input as the file_missing row, but with --skip-validate the run succeeds and lists the
  // parameters.
  ToolRun run = RunTool(
      box_, {"testinfo", scripts_ + "/params_table", "--skip-validate", "--install", install_});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("City")) << run.out;
  // find returning 0 means the warning begins at the very start of standard error.
  EXPECT_EQ(
      0u, run.err.find("ktvu: testinfo: " + scripts_ + "/params_table/params_table.usr: warning: "))
      << run.err;
}

// The documented shape of a field: the JSON types it may take.
enum Type { kString = 1, kInt = 2, kBool = 4, kNull = 8, kArray = 16, kObject = 32 };

// Returns one bit of Type, so the result can be tested against a mask of allowed types. A number
// that is not an integer falls through to kObject.
int TypeOf(const Ordered& value) {
  if (value.is_string()) return kString;
  if (value.is_number_integer()) return kInt;
  if (value.is_boolean()) return kBool;
  if (value.is_null()) return kNull;
  if (value.is_array()) return kArray;
  return kObject;
}

using Shape = std::vector<std::pair<std::string, int>>;

// Checks that `object` has exactly the fields of `shape`, in order, each of an allowed
// type; a document also begins with "schema" (1) and ends with "error".
void ExpectShape(const Shape& shape, const Ordered& object, bool document = true) {
  // Keys are gathered in the object's own order, which ordered_json keeps as parsed.
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  std::vector<std::string> expected;
  // For a document the expected keys are schema, the shape's fields, then error; e.g. actions
  // gives schema, script, list, items, error.
  if (document) expected.push_back("schema");
  for (const auto& field : shape) expected.push_back(field.first);
  if (document) expected.push_back("error");
  EXPECT_EQ(expected, keys) << object.dump();
  if (document) {
    // value returns 0 when schema is absent, so a missing key fails here as well.
    EXPECT_EQ(1, object.value("schema", 0));
  }
  for (const auto& [key, types] : shape) {
    // A missing field is already reported by the key comparison; skipping it avoids the exception
    // that at would throw.
    if (!object.contains(key)) continue;
    // A field passes when its type bit is in the mask; e.g. a null default_cfg gives 8 & (1 | 8) =
    // 8, which is not 0.
    EXPECT_NE(0, TypeOf(object.at(key)) & types) << key << " in " << object.dump();
  }
}

// Every subcommand, whatever its flags, gives the one shape docs/json.md describes.
TEST_F(ContractTest, OneShapePerSubcommand) {
  // settings is a nested object, checked with document false, so no schema or error keys are
  // expected in it.
  const Shape settings_fields = {
      {"from", kString}, {"path", kString | kNull}, {"exists", kBool | kNull}};
  const Shape type = {{"script", kString},
                      {"type", kString},
                      {"protocols", kArray},
                      {"default_cfg", kString | kNull},
                      {"default_usp", kString | kNull}};
  const Shape driver = {{"script", kString},         {"type", kString},
                        {"platform", kString},       {"platform_code", kInt},
                        {"driver", kString | kNull}, {"arguments", kArray}};
  const Shape actions = {{"script", kString}, {"list", kString}, {"items", kArray}};
  const Shape ktp = {{"type", kString}, {"section", kString},          {"key", kString},
                     {"mode", kString}, {"relation", kString | kNull}, {"value", kString | kInt}};
  const Shape ini = {{"file", kString},           {"section", kString | kNull},
                     {"key", kString | kNull},    {"sections", kArray | kNull},
                     {"entries", kArray | kNull}, {"value", kString | kNull}};
  const Shape testinfo = {{"script", kString},
                          {"settings", kObject},
                          {"iterations", kInt | kNull},
                          {"parameters", kArray}};
  const Shape files = {{"script", kString}, {"settings", kObject}, {"files", kArray}};
  const Shape refresh = {
      {"script", kString},          {"run_logic", kString},      {"stale", kBool},
      {"outcome", kString | kNull}, {"replaced", kBool | kNull}, {"actions", kArray | kNull}};
  const Shape scan = {{"platform", kString}, {"scripts", kArray}, {"summary", kObject}};
  const std::string usr = web_ + "/web_basic.usr";
  box_.MakeDir("out");
  // Each case pairs a command line with the shape its document must have, so several flag sets
  // share one shape.
  const struct {
    const Shape* shape;
    std::vector<std::string> args;
  } cases[] = {
      {&type, {"type", web_}},
      {&driver, {"driver", web_}},
      {&driver, {"driver", web_, "--platform", "windows"}},
      {&actions, {"actions", web_}},
      {&actions, {"actions", web_, "--recorded"}},
      {&ktp, {"ktp", "VXWeb", "Pellam", "Linux"}},
      {&ktp, {"ktp", "Multi+VXWeb+WinSock", "Pellam", "EnableThreads", "--max"}},
      {&ini, {"ini", usr}},
      {&ini, {"ini", usr, "General"}},
      {&ini, {"ini", usr, "General", "Type"}},
      {&testinfo, {"testinfo", web_}},
      {&testinfo, {"testinfo", web_, "--settings-text", "[Iterations]\nNumOfIterations=2\n"}},
      {&files, {"files", web_, "--local"}},
      {&refresh, {"refresh", web_, "--check"}},
      {&refresh, {"refresh", web_}},
      {&scan, {"scan", web_}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json(c.args).dump());
    // Parsed in order: the order of the fields is part of the shape.
    std::vector<std::string> args = c.args;
    // Every case asks for JSON on the sandbox installation and must exit with 0.
    args.insert(args.end(), {"--json", "--install", install_});
    ToolRun run = RunTool(box_, args);
    EXPECT_EQ(0, run.exit_code) << run.err;
    Ordered document = Ordered::parse(run.out);
    ExpectShape(*c.shape, document);
    // Only documents that have a settings field get the nested check.
    if (document.contains("settings")) ExpectShape(settings_fields, document["settings"], false);
  }

  // scan's records and summary, inside its document and as lines of --jsonl.
  const Shape record = {{"record", kString},
                        {"script", kString},
                        {"type", kString},
                        {"protocols", kArray},
                        {"platform", kString},
                        {"driver", kString | kNull},
                        {"driver_arguments", kArray},
                        {"settings", kString | kNull},
                        {"iterations", kInt | kNull},
                        {"run_logic", kString | kNull},
                        {"parameters", kArray | kNull},
                        {"local_files", kObject | kNull},
                        {"global_files", kObject | kNull},
                        {"problems", kArray},
                        {"clean", kBool}};
  const Shape summary = {{"scripts", kInt},
                         {"clean", kInt},
                         {"with_problems", kInt},
                         {"unreadable", kInt},
                         {"problems", kObject}};
  // The first record of the scan document is checked as a plain object, and its local_files object
  // after it.
  Ordered scanned = Ordered::parse(
      RunTool(box_, {"scan", web_, "--json", "--install", install_}).out)["scripts"][0];
  ExpectShape(record, scanned, false);
  ExpectShape({{"count", kInt}, {"bytes", kInt}, {"files", kArray}}, scanned["local_files"], false);
  ToolRun lines = RunTool(box_, {"scan", web_, "--jsonl", "--install", install_});
  EXPECT_EQ(0, lines.exit_code) << lines.err;
  // --jsonl output is a record line followed by a summary line; end marks the first newline.
  size_t end = lines.out.find('\n');
  ExpectShape(record, Ordered::parse(lines.out.substr(0, end)));
  Shape summary_line = summary;
  // A summary line has a leading record field that the summary inside the document does not.
  summary_line.insert(summary_line.begin(), {"record", kString});
  ExpectShape(summary_line, Ordered::parse(lines.out.substr(end + 1)));

  json driver_answer = Json({"driver", web_});
  // With no flags, the driver arguments name the script type and the platform is linux.
  EXPECT_EQ(json({"--script-type", "VXWeb"}), driver_answer["arguments"]);
  EXPECT_EQ("linux", driver_answer["platform"]);
  ToolRun run = RunTool(box_, {"version", "--json"});  // no installation needed
  EXPECT_EQ(0, run.exit_code) << run.err;
  json version = json::parse(run.out);
  // version reports JSON schema 1 and the same version for tool and library.
  EXPECT_EQ(1, version["json_schema"]);
  EXPECT_EQ(version["tool"], version["library"]);
}

// Names and values that are not UTF-8 are carried byte for byte as U+0080..U+00FF.
TEST_F(ContractTest, BytesThatAreNotUtf8) {
  // The settings name, an action name and a file name contain single bytes above 0x7F that are not
  // valid UTF-8 on their own.
  std::string usr = box_.Write("latin/latin.usr",
                               "[General]\nType=VXWeb\nDefaultCfg=caf\xe9.cfg\n"
                               "[Actions]\nAct\xe9ion=Action.c\nfinish_run=\xff\xfe.c\n");
  box_.Write("latin/caf\xe9.cfg", "[Iterations]\nNumOfIterations=1\n");
  json actions = Json({"actions", usr});
  // Each such byte comes back as the code point of the same value; e.g. byte 0xE9 comes back as
  // U+00E9.
  EXPECT_EQ("Act\u00e9ion", actions.at("items").at(0).at("name"));
  json entries = Json({"ini", usr, "Actions"}).at("entries");
  // entries.at(1) is the second key of [Actions], finish_run, whose value held two such bytes.
  EXPECT_EQ("\u00ff\u00fe.c", entries.at(1).at("value"));
  json type = Json({"type", usr});
  EXPECT_EQ("caf\u00e9.cfg", type.at("default_cfg"));
  json files = Json({"files", usr, "--local"});
  bool found = false;
  for (const json& file : files.at("files")) {
    // The expected path is spelled with U+00E9, the form in which the JSON answer carries the file
    // name's 0xE9 byte.
    found = found || file.at("path") == box_.Path("latin/caf\u00e9.cfg");
  }
  EXPECT_TRUE(found) << files.dump();
}

TEST_F(ContractTest, VersionHelpAndCompletions) {
  ToolRun run = RunTool(box_, {"--version"});
  EXPECT_EQ(0, run.exit_code);
  // The version line joins the tool's version, the library's version from ktvu_version, and the
  // JSON schema number.
  EXPECT_EQ(std::string("ktvu ") + KTVU_VERSION_STRING + " (kt_pellam " + ktvu_version() +
                ", JSON schema 1)\n",
            run.out);

  std::vector<std::string> subcommands;
  run = RunTool(box_, {"--help"});
  EXPECT_EQ(0, run.exit_code);
  // Each of these fourteen subcommands must have a --help containing an Example and a line in the
  // main help that starts with two spaces and its name.
  for (const char* name : {"actions", "aed", "cmdline", "driver", "files", "ini", "ktp", "prepare",
                           "refresh", "scan", "session", "testinfo", "type", "version"}) {
    subcommands.push_back(name);
  }
  std::vector<std::string> helps = {run.out};
  for (const std::string& name : subcommands) {
    ToolRun sub = RunTool(box_, {name, "--help"});
    EXPECT_EQ(0, sub.exit_code) << name;
    EXPECT_NE(std::string::npos, sub.out.find("Example")) << name;
    EXPECT_NE(std::string::npos, run.out.find("\n  " + name + " ")) << name;
    helps.push_back(sub.out);
  }
  for (const std::string& help : helps) {
    // Walks each help text line by line; a last line without a newline ends at the end of the
    // text. Every line, the main help's included, must fit in 80 characters.
    for (size_t at = 0, end; at < help.size(); at = end + 1) {
      end = help.find('\n', at);
      if (end == std::string::npos) end = help.size();
      EXPECT_LE(end - at, 80u) << help.substr(at, end - at);
    }
  }

  // The completions name every subcommand and every option of the subcommands.
  for (const char* shell : {"bash", "zsh", "fish"}) {
    run = RunTool(box_, {"__complete-script", shell});
    EXPECT_EQ(0, run.exit_code) << shell;
    for (const std::string& name : subcommands) {
      EXPECT_NE(std::string::npos, run.out.find(name)) << shell << " " << name;
    }
    // Options are sampled through these five names, spread over several subcommands.
    for (const char* option : {"settings-text", "skip-validate", "platform", "out-usp", "jsonl"}) {
      EXPECT_NE(std::string::npos, run.out.find(option)) << shell << " " << option;
    }
  }
  // bash is there wherever the tests run: its completion must at least parse.
  run = RunTool(box_, {"__complete-script", "bash"});
  std::string script = box_.Write("ktvu.bash", run.out);
  // bash -n parses the script without running it, and a syntax error gives a non-zero status.
  EXPECT_EQ(0, std::system(("bash -n '" + script + "'").c_str()));
  run = RunTool(box_, {"__man"});
  EXPECT_EQ(0, run.exit_code);
  // The man page must begin with its .TH header and have a subsection for testinfo.
  EXPECT_EQ(0u, run.out.find(".TH KTVU 1"));
  EXPECT_NE(std::string::npos, run.out.find(".SS \"ktvu testinfo\""));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
