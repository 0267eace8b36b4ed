// The ktvu subcommands over the settings exports, run as a user runs them: prepare and
// refresh, their exit codes, text and JSON.
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

// Each test gets a fresh sandbox holding an installation, the earlier_runlogic script and an empty
// out folder for outputs.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = box_.Install();
    // script_ is the script's folder, which is passed to the tool as its first argument.
    script_ = box_.Script("earlier_runlogic");
    box_.MakeDir("out");
  }

  Sandbox box_;
  std::string install_, script_;
};

TEST_F(ToolTest, PrepareBuildsRunLogic) {
  // With no --usp, the run logic is built from the script's actions, and the find below checks
  // they appear in order. --json makes stdout a single JSON object, which is parsed below.
  ToolRun run =
      RunTool(box_, {"prepare", script_, "--out-cfg", box_.Path("out/run.cfg"), "--out-usp",
                     box_.Path("out/run.usp"), "--install", install_, "--json"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  nlohmann::json answer = nlohmann::json::parse(run.out);
  EXPECT_EQ("VXWeb", answer.at("type"));
  EXPECT_EQ(install_ + "/dat/pellam.dat", answer.at("pellam_dat"));
  EXPECT_EQ(box_.Path("out/run.cfg"), answer.at("settings"));
  EXPECT_NE(std::string::npos,
            box_.Read("out/run.usp").find("Profile Actions name=begin_run,Action,search"));
}

TEST_F(ToolTest, PrepareCopiesGivenFilesAsText) {
  std::string web = box_.Script("web_basic");
  // Both source files are given, so the output run logic must match the source byte for byte.
  ToolRun run =
      RunTool(box_, {"prepare", web, "--settings", web + "/default.cfg", "--usp",
                     web + "/default.usp", "--out-cfg", box_.Path("out/w.cfg"), "--out-usp",
                     box_.Path("out/w.usp"), "--force", "--install", install_});
  ASSERT_EQ(0, run.exit_code) << run.err;
  // Text output pads each label to a fixed column and ends each line with \n.
  EXPECT_NE(std::string::npos, run.out.find("type        VXWeb\n"));
  EXPECT_NE(std::string::npos, run.out.find("pellam.dat  " + install_ + "/dat/pellam.dat\n"));
  EXPECT_EQ(box_.Read(web + "/default.usp"), box_.Read("out/w.usp"));
}

TEST_F(ToolTest, PrepareFailures) {
  // untyped has a [General] section but no Type key, so the failure comes from the library rather
  // than from argument checks.
  std::string untyped = box_.Write("untyped/untyped.usr", "[General]\nDefaultCfg=x.cfg\n");
  const std::string out_cfg = box_.Path("out/run.cfg"), out_usp = box_.Path("out/run.usp");
  // Argument errors exit with 2, and a failure reported by the library exits with 1, as the
  // untyped row shows.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } rows[] = {
      {"no output folder",
       {"prepare", script_, "--out-cfg", out_cfg, "--out-usp", box_.Path("none/run.usp")},
       2,
       "no such folder: " + box_.Path("none") + " (--out-usp " + box_.Path("none/run.usp") + ")"},
      {"missing settings",
       {"prepare", script_, "--settings", box_.Path("gone.cfg"), "--out-cfg", out_cfg, "--out-usp",
        out_usp},
       2,
       "no such file: " + box_.Path("gone.cfg") + " (--settings)"},
      {"what the code means, for a message that names only the library's function",
       {"prepare", untyped, "--out-cfg", out_cfg, "--out-usp", out_usp},
       1,
       "ktvu: prepare: " + untyped + ": the script has no usable type\n"},
      {"no --out-usp", {"prepare", script_, "--out-cfg", out_cfg}, 2, "--out-usp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args = row.args;
    // --install is added to every row, so each row differs only in the argument under test.
    args.insert(args.end(), {"--install", install_});
    ToolRun run = RunTool(box_, args);
    EXPECT_EQ(row.exit_code, run.exit_code);
    // err is matched as a substring, so the bare "--out-usp" row only checks that the missing
    // option is named.
    EXPECT_NE(std::string::npos, run.err.find(row.err)) << run.err;
    // Nothing is left behind by a failed preparation.
    EXPECT_FALSE(std::filesystem::exists(out_cfg));
  }
}

// A stale run logic: --check only tells; without --yes it is kept (missing actions are
// still appended) and the tool says so; with --yes it is replaced by the run logic the
// script's settings name.
TEST_F(ToolTest, Refresh) {
  // The settings name default.usp as the default run logic, which gives a --yes run a file to copy
  // in.
  box_.Write("scripts/earlier_runlogic/default.cfg",
             "[General]\nDefaultRunLogic=default.usp\n\n[Iterations]\nNumOfIterations=4\n");
  // begin_run is in the script and Gone is not, which makes this run logic stale.
  std::string usp =
      box_.Write("out/run.usp", "[Profile Actions]\nProfile Actions name=begin_run,Gone\n");
  std::vector<std::string> base = {"refresh",   script_,  "--usp", usp,
                                   "--install", install_, "--json"};

  std::vector<std::string> check = base;
  check.push_back("--check");
  ToolRun run = RunTool(box_, check);
  // With --check, a stale run logic exits with 1, and the file stays untouched, as the read below
  // confirms.
  ASSERT_EQ(1, run.exit_code) << run.err;  // the check found a stale run logic
  nlohmann::json checked = nlohmann::json::parse(run.out);
  EXPECT_EQ(true, checked.at("stale"));
  EXPECT_EQ("stale_run_logic", checked.at("error").at("name"));
  EXPECT_TRUE(checked.at("outcome").is_null());
  EXPECT_EQ("[Profile Actions]\nProfile Actions name=begin_run,Gone\n", box_.Read(usp));

  // Without --yes, Gone is kept and the script's missing actions are appended after it, in the
  // script's order.
  run = RunTool(box_, base);
  ASSERT_EQ(0, run.exit_code) << run.err;
  nlohmann::json kept = nlohmann::json::parse(run.out);
  EXPECT_EQ(false, kept.at("replaced"));
  EXPECT_EQ("kept_stale", kept.at("outcome"));
  EXPECT_EQ((std::vector<std::string>{"begin_run", "Gone", "Action", "search", "finish_run"}),
            kept.at("actions").get<std::vector<std::string>>());

  // The file still lists Gone after the append, so it is still stale, and --yes replaces it
  // entirely with the script's default.usp.
  std::vector<std::string> yes = base;
  yes.push_back("--yes");
  run = RunTool(box_, yes);
  ASSERT_EQ(0, run.exit_code) << run.err;
  EXPECT_EQ(true, nlohmann::json::parse(run.out).at("replaced"));
  EXPECT_EQ(box_.Read(script_ + "/default.usp"), box_.Read(usp));
}

// A run logic that cannot be written fails the command, which names the file.
TEST_F(ToolTest, UnwritableRunLogicFailsTheCommand) {
  const std::string out_usp = box_.Write("out/run.usp", "[Profile Actions]\nold=1\n");
  // The read-only output must make prepare fail with 1, name the file and keep its old content.
  SetReadOnly(out_usp, true);
  ToolRun run = RunTool(box_, {"prepare", script_, "--out-cfg", box_.Path("out/run.cfg"),
                               "--out-usp", out_usp, "--install", install_});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find(out_usp)) << run.err;
  EXPECT_EQ("[Profile Actions]\nold=1\n", box_.Read(out_usp));

  // Actions to append to a read-only run logic; a stale one to replace in a read-only folder
  // by the run logic the script's settings name.
  box_.Write("scripts/earlier_runlogic/default.cfg",
             "[General]\nDefaultRunLogic=default.usp\n\n[Iterations]\nNumOfIterations=4\n");
  const std::string usp =
      box_.Write("ro/run.usp", "[Profile Actions]\nProfile Actions name=begin_run\n");
  SetReadOnly(usp, true);
  // The file itself stays writable, so replacing it fails only because its folder is read-only.
  const std::string stale =
      box_.Write("rodir/run.usp", "[Profile Actions]\nProfile Actions name=Gone\n");
  SetReadOnly(box_.Path("rodir"), true);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"refresh", script_, "--usp", usp},
        std::vector<std::string>{"refresh", script_, "--usp", stale, "--yes"}}) {
    // args[3] is the --usp path in both runs, so both the trace and the error check name the file
    // under test.
    SCOPED_TRACE(args[3]);
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--install", install_});
    run = RunTool(box_, all);
    EXPECT_EQ(1, run.exit_code) << run.out;
    EXPECT_NE(std::string::npos, run.err.find(args[3])) << run.err;
  }
  // The folder is made writable again before its file is read back.
  SetReadOnly(box_.Path("rodir"), false);
  EXPECT_EQ("[Profile Actions]\nProfile Actions name=begin_run\n", box_.Read(usp));
  EXPECT_EQ("[Profile Actions]\nProfile Actions name=Gone\n", box_.Read(stale));
}

TEST_F(ToolTest, RefreshUpToDateAsText) {
  std::string web = box_.Script("web_basic");
  // With no --usp, the tool checks the script's own default.usp, and the text output names that
  // file.
  ToolRun run = RunTool(box_, {"refresh", web, "--install", install_});
  ASSERT_EQ(0, run.exit_code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("run logic  " + web + "/default.usp\n"));
  EXPECT_NE(std::string::npos, run.out.find("stale      false\n"));
  EXPECT_NE(std::string::npos, run.out.find("outcome    up_to_date\n"));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
