// ktvu actions and ktvu testinfo, run as a user runs them.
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

class TestInfoToolTest : public SampleToolTest {};

TEST_F(TestInfoToolTest, Actions) {
  const std::string script = scripts_ + "/params_table";
  struct Case {
    std::string flag;
    std::string key;
    nlohmann::json items;
  } cases[] = {
      {"", "actions", {"begin_run", "Action", "checkout", "finish_run"}},
      {"--transactions", "transactions", {"login", "search", "add_to_cart", "pay", "logout"}},
      {"--rendezvous", "rendezvous", {"before_pay", "after_login"}},
      {"--recorded", "recorded",
       nlohmann::json::parse(R"([{"name":"begin_run","value":"0"},{"name":"Action","value":"1"},
                                 {"name":"checkout","value":"1"},{"name":"finish_run","value":"0"}])")},
      {"--modified", "modified",
       nlohmann::json::parse(R"([{"name":"begin_run","value":"0"},{"name":"Action","value":"1"},
                                 {"name":"checkout","value":"0"},{"name":"finish_run","value":"0"}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::string> args = {"actions", script};
    if (!c.flag.empty()) args.push_back(c.flag);
    nlohmann::json answer = Json(args);
    EXPECT_EQ(script + "/params_table.usr", answer.at("script"));
    EXPECT_EQ(c.items, answer.at(c.key));
  }
  ToolRun run = RunTool(box_, {"actions", script, "--recorded", "--modified"});
  EXPECT_EQ(2, run.exit_code);
  run = RunTool(box_, {"actions", scripts_ + "/none"});
  EXPECT_EQ(2, run.exit_code);
}

TEST_F(TestInfoToolTest, TestInfoOfTheSampleScript) {
  nlohmann::json answer =
      Json({"testinfo", scripts_ + "/params_table", "--data-dir", box_.Path("shared_data")});
  EXPECT_EQ(scripts_ + "/params_table/default.cfg", answer.at("settings"));
  EXPECT_EQ(4, answer.at("iterations"));  // from the run logic
  const nlohmann::json& params = answer.at("parameters");
  ASSERT_EQ(7u, params.size());
  const nlohmann::json& city = params.at(2);
  EXPECT_EQ("City", city.at("name"));
  EXPECT_EQ("Global", city.at("location"));
  EXPECT_EQ(box_.Path("shared_data/cities.dat"), city.at("data_file"));
  EXPECT_EQ(2, city.at("line_count"));
  EXPECT_EQ("Once", city.at("update_method"));
  EXPECT_EQ("Random", city.at("row_selection"));
  const nlohmann::json& order = params.at(3);
  EXPECT_EQ("Order", order.at("name"));
  EXPECT_EQ(4, order.at("line_count"));
  EXPECT_EQ(2, order.at("start_row"));
  EXPECT_EQ("EachIteration", order.at("update_method"));
  EXPECT_EQ("Unique", order.at("row_selection"));
  EXPECT_EQ(5, order.at("value_for_each_vuser"));
}

TEST_F(TestInfoToolTest, TestInfoWithSettingsText) {
  std::string tmp = box_.MakeDir("tmp");
  setenv("TMPDIR", tmp.c_str(), 1);
  nlohmann::json answer = Json(
      {"testinfo", scripts_ + "/sap_basic", "--settings", "[Iterations]\nNumOfIterations=9\n"});
  unsetenv("TMPDIR");
  EXPECT_EQ("(text)", answer.at("settings"));
  EXPECT_EQ(9, answer.at("iterations"));
  EXPECT_EQ(9, answer.at("parameters").at(1).at("values"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST_F(TestInfoToolTest, TestInfoFailures) {
  // The profile's data directory does not hold the global data file.
  ToolRun run = RunTool(box_, {"testinfo", scripts_ + "/params_table", "--install", install_});
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("Error (-81009)")) << run.err;

  // Listed anyway, but the failure to count is not hidden.
  nlohmann::json answer = Json({"testinfo", scripts_ + "/params_table", "--skip-validate"}, 1);
  EXPECT_EQ(7u, answer.at("parameters").size());
  EXPECT_EQ(-1, answer.at("parameters").at(2).at("line_count"));
  EXPECT_EQ(-81020, answer.at("error").at("code"));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
