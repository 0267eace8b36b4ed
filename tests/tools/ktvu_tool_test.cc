// Runs the ktvu binary and checks what a user sees: exit codes, messages and JSON.
#include <stdlib.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

TEST(KtvuSession, BundledInstallationAsJson) {
  Sandbox box;
  unsetenv("KTVU_INSTALL_DIR");
  unsetenv("KTVU_PROFILE_DIR");
  ToolRun run = RunTool(box, {"session", "--json"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  nlohmann::json answer = nlohmann::json::parse(run.out);
  std::string install = ExamplesDir() + "/install";
  EXPECT_EQ(install, answer.at("installation"));
  EXPECT_EQ(install + "/dat/pellam.dat", answer.at("pellam_dat"));
  EXPECT_EQ(install + "/dat/param.dat", answer.at("param_dat"));
  EXPECT_EQ(install + "/dat/protocols/", answer.at("protocols_directory"));
  // The bundled profile sits in the installation when KTVU_PROFILE_DIR is not set.
  EXPECT_EQ(install + "/profile/pellam.ini", answer.at("profile_file"));
  // Named relative to the profile: the samples' shared data.
  EXPECT_EQ(ExamplesDir() + "/shared_data", answer.at("data_directory"));
  EXPECT_EQ(true, answer.at("profile_file_exists"));
  EXPECT_EQ(1, answer.at("schema"));
  EXPECT_TRUE(answer.at("error").is_null());
}

TEST(KtvuSession, TextNamesEveryPath) {
  Sandbox box;
  std::string install = box.Install();
  box.Write("profile/pellam.ini", "[Misc]\nDataDir=/srv/ktvu data\n");
  // A trailing separator must not change what the library is pointed at.
  ToolRun run = RunTool(box, {"session", "--install", install + "/"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  const std::vector<std::string> lines = {
      "installation         " + install + "\n",
      "pellam.dat           " + install + "/dat/pellam.dat\n",
      "data directory       /srv/ktvu data\n",
  };
  for (const std::string& line : lines) {
    EXPECT_NE(std::string::npos, run.out.find(line)) << line << "in\n" << run.out;
  }
}

TEST(KtvuSession, InstallationFromEnvironmentWithoutProfile) {
  Sandbox box;
  std::string install = box.Install();  // an empty profile directory
  setenv("KTVU_INSTALL_DIR", install.c_str(), 1);
  ToolRun run = RunTool(box, {"session", "--json"});
  ASSERT_EQ(0, run.exit_code) << run.err;
  nlohmann::json answer = nlohmann::json::parse(run.out);
  EXPECT_EQ(install, answer.at("installation"));
  EXPECT_TRUE(answer.at("data_directory").is_null());  // the profile names none
}

// A missing installation is a wrong command line; a broken one is the library's failure,
// told with its message and where the installation was looked for.
TEST(KtvuSession, BrokenInstallationsSayWhereTheToolLooked) {
  struct Case {
    const char* remove;  // relative to the installation; null: no installation at all
    int exit_code;
    const char* message;
  };
  for (const Case& c :
       {Case{nullptr, 2, "no installation at @ (from --install)"},
        Case{"dat/pellam.dat", 1,
             "Cannot find the file 'pellam.dat'.; the installation @ comes from --install"},
        Case{"dat/param.dat", 1, "Cannot find the file 'param.dat'."}}) {
    SCOPED_TRACE(c.message);
    Sandbox box;
    std::string install = box.Path("missing");
    if (c.remove != nullptr) {
      install = box.Install();
      std::remove((install + "/" + c.remove).c_str());
    }
    std::string message = c.message;
    if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, install);
    ToolRun run = RunTool(box, {"session", "--install", install, "--json"});
    EXPECT_EQ(c.exit_code, run.exit_code);
    EXPECT_EQ(0u, run.err.find("ktvu: session: " + message)) << run.err;
    nlohmann::json error = nlohmann::json::parse(run.out).at("error");
    EXPECT_EQ(run.err, "ktvu: session: " + error.at("message").get<std::string>() + "\n");
  }
}

TEST(KtvuUsage, WrongCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"no-such-command"},
                                                       {"session", "--bogus"},
                                                       {"session", "extra"},
                                                       {"session", "--install"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(nlohmann::json(args).dump());
    Sandbox box;
    ToolRun run = RunTool(box, args);
    EXPECT_EQ(2, run.exit_code);
    EXPECT_NE("", run.err);
  }
}

TEST(KtvuUsage, HelpExitsWithZero) {
  Sandbox box;
  ToolRun run = RunTool(box, {"--help"});
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("session"));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
