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

// Adds nothing to SampleToolTest; it only gives these tests their own name.
class TestInfoToolTest : public SampleToolTest {};

// A list of names as `actions` gives it: each item a name without a value.
nlohmann::json Names(const std::vector<std::string>& names) {
  // Starts from an explicit empty array, so an empty list of names still compares equal to [].
  nlohmann::json items = nlohmann::json::array();
  for (const std::string& name : names) items.push_back({{"name", name}, {"value", nullptr}});
  return items;
}

// Each case runs actions on the sample script with at most one list flag. Without a flag the list
// reported is "actions".
TEST_F(TestInfoToolTest, Actions) {
  const std::string script = scripts_ + "/params_table";
  struct Case {
    std::string flag;
    std::string key;
    nlohmann::json items;
  } cases[] = {
      {"", "actions", Names({"begin_run", "Action", "checkout", "finish_run"})},
      {"--transactions", "transactions",
       Names({"login", "search", "add_to_cart", "pay", "logout"})},
      {"--rendezvous", "rendezvous", Names({"before_pay", "after_login"})},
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
    // The answer names the .usr file, although the script folder was given.
    EXPECT_EQ(script + "/params_table.usr", answer.at("script"));
    EXPECT_EQ(c.key, answer.at("list"));
    EXPECT_EQ(c.items, answer.at("items"));
  }
  // Two list flags at once are refused with exit code 2, and so is a script folder that does not
  // exist.
  ToolRun run = RunTool(box_, {"actions", script, "--recorded", "--modified"});
  EXPECT_EQ(2, run.exit_code);
  run = RunTool(box_, {"actions", scripts_ + "/none"});
  EXPECT_EQ(2, run.exit_code);
}

TEST_F(TestInfoToolTest, TestInfoOfTheSampleScript) {
  // --data-dir points the global data directory at the sandbox's shared_data, where the City
  // parameter's cities.dat is found.
  nlohmann::json answer =
      Json({"testinfo", scripts_ + "/params_table", "--data-dir", box_.Path("shared_data")});
  EXPECT_EQ(scripts_ + "/params_table/default.cfg", answer.at("settings").at("path"));
  EXPECT_EQ("default_cfg", answer.at("settings").at("from"));
  EXPECT_EQ(4, answer.at("iterations"));  // from the run logic
  const nlohmann::json& params = answer.at("parameters");
  // ASSERT, because the entries at indices 2 and 3 are read below.
  ASSERT_EQ(7u, params.size());
  // Entries are checked by position, so the order of parameters in the answer is part of what is
  // tested.
  const nlohmann::json& city = params.at(2);
  EXPECT_EQ("City", city.at("name"));
  EXPECT_EQ("global", city.at("location"));
  EXPECT_EQ(box_.Path("shared_data/cities.dat"), city.at("data_file"));
  EXPECT_EQ(2, city.at("line_count"));
  EXPECT_EQ("once", city.at("update_method"));
  EXPECT_EQ("random", city.at("row_selection"));
  const nlohmann::json& order = params.at(3);
  EXPECT_EQ("Order", order.at("name"));
  EXPECT_EQ(4, order.at("line_count"));
  EXPECT_EQ(2, order.at("start_row"));
  EXPECT_EQ("each_iteration", order.at("update_method"));
  EXPECT_EQ("unique", order.at("row_selection"));
  EXPECT_EQ(5, order.at("value_for_each_vuser"));
}

TEST_F(TestInfoToolTest, TestInfoWithSettingsText) {
  std::string tmp = box_.MakeDir("tmp");
  // TMPDIR points at a fresh empty folder, so the last check can see that settings text leaves no
  // temporary file behind.
  setenv("TMPDIR", tmp.c_str(), 1);
  nlohmann::json answer = Json({"testinfo", scripts_ + "/sap_basic", "--settings-text",
                                "[Iterations]\nNumOfIterations=9\n"});
  unsetenv("TMPDIR");
  EXPECT_EQ("settings_text_option", answer.at("settings").at("from"));
  EXPECT_TRUE(answer.at("settings").at("path").is_null());
  EXPECT_EQ(9, answer.at("iterations"));
  // The second parameter's value count follows the nine iterations of the settings text.
  EXPECT_EQ(9, answer.at("parameters").at(1).at("values"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST_F(TestInfoToolTest, TestInfoFailures) {
  // The profile's data directory does not hold the global data file.
  ToolRun run = RunTool(box_, {"testinfo", scripts_ + "/params_table", "--install", install_});
  // Given only the profile's data directory, testinfo fails with exit code 1 and names the missing
  // file.
  EXPECT_EQ(1, run.exit_code);
  EXPECT_NE(std::string::npos, run.err.find("/cities.dat' does not exists.\n")) << run.err;

  // Listed anyway as --skip-validate asks: the file that could not be counted has no
  // line count, and the tool succeeds.
  nlohmann::json answer = Json({"testinfo", scripts_ + "/params_table", "--skip-validate"});
  EXPECT_EQ(7u, answer.at("parameters").size());
  // The City entry, at index 2, has a null line count and reports its data file as missing.
  EXPECT_TRUE(answer.at("parameters").at(2).at("line_count").is_null());
  EXPECT_EQ(false, answer.at("parameters").at(2).at("data_file_exists"));
  EXPECT_TRUE(answer.at("error").is_null());
}

}  // namespace
}  // namespace test
}  // namespace ktvu
