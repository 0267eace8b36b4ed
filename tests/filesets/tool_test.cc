// ktvu files and ktvu aed, run as a user runs them.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

// Adds one helper to SampleToolTest. The tests below use its inherited members scripts_, box_,
// install_ and Json, run the tool with arguments, and compare the rows Kinds extracts.
class FilesToolTest : public SampleToolTest {
 protected:
  // "list kind" by path, relative to the scripts' folder where it lies there.
  std::map<std::string, std::string> Kinds(const nlohmann::json& answer) const {
    std::map<std::string, std::string> kinds;
    for (const auto& file : answer["files"]) {
      std::string path = file["path"];
      // rfind from position 0 can only match at the start, so this is a prefix test. If scripts_
      // were "/s", "/s/file_sets/a.c" would become "file_sets/a.c", while "/srv/data/common.prm"
      // keeps its absolute form.
      if (path.rfind(scripts_ + "/", 0) == 0) path = path.substr(scripts_.size() + 1);
      // Rows whose shortened paths are equal overwrite each other, so the last one wins.
      kinds[path] = file["list"].get<std::string>() + " " + file["kind"].get<std::string>();
      // The exists flag is checked on the real file system with the full path; the shortened key
      // only labels a failing row.
      EXPECT_EQ(std::filesystem::exists(file["path"].get<std::string>()), file["exists"]) << path;
    }
    return kinds;
  }
};

TEST_F(FilesToolTest, KindsInWords) {
  // --data-dir decides where the global parameter file and global component are expected, which is
  // why those two rows carry /srv/data paths.
  nlohmann::json answer = Json({"files", scripts_ + "/file_sets", "--data-dir", "/srv/data"});
  std::map<std::string, std::string> expected = {
      {"file_sets/customers.dat", "local data_file"},
      {"file_sets/helpers.h", "local extra_file"},
      {"file_sets/notes.txt", "local extra_file"},
      {"file_sets/snapshot.grd2", "local extra_file"},
      {"file_sets/default.cfg", "local settings"},
      {"file_sets/default.usp", "local run_logic"},
      {"file_sets/file_sets.usr", "local descriptor"},
      {"file_sets/file_sets.prm", "local parameter_file"},
      {"file_sets/begin_run.c", "local action_source"},
      {"file_sets/Action.c", "local action_source"},
      {"file_sets/search.c", "local action_source"},
      {"file_sets/finish_run.c", "local action_source"},
      {"file_sets/lib/checksum.c", "local component"},
      {"file_sets/KtwiAedScript.xml", "local aed_file"},
      {"file_sets/browser.inf", "local protocol_file"},
      {"file_sets/data", "local protocol_file"},
      {"/srv/data/common.prm", "global parameter_file"},
      {"/srv/data/lib/checksum.c", "global component"},
      {"/opt/pellam/components/tls_support.so", "global component"},
  };
  // Comparing whole maps makes an extra or missing row fail as well as a wrong kind.
  EXPECT_EQ(expected, Kinds(answer));
}

// With --local, the missing data directory is left out unless --include-missing-dirs is given.
// --global lists only global rows. With --skip-validate the wildcard patterns are listed as they
// stand, instead of matched files like Action.c.
TEST_F(FilesToolTest, ListsAndOptions) {
  const std::string script = scripts_ + "/file_sets_multi";
  struct Case {
    std::vector<std::string> options;
    std::map<std::string, std::string> some;  // rows that must be there
    std::vector<std::string> absent;
  } cases[] = {
      {{"--local"},
       {{"file_sets_multi/orders.ws", "local protocol_file"}},
       {"file_sets_multi/data", "/opt/pellam/params/site.prm"}},
      {{"--local", "--include-missing-dirs"},
       {{"file_sets_multi/data", "local protocol_file"}},
       {"/opt/pellam/params/site.prm"}},
      {{"--global"},
       {{"/opt/pellam/params/site.prm", "global parameter_file"}},
       {"file_sets_multi/orders.ws"}},
      {{"--skip-validate", "--local"},
       {{"file_sets_multi/*.c", "local action_source"},
        {"file_sets_multi/*.inf", "local protocol_file"}},
       {"file_sets_multi/Action.c"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"files", script};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(nlohmann::json(args).dump());
    std::map<std::string, std::string> kinds = Kinds(Json(args));
    // operator[] turns a missing row into an empty string, so it fails as a mismatch. It also
    // inserts that key, so a path named in both some and absent would fail the next check.
    for (const auto& [path, kind] : c.some) EXPECT_EQ(kind, kinds[path]) << path;
    for (const std::string& path : c.absent) EXPECT_EQ(0u, kinds.count(path)) << path;
  }
}

TEST_F(FilesToolTest, GlobalDataFile) {
  nlohmann::json answer = Json(
      {"files", scripts_ + "/params_table", "--global", "--data-dir", box_.Path("shared_data")});
  // The table's data file lies outside scripts_, so its key is the full sandbox path.
  EXPECT_EQ("global data_file", Kinds(answer)[box_.Path("shared_data/cities.dat")]);
}

TEST_F(FilesToolTest, FailureShowsWhatWasListed) {
  // A data file that cannot be counted: with --skip-validate the list is shown and the
  // tool carries on; without it the tool fails.
  box_.Write("scripts/file_sets/file_sets.prm",
             "[parameter:Gone]\nParamName=Gone\nType=Table\nTable=gone.dat\nTableLocation=Local\n"
             "ColumnName=Col\nDelimiter=,\nStartRow=1\nGenerateNewVal=EachIteration\n"
             "SelectNextRow=Sequential\n");
  nlohmann::json answer = Json({"files", scripts_ + "/file_sets", "--local", "--skip-validate"});
  EXPECT_TRUE(answer["error"].is_null());
  EXPECT_EQ("local data_file", Kinds(answer)["file_sets/gone.dat"]);
  answer = Json({"files", scripts_ + "/file_sets", "--local"}, 1);
  EXPECT_EQ("file_missing", answer["error"]["name"]);

  // Run directly rather than through Json so the exit code and stderr can be read. The settings
  // text sets a rest time but no iteration count.
  ToolRun run = RunTool(box_, {"files", scripts_ + "/file_sets", "--settings-text",
                               "[Iterations]\nRestSeconds=1\n", "--install", install_});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("Number of iterations is not defined")) << run.err;
}

TEST_F(FilesToolTest, Aed) {
  nlohmann::json uses = Json({"aed", scripts_ + "/file_sets"});
  EXPECT_EQ(true, uses["uses_aed"]);
  // aed_file is the full path inside the script folder, while settings_name is the bare file name.
  EXPECT_EQ(scripts_ + "/file_sets/KtwiAedScript.xml", uses["aed_file"]);
  EXPECT_EQ("KtwiAedScript.xml", uses["settings_name"]);

  nlohmann::json none = Json({"aed", scripts_ + "/file_sets_multi"});
  EXPECT_EQ(false, none["uses_aed"]);
  EXPECT_TRUE(none["aed_file"].is_null());

  // Other settings that name another file, in their own folder.
  std::string cfg = box_.Write("elsewhere/run.cfg", "[WEB]\nAedFileNameScript=flow.xml\n");
  nlohmann::json other = Json({"aed", scripts_ + "/file_sets_multi", "--settings", cfg});
  EXPECT_EQ(true, other["uses_aed"]);
  // The name from AedFileNameScript is resolved against the settings file's folder, not the script
  // folder.
  EXPECT_EQ(box_.Path("elsewhere/flow.xml"), other["aed_file"]);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
