/*
 * Builds parameter files for the test-information tests and reads their answers back. Param values
 * are changed by copy through Without and With, then rendered by Text into the .prm file.
 * WriteScript writes that file beside a .usr, a default.cfg and a data.dat. Run passes the .usr
 * and its settings to ktvu_get_test_info, copies the returned record through its linked list with
 * Rows, and frees the record. SetUp installs the sandbox and starts the session before any script
 * is written; TearDown closes and ends it.
 */
#include "tests/testinfo/testinfo_fixture.h"

#include <strings.h>

#include <fstream>

#include "src/containers/link_lst.h"
#include "src/frame/session.h"

namespace ktvu {
namespace test {

// Rebuilds the list rather than erasing in place, so the remaining attributes keep their order.
// Keys match without regard to case, so Without("paramname") also drops "ParamName"; an absent key
// returns an unchanged copy.
Param Param::Without(const std::string& key) const {
  Param copy = *this;
  copy.attributes.clear();
  for (const auto& attribute : attributes) {
    if (strcasecmp(attribute.first.c_str(), key.c_str()) != 0) copy.attributes.push_back(attribute);
  }
  return copy;
}

// Only the first attribute whose key matches case-insensitively is replaced, and the copy is
// returned at once, so a later duplicate keeps its old value. An absent key is appended at the end
// with the spelling given.
Param Param::With(const std::string& key, const std::string& value) const {
  Param copy = *this;
  for (auto& attribute : copy.attributes) {
    if (strcasecmp(attribute.first.c_str(), key.c_str()) == 0) {
      attribute.second = value;
      return copy;
    }
  }
  copy.attributes.emplace_back(key, value);
  return copy;
}

// Each parameter ends with an empty line, so Text results joined one after another are separated
// by one blank line.
std::string Param::Text() const {
  std::string text = "[parameter:" + section + "]\n";
  for (const auto& attribute : attributes) text += attribute.first + "=" + attribute.second + "\n";
  return text + "\n";
}

// The section name and ParamName are both name, so they agree unless a test changes one with With.
Param TableParam(const std::string& name) {
  return Param{name,
               {{"ParamName", name},
                {"Type", "Table"},
                {"Table", "data.dat"},
                {"TableLocation", "Local"},
                {"ColumnName", "Col 1"},
                {"Delimiter", ","},
                {"StartRow", "1"},
                {"GenerateNewVal", "EachIteration"},
                {"SelectNextRow", "Sequential"}}};
}

// Unlike TableParam it has no ColumnName, Delimiter or StartRow, and states NumberOfLines 3, the
// three data lines WriteScript puts in data.dat.
Param QvsParam(const std::string& name) {
  return Param{name,
               {{"ParamName", name},
                {"Type", "Table"},
                {"Table", "data.dat"},
                {"NumberOfLines", "3"},
                {"GenerateNewVal", "EachIteration"},
                {"SelectNextRow", "Sequential"}}};
}

Param SheetParam(const std::string& name) {
  return Param{name,
               {{"ParamName", name},
                {"Type", "Spreadsheet"},
                {"Table", "data.dat"},
                {"NumberOfLines", "3"},
                {"GenerateNewVal", "EachIteration"},
                {"SelectNextRow", "Sequential"}}};
}

// Names its data file through Sheet instead of Table and has no Type key.
Param SapParam(const std::string& name) {
  return Param{name,
               {{"ParamName", name},
                {"Sheet", "data.dat"},
                {"GenerateNewVal", "EachIteration"},
                {"SelectNextRow", "Sequential"}}};
}

std::vector<Row> Rows(const TestInfo* info) {
  std::vector<Row> rows;
  // A null record, or one without a head, gives no rows, and the count check below is not reached.
  if (info == nullptr || info->head == nullptr) return rows;
  // Walked through the record layout, as a calling program walks it.
  for (const LinkedListNode* node = info->head->next; node != nullptr; node = node->next) {
    const auto* entry = static_cast<const ParamEntry*>(node->item);
    const ParamDataFile* file = entry->data_file;
    Row row;
    row.name = file->name;
    row.path = file->path;
    row.file_key = file->file_key;
    row.delimiter = file->delimiter;
    row.qualifier = file->qualifier;
    row.location = file->location;
    row.line_count = file->line_count;
    row.start_row = file->start_row;
    row.value_count = entry->value_count;
    row.value_for_each_vuser = entry->value_for_each_vuser;
    row.select_next_row = entry->select_next_row;
    // The checks run per entry, and the streamed row name tells which parameter failed.
    EXPECT_EQ(1, entry->entry_flag) << row.name;
    EXPECT_EQ(file->start_row, entry->start_row) << row.name;
    EXPECT_EQ(file->line_count_copy, entry->line_count) << row.name;
    EXPECT_EQ(file->line_count, file->line_count_copy) << row.name;
    EXPECT_EQ(0, file->exclude_from_file_sets) << row.name;
    rows.push_back(row);
  }
  // The length of the list must equal the count the record reports.
  EXPECT_EQ(info->count, static_cast<int>(rows.size()));
  return rows;
}

void TestInfoTest::SetUp() {
  box_.Install();
  data_dir_ = box_.MakeDir("global");
  // The newest data-file time seen lives as long as the process; tests move file times
  // forward, so each starts from nothing (as a fresh process does).
  Session().line_count_cache_time = 0;
  // The session starts on the global data directory made above; ASSERT stops the test if init does
  // not return 0.
  ASSERT_KTVU(0, ktvu_init(data_dir_.c_str()));
}

void TestInfoTest::TearDown() {
  ktvu_close();
  ktvu_end();
}

std::string TestInfoTest::WriteScript(const std::vector<Param>& params, const std::string& general,
                                      const std::string& prm_extra, const std::string& name) {
  // Every path is relative to the sandbox; e.g. the default name "s" gives scripts/s/s.usr and
  // scripts/s/s.prm.
  std::string dir = "scripts/" + name + "/";
  std::string prm;
  for (const Param& param : params) prm += param.Text();
  // Rewritten files must be read afresh, not answered from the INI cache.
  ktvu_clear_cashed_file(box_.Write(dir + name + ".prm", prm + prm_extra).c_str());
  ktvu_clear_cashed_file(
      box_.Write(dir + "default.cfg", "[Iterations]\nNumOfIterations=3\n").c_str());
  // An existing data.dat is kept, so a test can write its own data file before calling
  // WriteScript.
  if (!std::ifstream(box_.Path(dir + "data.dat"))) box_.Write(dir + "data.dat", "Col 1\na\nb\nc\n");
  std::string usr_path = box_.Path(dir + name + ".usr");
  ktvu_clear_cashed_file(usr_path.c_str());
  // The first of two equal keys wins: the caller's lines come before the defaults.
  return box_.Write(
      dir + name + ".usr",
      "[General]\n" + general + "Type=VXWeb\nMajorVersion=5\nParameterFile=" + name + ".prm\n");
}

std::string TestInfoTest::CfgOf(const std::string& usr) const {
  // Keeps everything up to and including the last slash; e.g. "/x/scripts/s/s.usr" gives
  // "/x/scripts/s/default.cfg". A path without a slash gives just "default.cfg", since npos plus
  // one wraps to zero.
  return usr.substr(0, usr.rfind('/') + 1) + "default.cfg";
}

int TestInfoTest::Run(const std::string& usr, std::vector<Row>* rows, const std::string& settings) {
  TestInfo* info = nullptr;
  // An empty settings string means the default.cfg beside the script.
  std::string cfg = settings.empty() ? CfgOf(usr) : settings;
  int rc = ktvu_get_test_info(usr.c_str(), cfg.c_str(), &info);
  // Rows is called even when rc is non-zero, since it accepts a null record.
  if (rows != nullptr) *rows = Rows(info);
  // The record is freed on every path, and freeing must return 0.
  EXPECT_EQ(0, ktvu_free_test_info(info));
  return rc;
}

}  // namespace test
}  // namespace ktvu
