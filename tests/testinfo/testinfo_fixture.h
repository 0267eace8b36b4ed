// Fixtures of the test-information tests: a session on the sample installation with
// a global data directory, scripts built from parameter tables, and the answer of
// ktvu_get_test_info copied into plain rows.
#ifndef KTVU_TESTS_TESTINFO_TESTINFO_FIXTURE_H_
#define KTVU_TESTS_TESTINFO_TESTINFO_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

// One parameter of a parameter file: its name and its attributes in order.
struct Param {
  std::string section;  // the section name after "parameter:"
  std::vector<std::pair<std::string, std::string>> attributes;

  // The attributes without key (every spelling), or with key's value replaced (added
  // when absent).
  Param Without(const std::string& key) const;
  Param With(const std::string& key, const std::string& value) const;
  std::string Text() const;  // "[parameter:<section>]" and its key lines
};

// A table parameter on the local data file "data.dat" that every reader accepts.
Param TableParam(const std::string& name = "P");
// The same kinds for the section readers (ActiveScript scripts, spreadsheets, sap
// scripts; the sap one needs a "[SAPSpreadSheet:data.dat]" section beside it).
Param QvsParam(const std::string& name = "P");
Param SheetParam(const std::string& name = "P");
Param SapParam(const std::string& name = "P");

// One entry of a TestInfo, copied out.
struct Row {
  std::string name;
  std::string path;
  std::string file_key;
  std::string delimiter;
  std::string qualifier;
  int location = 0;
  int line_count = 0;
  int start_row = 0;
  int value_count = 0;
  int value_for_each_vuser = 0;
  int select_next_row = 0;
};

// Copies every entry of info (which may be null) and checks the invariants every
// entry keeps (entry_flag 1, the copies of start row and line count).
std::vector<Row> Rows(const TestInfo* info);

class TestInfoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes scripts/<name>/: <name>.usr ([General] with the lines of general, then Type
  // VXWeb, MajorVersion 5 and ParameterFile <name>.prm, which general's own lines
  // override), <name>.prm with the parameters and extra text, default.cfg with
  // NumOfIterations = 3 and, when missing, data.dat with 3 data lines. Drops the
  // rewritten files from the INI cache. Returns the .usr path.
  std::string WriteScript(const std::vector<Param>& params, const std::string& general = "",
                          const std::string& prm_extra = "", const std::string& name = "s");
  // The default.cfg beside a script written by WriteScript.
  std::string CfgOf(const std::string& usr) const;

  // ktvu_get_test_info with settings (default: CfgOf(usr)); the rows are copied into
  // *rows when it is given, and the record is released.
  int Run(const std::string& usr, std::vector<Row>* rows = nullptr,
          const std::string& settings = "");

  Sandbox box_;
  std::string data_dir_;  // the global data directory of the session
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_TESTINFO_TESTINFO_FIXTURE_H_
