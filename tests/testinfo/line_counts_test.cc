// Line counts of data files through the session's two caches: counted once per file,
// delimiter and start row, again only when its file changed; a file
// that cannot be counted keeps the count its table key remembers, or -1.
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/containers/link_lst.h"
#include "src/frame/session.h"
#include "src/outside/gridio32.h"
#include "src/outside/paramsvc.h"
#include "src/testinfo/testinfo.h"
#include "tests/testinfo/testinfo_fixture.h"

namespace ktvu {
namespace test {
namespace {

// The counter the readers call during a test: the real one, counted, with chosen
// paths failing as unreadable files do.
std::map<std::string, int> g_calls;
std::set<std::string> g_failing;

int CountingCounter(const char* path, const char* delimiter, int* start_row) {
  ++g_calls[path];
  if (g_failing.count(path) != 0) return -1;
  return GetNumberOfLinesEx(path, delimiter, start_row);
}

// Moves a file's modification time forward, past everything seen so far.
void MakeNewer(const std::string& path, int seconds = 100) {
  namespace fs = std::filesystem;
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

class LineCountTest : public TestInfoTest {
 protected:
  void SetUp() override {
    TestInfoTest::SetUp();
    g_calls.clear();
    g_failing.clear();
    previous_ = SetLineCounter(&CountingCounter);
    a_ = box_.Write("scripts/s/a.dat", "h\n1\n2\n3\n");
    b_ = box_.Write("scripts/s/b.dat", "h\n1\n2\n");
  }
  void TearDown() override {
    SetLineCounter(previous_);
    TestInfoTest::TearDown();
  }

  // A script with one parameter on a.dat and one on b.dat.
  std::string TwoFiles() {
    return WriteScript(
        {TableParam("A").With("Table", "a.dat"), TableParam("B").With("Table", "b.dat")});
  }

  LineCounter previous_ = nullptr;
  std::string a_;
  std::string b_;
};

TEST_F(LineCountTest, CountedOnceForTheSameFileDelimiterAndStartRow) {
  std::string usr =
      WriteScript({TableParam("A1").With("Table", "a.dat"), TableParam("A2").With("Table", "a.dat"),
                   TableParam("Row2").With("Table", "a.dat").With("StartRow", "2"),
                   TableParam("Semi").With("Table", "a.dat").With("Delimiter", ";")});
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_EQ(3, g_calls[a_]);  // A1 and A2 share one count
  ASSERT_EQ(4u, rows.size());
  for (const Row& row : rows) EXPECT_EQ(3, row.line_count) << row.name;

  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_EQ(3, g_calls[a_]);  // nothing counted again
  EXPECT_EQ(3u, Session().line_count_cache.size());
}

// A count holds while its file keeps the time it had when counted: a file that changed
// (newer, or set back) is counted again, the others are not, whatever order the data
// files are read in and however far apart their times lie.
TEST_F(LineCountTest, OnlyChangedFilesAreCountedAgain) {
  MakeNewer(a_, 5);  // a.dat, read second, is the newer one from the start
  std::string usr =
      WriteScript({TableParam("B").With("Table", "b.dat"), TableParam("A").With("Table", "a.dat")});
  EXPECT_KTVU(0, Run(usr));
  EXPECT_KTVU(0, Run(usr));
  EXPECT_EQ(1, g_calls[a_]);
  EXPECT_EQ(1, g_calls[b_]);

  MakeNewer(b_, 100);
  EXPECT_KTVU(0, Run(usr));
  EXPECT_EQ(1, g_calls[a_]);  // a.dat did not change
  EXPECT_EQ(2, g_calls[b_]);

  MakeNewer(b_, -50);  // older than before, but not the time it was counted at
  std::vector<Row> rows;
  box_.Write("scripts/s/a.dat", "h\n1\n");
  MakeNewer(a_, 200);
  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_EQ(2, g_calls[a_]);
  EXPECT_EQ(3, g_calls[b_]);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(2, rows[0].line_count);
  EXPECT_EQ(1, rows[1].line_count);

  EXPECT_KTVU(0, Run(usr));
  EXPECT_EQ(2, g_calls[a_]);
  EXPECT_EQ(3, g_calls[b_]);
}

TEST_F(LineCountTest, UncountableFilesListedWithWhatIsKnown) {
  std::string usr = TwoFiles();
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(usr, &rows));

  // a.dat changes and cannot be read now: its table key remembers 3.
  g_failing.insert(a_);
  MakeNewer(a_);
  EXPECT_KTVU(KTVU_E_SOME_DATA_FILES, Run(usr, &rows));
  EXPECT_EQ("Error (-81020): KT_PELLAM: Cannot open script data files.", LastError());
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(3, rows[0].line_count);
  EXPECT_EQ(2, rows[1].line_count);

  // Both unreadable; a file never counted in this data scope is unknown.
  g_failing.insert(b_);
  std::string c = box_.Write("scripts/s/c.dat", "h\n1\n");
  g_failing.insert(c);
  MakeNewer(b_, 200);
  usr = WriteScript({TableParam("A").With("Table", "a.dat"), TableParam("B").With("Table", "b.dat"),
                     TableParam("C").With("Table", "c.dat")});
  EXPECT_KTVU(KTVU_E_ALL_DATA_FILES, Run(usr, &rows));
  EXPECT_EQ("Error (-81019): KT_PELLAM: Cannot open script data files.", LastError());
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(3, rows[0].line_count);
  EXPECT_EQ(2, rows[1].line_count);
  EXPECT_EQ(-1, rows[2].line_count);
}

TEST_F(LineCountTest, SkippedParametersCountAsHandedOver) {
  g_failing.insert(a_);
  std::string usr = WriteScript({TableParam("A").With("Table", "a.dat"),
                                 Param{"R", {{"ParamName", "R"}, {"Type", "RandomNumber"}}}});
  std::vector<Row> rows;
  EXPECT_KTVU(KTVU_E_SOME_DATA_FILES, Run(usr, &rows));
  EXPECT_EQ(1u, rows.size());
}

TEST_F(LineCountTest, TheReaderItselfReportsTheUncountedFile) {
  g_failing.insert(a_);
  std::string usr = WriteScript({TableParam("A").With("Table", "a.dat")});
  CParamEngine* engine = Session().param_engine.get();
  engine->AddParamFile(box_.Path("scripts/s/s.prm").c_str(), 1);
  ParamHandle param = engine->GetNextParam(engine->GetHeadParamPos());
  ASSERT_NE(nullptr, param);
  TestInfo info = {};
  ASSERT_EQ(1, list_init(&info, nullptr, nullptr));

  EXPECT_KTVU(KTVU_E_DATA_FILE, ifGetParamInfo(usr.c_str(), param, &info, 3, ""));
  EXPECT_EQ("Error (-81016): KT_PELLAM: Cannot open data file '" + a_ + "'.", LastError());
  std::vector<Row> rows = Rows(&info);
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(-1, rows[0].line_count);

  for (void* item = list_first(&info); item != nullptr; item = list_next(&info)) {
    std::free(static_cast<ParamEntry*>(item)->data_file);
    std::free(item);
  }
  list_clear(&info);
  engine->ClearParamList();
}

TEST_F(LineCountTest, EmptyFileFirstSeenIsUnknownThenZero) {
  std::string usr = WriteScript({TableParam("A").With("Table", "a.dat")});
  std::vector<Row> rows;
  box_.Write("scripts/s/a.dat", "header only\n");
  MakeNewer(a_);
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(-1, rows[0].line_count);

  box_.Write("scripts/s/a.dat", "h\n1\n");
  MakeNewer(a_, 200);
  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_EQ(1, rows[0].line_count);

  // Known to the table now, so an empty file counts as 0.
  box_.Write("scripts/s/a.dat", "h\n");
  MakeNewer(a_, 300);
  EXPECT_KTVU(0, Run(usr, &rows));
  EXPECT_EQ(0, rows[0].line_count);
}

TEST_F(LineCountTest, MissingDataFile) {
  std::string usr = WriteScript({TableParam("M").With("Table", "missing.dat")});
  std::string missing = box_.Path("scripts/s/missing.dat");
  std::vector<Row> rows;
  EXPECT_KTVU(KTVU_E_FILE_MISSING, Run(usr, &rows));
  EXPECT_EQ("Error (-81009): KT_PELLAM: The file '" + missing + "' does not exists.", LastError());
  EXPECT_TRUE(rows.empty());

  ktvu_set_skip_validate_of_file(1);
  EXPECT_KTVU(KTVU_E_ALL_DATA_FILES, Run(usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(missing, rows[0].path);
  EXPECT_EQ(-1, rows[0].line_count);
  EXPECT_EQ(1, g_calls[missing]);
}

// A session opened by ktvu_start alone has no row-count table: counts are still
// cached per file, but nothing is remembered for a file that cannot be read.
class LineCountStartOnlyTest : public LineCountTest {
 protected:
  void SetUp() override {
    LineCountTest::SetUp();
    ASSERT_KTVU(0, ktvu_close());
    ASSERT_KTVU(0, ktvu_end());
    ASSERT_KTVU(0, ktvu_start());
  }
};

TEST_F(LineCountStartOnlyTest, NothingIsStored) {
  ASSERT_EQ(nullptr, Session().row_count_table);
  std::string usr = TwoFiles();
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(3, rows[0].line_count);
  EXPECT_EQ(1, g_calls[a_]);
  EXPECT_EQ(nullptr, Session().row_count_table);

  g_failing.insert(a_);
  MakeNewer(a_);
  EXPECT_KTVU(KTVU_E_SOME_DATA_FILES, Run(usr, &rows));
  EXPECT_EQ(-1, rows[0].line_count);
  EXPECT_EQ(2, rows[1].line_count);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
