// ktvu ini: section names, a section's entries and one value of an INI file, as text and
// as JSON, read through the library's cache.
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

// Each test gets its own sandbox installation and an INI file with three sections: a value that
// holds '=' (Expr=a=b), a one-entry section and an empty last section.
class KtvuIni : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = box_.Install();
    // The installation reaches the tool only through --install, so one named by KTVU_INSTALL_DIR
    // in the test's environment cannot change what is read.
    unsetenv("KTVU_INSTALL_DIR");
    file_ = box_.Write("s.usr",
                       "[General]\nType=VXWeb\nExpr=a=b\n[Actions]\nAction=Action.c\n[Empty]\n");
  }

  // ktvu ini on the test's file with `args`; standard error joins the output, as a
  // terminal shows it.
  ToolRun RunIni(const std::vector<std::string>& args) {
    // The file and installation come first and the test's own arguments after them, so a section
    // and key given by a test take the positional places that follow the file.
    std::vector<std::string> all = {"ini", file_, "--install", install_};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(box_, all, ToolStderr::kIntoOut);
  }

  Sandbox box_;
  std::string install_;
  std::string file_;
};

TEST_F(KtvuIni, ListsSectionsEntriesAndOneValue) {
  ToolRun run = RunIni({"--json"});
  ASSERT_EQ(0, run.exit_code) << run.out;
  nlohmann::json answer = nlohmann::json::parse(run.out);
  EXPECT_EQ(file_, answer.at("file"));
  // Section names come back in file order, and a section with no entries is still listed.
  EXPECT_EQ(nlohmann::json({"General", "Actions", "Empty"}), answer.at("sections"));

  run = RunIni({"General", "--json"});
  ASSERT_EQ(0, run.exit_code) << run.out;
  // Only the first '=' splits a line, so Expr keeps the value "a=b" whole.
  EXPECT_EQ(nlohmann::json::parse(R"([{"key":"Type","value":"VXWeb"},
                                      {"key":"Expr","value":"a=b"}])"),
            nlohmann::json::parse(run.out).at("entries"));

  run = RunIni({"Empty", "--json"});
  ASSERT_EQ(0, run.exit_code) << run.out;
  // An empty section gives an empty array, not a missing field.
  EXPECT_EQ(nlohmann::json::array(), nlohmann::json::parse(run.out).at("entries"));

  run = RunIni({"General", "Expr", "--json"});
  ASSERT_EQ(0, run.exit_code) << run.out;
  EXPECT_EQ("a=b", nlohmann::json::parse(run.out).at("value"));

  run = RunIni({"Actions"});
  ASSERT_EQ(0, run.exit_code) << run.out;
  // Without --json the entries print as "key=value" after an "entries" label and two spaces.
  EXPECT_NE(std::string::npos, run.out.find("entries  Action=Action.c\n")) << run.out;
}

TEST_F(KtvuIni, LongListsAndValuesComeOutWhole) {
  std::string text = "[Big]\n";
  for (int i = 0; i < 2000; ++i)
    text += "Key" + std::to_string(i) + "=" + std::string(20, 'v') + "\n";
  text += "[Long]\nValue=" + std::string(10000, 'x') + "\n";
  for (int i = 0; i < 800; ++i) text += "[Section" + std::to_string(i) + "]\n";
  // Writing "s.usr" again replaces the fixture's file, so RunIni reads this text.
  box_.Write("s.usr", text);

  nlohmann::json answer = nlohmann::json::parse(RunIni({"--json"}).out);
  // 802 is Big, Long and the 800 numbered sections.
  EXPECT_EQ(802u, answer.at("sections").size());
  answer = nlohmann::json::parse(RunIni({"Big", "--json"}).out);
  ASSERT_EQ(2000u, answer.at("entries").size());
  // The last key being Key1999 shows the 2000 entries arrive whole and in order.
  EXPECT_EQ("Key1999", answer.at("entries").back().at("key"));
  answer = nlohmann::json::parse(RunIni({"Long", "Value", "--json"}).out);
  EXPECT_EQ(std::string(10000, 'x'), answer.at("value"));
}

TEST_F(KtvuIni, MissingFilesAndKeysFail) {
  ToolRun run = RunIni({"General", "NoSuchKey"});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("no key 'NoSuchKey' in section [General]"));

  std::string missing = box_.Path("none.usr");
  // This run names no installation, and the message checked is the library's own for the missing
  // file.
  run = RunTool(box_, {"ini", missing}, ToolStderr::kIntoOut);
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos,
            run.out.find("ktvu: ini: " + missing + ": The file '" + missing + "' does not exists."))
      << run.out;
}

}  // namespace
}  // namespace test
}  // namespace ktvu
