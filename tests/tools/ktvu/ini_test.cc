// ktvu ini: section names, a section's entries and one value of an INI file, as text and
// as JSON, read through the library's cache.
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

struct ToolRun {
  int exit_code = -1;
  std::string out;
};

// Runs the tool through the shell with arguments that need no quoting beyond '…'.
ToolRun RunIni(const std::string& args) {
  ToolRun run;
  std::string command = std::string(KTVU_TOOL_PATH) + " ini " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, got);
  int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class KtvuIni : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string install = box_.Install();
    unsetenv("KTVU_INSTALL_DIR");
    file_ = box_.Write("s.usr",
                       "[General]\nType=VXWeb\nExpr=a=b\n[Actions]\nAction=Action.c\n[Empty]\n");
    common_ = "'" + file_ + "' --install '" + install + "'";
  }

  Sandbox box_;
  std::string file_;
  std::string common_;
};

TEST_F(KtvuIni, ListsSectionsEntriesAndOneValue) {
  ToolRun run = RunIni(common_ + " --json");
  ASSERT_EQ(0, run.exit_code) << run.out;
  nlohmann::json answer = nlohmann::json::parse(run.out);
  EXPECT_EQ(file_, answer.at("file"));
  EXPECT_EQ(nlohmann::json({"General", "Actions", "Empty"}), answer.at("sections"));

  run = RunIni(common_ + " General --json");
  ASSERT_EQ(0, run.exit_code) << run.out;
  EXPECT_EQ(nlohmann::json::parse(R"([{"key":"Type","value":"VXWeb"},
                                      {"key":"Expr","value":"a=b"}])"),
            nlohmann::json::parse(run.out).at("entries"));

  run = RunIni(common_ + " Empty --json");
  ASSERT_EQ(0, run.exit_code) << run.out;
  EXPECT_EQ(nlohmann::json::array(), nlohmann::json::parse(run.out).at("entries"));

  run = RunIni(common_ + " General Expr --json");
  ASSERT_EQ(0, run.exit_code) << run.out;
  EXPECT_EQ("a=b", nlohmann::json::parse(run.out).at("value"));

  run = RunIni(common_ + " Actions");
  ASSERT_EQ(0, run.exit_code) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("entries  Action=Action.c\n")) << run.out;
}

TEST_F(KtvuIni, LongListsAndValuesComeOutWhole) {
  std::string text = "[Big]\n";
  for (int i = 0; i < 2000; ++i)
    text += "Key" + std::to_string(i) + "=" + std::string(20, 'v') + "\n";
  text += "[Long]\nValue=" + std::string(10000, 'x') + "\n";
  for (int i = 0; i < 800; ++i) text += "[Section" + std::to_string(i) + "]\n";
  box_.Write("s.usr", text);

  nlohmann::json answer = nlohmann::json::parse(RunIni(common_ + " --json").out);
  EXPECT_EQ(802u, answer.at("sections").size());
  answer = nlohmann::json::parse(RunIni(common_ + " Big --json").out);
  ASSERT_EQ(2000u, answer.at("entries").size());
  EXPECT_EQ("Key1999", answer.at("entries").back().at("key"));
  answer = nlohmann::json::parse(RunIni(common_ + " Long Value --json").out);
  EXPECT_EQ(std::string(10000, 'x'), answer.at("value"));
}

TEST_F(KtvuIni, MissingFilesAndKeysFail) {
  ToolRun run = RunIni(common_ + " General NoSuchKey");
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("no key 'NoSuchKey' in section [General]"));

  std::string missing = box_.Path("none.usr");
  run = RunIni("'" + missing + "'");
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos,
            run.out.find("Error (-81009): KT_PELLAM: The file '" + missing + "' does not exists."))
      << run.out;
}

}  // namespace
}  // namespace test
}  // namespace ktvu
