// ktvu_get_test_info: iterations, settings given as text, the parameter files a script
// uses, the sample scripts end to end, and the release of the answer.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/fault_env.h"
#include "tests/testinfo/testinfo_fixture.h"

namespace ktvu {
namespace test {
namespace {

namespace fs = std::filesystem;

// Names of the entries directly in dir. It is used to check that the temporary directory was left
// empty.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// Points TMPDIR (where the temporary settings files go) at dir for one test.
class TempDirGuard {
 public:
  // Remembers whether TMPDIR was set and its old value, so the destructor can restore it or unset
  // it.
  explicit TempDirGuard(const std::string& dir) {
    const char* old = getenv("TMPDIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TempDirGuard() {
    if (had_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

// The iteration count as the answer shows it: value_count of an EachIteration entry.
int IterationsOf(const std::vector<Row>& rows) { return rows.empty() ? -1 : rows[0].value_count; }

using TestInfoApiTest = TestInfoTest;

// A DefaultRunLogic file's RunLogicNumOfIterations takes the place of NumOfIterations. If that
// file has no count or does not exist, the result is KTVU_E_NO_ITERATIONS even though the settings
// hold one. Leading digits are read, so "5 times" gives 5. "None", 0, negative or absent counts,
// and a missing settings file, give KTVU_E_NO_ITERATIONS.
TEST_F(TestInfoApiTest, Iterations) {
  std::string usr = WriteScript({TableParam()});
  const std::string dir = box_.Path("scripts/s/");
  box_.Write("scripts/s/seven.usp", "[RunLogicRunRoot]\nRunLogicNumOfIterations=7\n");
  box_.Write("scripts/s/empty.usp", "[RunLogicRunRoot]\n");
  struct Case {
    const char* label;
    std::string cfg;
    int result;  // the iterations, or the code
  } cases[] = {
      {"settings", "[Iterations]\nNumOfIterations=3\n", 3},
      {"leading digits", "[Iterations]\nNumOfIterations=5 times\n", 5},
      {"run logic wins", "[General]\nDefaultRunLogic=seven.usp\n[Iterations]\nNumOfIterations=3\n",
       7},
      {"run logic without count",
       "[General]\nDefaultRunLogic=empty.usp\n[Iterations]\nNumOfIterations=3\n",
       KTVU_E_NO_ITERATIONS},
      {"run logic missing",
       "[General]\nDefaultRunLogic=none.usp\n[Iterations]\nNumOfIterations=3\n",
       KTVU_E_NO_ITERATIONS},
      {"None", "[Iterations]\nNumOfIterations=None\n", KTVU_E_NO_ITERATIONS},
      {"zero", "[Iterations]\nNumOfIterations=0\n", KTVU_E_NO_ITERATIONS},
      {"minus two", "[Iterations]\nNumOfIterations=-2\n", KTVU_E_NO_ITERATIONS},
      {"absent", "[Iterations]\nRestSeconds=0\n", KTVU_E_NO_ITERATIONS},
  };
  // Gives each case its own settings file name, so no case reads settings left by another.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string cfg = box_.Write("scripts/s/run" + std::to_string(n++) + ".cfg", c.cfg);
    std::vector<Row> rows;
    int rc = Run(usr, &rows, cfg);
    // A positive result is an expected iteration count. Anything else is the expected error code.
    if (c.result > 0) {
      EXPECT_KTVU(0, rc);
      EXPECT_EQ(c.result, IterationsOf(rows));
    } else {
      EXPECT_EQ(c.result, rc);
      // The message names the settings file that lacked a usable count.
      EXPECT_EQ(
          "Error (-81015): KT_PELLAM: Number of iterations is not defined in file '" + cfg + "'.",
          LastError());
    }
  }
  std::string missing = dir + "missing.cfg";
  EXPECT_KTVU(KTVU_E_NO_ITERATIONS, Run(usr, nullptr, missing));
}

// The settings may be passed as text instead of a path. The text is written to a temporary file
// under TMPDIR, whose name the message shows starting with "unq", and that file is removed
// afterwards on success and on failure. A relative run-logic name is looked for beside that file,
// where r.usp does not exist.
TEST_F(TestInfoApiTest, SettingsAsTextLeaveNoFileBehind) {
  std::string usr = WriteScript({TableParam()});
  std::string tmp = box_.MakeDir("tmp");
  TempDirGuard tmp_dir(tmp);
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"[Iterations]\nNumOfIterations=4\n", 4},
      {"[Iterations]\nNumOfIterations=0\n", KTVU_E_NO_ITERATIONS},
      // A run-logic file named by the text is looked for beside the temporary file.
      {"[General]\nDefaultRunLogic=r.usp\n[Iterations]\nNumOfIterations=4\n", KTVU_E_NO_ITERATIONS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Row> rows;
    int rc = Run(usr, &rows, c.text);
    if (c.result > 0) {
      EXPECT_KTVU(0, rc);
      EXPECT_EQ(c.result, IterationsOf(rows));
    } else {
      EXPECT_EQ(c.result, rc);
      EXPECT_NE(std::string::npos, LastError().find("in file '" + tmp + "/unq"));
    }
    // Checks that nothing remains under TMPDIR after each case, the failing ones included.
    EXPECT_TRUE(Listing(tmp).empty());
  }
}

// If the temporary settings file cannot be written, the call returns KTVU_E_SETTINGS_TEMP and
// leaves nothing in the directory.
TEST_F(TestInfoApiTest, SettingsTextThatCannotBeStored) {
  std::string usr = WriteScript({TableParam()});
  std::string tmp = box_.MakeDir("tmp");
  TempDirGuard tmp_dir(tmp);
  FaultEnv faults;
  faults.FailAlways(FaultEnv::kWriteNewFile);
  EXPECT_KTVU(KTVU_E_SETTINGS_TEMP, Run(usr, nullptr, "[Iterations]\nNumOfIterations=4\n"));
  EXPECT_EQ("Error (-81014): KT_PELLAM internal error (Failed at: 'ktvu_get_test_info')",
            LastError());
  EXPECT_TRUE(Listing(tmp).empty());
}

TEST_F(TestInfoApiTest, ParameterFilesOfTheScript) {
  // Version 4 keeps its parameters in the .usr and ignores the two file keys.
  std::string old_usr = box_.Write("scripts/old/old.usr",
                                   "[General]\nMajorVersion=4\nParameterFile=s.prm\n"
                                   "GlobalParameterFile=" +
                                       box_.Path("global.prm") + "\n" + TableParam("InUsr").Text());
  box_.Write("scripts/old/data.dat", "h\n1\n");
  box_.Write("scripts/old/s.prm", TableParam("InPrm").Text());
  box_.Write("global.prm",
             TableParam("Global").With("Table", "g.dat").With("TableLocation", "Global").Text());
  box_.Write("global/g.dat", "h\n1\n2\n3\n4\n");
  box_.Write("scripts/old/default.cfg", "[Iterations]\nNumOfIterations=2\n");
  std::vector<Row> rows;
  // Only the parameter inside the version-4 .usr is listed. s.prm and the global file are not
  // read.
  EXPECT_KTVU(0, Run(old_usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("InUsr", rows[0].name);

  // Version 5: the global file first, then the local one.
  std::string usr =
      WriteScript({TableParam("Local")}, "GlobalParameterFile=" + box_.Path("global.prm") + "\n");
  // With version 5 the global file's parameter comes first. Its count of 4 comes from global/g.dat
  // in the global data directory.
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("Global", rows[0].name);
  EXPECT_EQ(4, rows[0].line_count);
  EXPECT_EQ("Local", rows[1].name);

  // A relative global file is taken as it stands, not from the script's directory.
  box_.Write("scripts/rel/rel_global.prm", TableParam("NotLoaded").Text());
  // The relative name is not looked up in the script's directory, so rel_global.prm is not loaded
  // and no error is raised.
  usr = WriteScript({TableParam("Local")}, "GlobalParameterFile=rel_global.prm\n", "", "rel");
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("Local", rows[0].name);

  // An absolute ParameterFile; none at all gives an empty answer.
  std::string elsewhere = box_.Write(
      "elsewhere.prm", TableParam("Abs").With("TableLocation", box_.Path("scripts/s")).Text());
  usr = WriteScript({}, "", "", "abs");
  box_.Write("scripts/abs/abs.usr", "[General]\nMajorVersion=5\nParameterFile=" + elsewhere + "\n");
  // The descriptor was rewritten at the same path, so its cached copy is cleared before the run.
  ktvu_clear_cashed_file(usr.c_str());
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("Abs", rows[0].name);
  box_.Write("scripts/abs/abs.usr", "[General]\nMajorVersion=5\n");
  ktvu_clear_cashed_file(usr.c_str());
  // With no ParameterFile the run succeeds with no entries.
  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_TRUE(rows.empty());
}

// Runs the copied example scripts against the copied shared data and compares every field of every
// entry. Region has no data file, so its expected path is empty.
TEST_F(TestInfoApiTest, SampleScripts) {
  std::string scripts = box_.CopyTree(ExamplesDir() + "/scripts", "samples");
  std::string data = box_.CopyTree(ExamplesDir() + "/shared_data", "samples/shared_data");
  // The "Global" location of City resolves into this copied directory.
  ASSERT_KTVU(0, ktvu_set_global_data_dir(data.c_str()));
  struct Expected {
    std::string name;
    std::string file;  // relative to the samples' directory
    int location, line_count, start_row, value_count, value_for_each_vuser, select;
    std::string delimiter;
  };
  struct Case {
    std::string script;
    std::vector<Expected> rows;
  } cases[] = {
      {"params_table",
       {{"UserName", "params_table/users.dat", 0, 3, 1, 4, -1, 1, ","},
        {"Password", "params_table/users.dat", 0, 3, 1, 4, -1, 1, ","},
        {"City", "shared_data/cities.dat", 1, 2, 1, 1, -1, 0, ";"},
        {"Order", "params_table/orders.dat", 0, 4, 2, 4, 5, 2, "|"},
        {"Ticket", "params_table/orders.dat", 0, 4, 2, 4, -1, 2, "|"},
        {"Prices", "params_table/prices.csv", 0, 3, 1, 1, -1, 2, ","},
        {"Price", "params_table/prices.csv", 0, 3, 1, 1, -1, 3, ","}}},
      {"active_script",
       {{"Account", "active_script/accounts.txt", 0, 3, 1, 6, -1, 0, ";"},
        {"Region", "", 0, 1, 1, 1, -1, 2, ","}}},
      {"sap_basic",
       {{"Material", "sap_basic/materials.csv", 0, 4, 1, 1, -1, 2, ","},
        {"Plant", "sap_basic/plants.csv", 0, 2, 1, 1, -1, 1, ","}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string dir = scripts + "/" + c.script + "/";
    std::vector<Row> rows;
    EXPECT_KTVU(0, Run(dir + c.script + ".usr", &rows, dir + "default.cfg"));
    ASSERT_EQ(c.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const Expected& e = c.rows[i];
      const Row& row = rows[i];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(e.name, row.name);
      // Expected file paths are relative to the copied samples and get the samples' directory in
      // front. An empty one stays empty.
      EXPECT_EQ(e.file.empty() ? "" : scripts + "/" + e.file, row.path);
      EXPECT_EQ(e.location, row.location);
      EXPECT_EQ(e.line_count, row.line_count);
      EXPECT_EQ(e.start_row, row.start_row);
      EXPECT_EQ(e.value_count, row.value_count);
      EXPECT_EQ(e.value_for_each_vuser, row.value_for_each_vuser);
      EXPECT_EQ(e.select, row.select_next_row);
      EXPECT_EQ(e.delimiter, row.delimiter);
    }
  }
}

// A relative TableLocation is kept relative in the entry's path. The file is counted from the
// working directory, while the file key is built from the script's directory. The working
// directory is restored before any row assertion, because an early return would otherwise leave it
// changed.
TEST_F(TestInfoApiTest, SampleWithADirectoryLocationFromTheWorkingDirectory) {
  std::string dir = box_.Script("shared_tables");
  std::string cwd = fs::current_path();
  ASSERT_EQ(0, chdir(dir.c_str()));
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(dir + "/shared_tables.usr", &rows, dir + "/default.cfg"));
  ASSERT_EQ(0, chdir(cwd.c_str()));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(2, rows[0].location);
  EXPECT_EQ("shared/products.dat", rows[0].path);
  EXPECT_EQ(5, rows[0].line_count);
  EXPECT_EQ(dir + "/shared/products.dat~!~Product", rows[0].file_key);
}

// A script named without a directory: its local data file and parameter file are names
// in the working directory, without a separator in front that would put them in the root.
TEST_F(TestInfoApiTest, LocalFilesOfABareScriptName) {
  std::string usr = WriteScript({TableParam("Local")});
  // The settings path is taken before changing directory.
  std::string cfg = CfgOf(usr);
  std::string cwd = fs::current_path();
  ASSERT_EQ(0, chdir(fs::path(usr).parent_path().c_str()));
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(fs::path(usr).filename().string(), &rows, cfg));
  ASSERT_EQ(0, chdir(cwd.c_str()));
  ASSERT_EQ(1u, rows.size());
  // With a bare script name the local path is just the file name, and its 3 lines are counted from
  // the working directory.
  EXPECT_EQ("data.dat", rows[0].path);
  EXPECT_EQ(3, rows[0].line_count);
}

// A null script, settings argument or out-pointer is an internal error that leaves info null.
// Freeing a null answer returns 0.
TEST_F(TestInfoApiTest, BadArguments) {
  TestInfo* info = nullptr;
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_test_info(nullptr, "x", &info));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_test_info')",
            LastError());
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_test_info("x.usr", nullptr, &info));
  EXPECT_KTVU(KTVU_E_INTERNAL, ktvu_get_test_info("x.usr", "x", nullptr));
  EXPECT_EQ(nullptr, info);
  EXPECT_EQ(0, ktvu_free_test_info(nullptr));
}

// Without a started session the call fails with KTVU_E_NO_ITERATIONS, not a not-started code, and
// info stays null.
TEST(TestInfoNoSession, NotStartedGivesNoIterations) {
  Sandbox box;
  std::string usr = box.Script("params_table") + "/params_table.usr";
  std::string cfg = box.Path("scripts/params_table/default.cfg");
  TestInfo* info = nullptr;
  EXPECT_EQ(KTVU_E_NO_ITERATIONS, ktvu_get_test_info(usr.c_str(), cfg.c_str(), &info));
  EXPECT_EQ(nullptr, info);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
