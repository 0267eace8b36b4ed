// The four parameter readers: required attributes with their codes and messages, the
// mappings of update method and row selection, and the fields they fill.
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/testinfo/testinfo_fixture.h"

namespace ktvu {
namespace test {
namespace {

constexpr char kActiveScript[] = "RunType=ActiveScript\n";
constexpr char kSapType[] = "Type=sap\n";
constexpr char kSapSheet[] = "[SAPSpreadSheet:data.dat]\nNumberOfLines=3\n";

using ParamReaderTest = TestInfoTest;

// Each case drops or spoils one attribute of a single parameter and expects the reader's code plus
// the whole last-error text. The name and type checks report without an Info part, and every later
// check adds " ; Info: P". A missing SelectNextRow gives the same code as a missing
// GenerateNewVal. A qvs GenerateNewVal of NONE is refused just as a missing one is.
TEST_F(ParamReaderTest, RequiredAttributes) {
  struct Case {
    const char* label;
    Param param;
    std::string general;  // extra [General] lines of the .usr
    // The expected return code, which also appears as the number inside the expected message.
    int code;
    std::string message;  // after "Error (<code>): "
  } cases[] = {
      {"table name", TableParam().Without("ParamName"), "", KTVU_E_PARAM_NAME,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo')"},
      {"table type", TableParam().Without("Type"), "", KTVU_E_NO_TYPE,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo')"},
      {"table location", TableParam().Without("TableLocation"), "", KTVU_E_TABLE_LOCATION,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: P)"},
      {"table delimiter", TableParam().Without("Delimiter"), "", KTVU_E_DELIMITER,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: P)"},
      {"table start row", TableParam().Without("StartRow"), "", KTVU_E_START_ROW,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: P)"},
      {"table update", TableParam().Without("GenerateNewVal"), "", KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: P)"},
      {"table selection", TableParam().Without("SelectNextRow"), "", KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo' ; Info: P)"},
      {"qvs name", QvsParam().Without("ParamName"), kActiveScript, KTVU_E_PARAM_NAME,
       "KT_PELLAM internal error (Failed at: 'ifGetParamInfo')"},
      {"qvs update", QvsParam().Without("GenerateNewVal"), kActiveScript, KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifReadQVSParamInfo' ; Info: P)"},
      {"qvs update NONE", QvsParam().With("GenerateNewVal", "NONE"), kActiveScript,
       KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifReadQVSParamInfo' ; Info: P)"},
      {"qvs selection", QvsParam().Without("SelectNextRow"), kActiveScript, KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifReadQVSParamInfo' ; Info: P)"},
      {"sheet update", SheetParam().Without("GenerateNewVal"), "", KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifGetSpreadSheetParamInfo' ; Info: P)"},
      {"sap name", SapParam().Without("ParamName"), kSapType, KTVU_E_PARAM_NAME,
       "KT_PELLAM internal error (Failed at: 'ifGetSAPParamInfo')"},
      {"sap update", SapParam().Without("GenerateNewVal"), kSapType, KTVU_E_UPDATE_METHOD,
       "KT_PELLAM internal error (Failed at: 'ifGetSAPParamInfo' ; Info: P)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The sap sheet section goes into every script so the sap cases find one. The other types get
    // the same text and are expected to fail only on the attribute their case removes.
    std::string usr = WriteScript({c.param}, c.general, kSapSheet);
    EXPECT_KTVU(c.code, Run(usr));
    // The message is assembled from the case's code. For example, a code of KTVU_E_PARAM_NAME
    // gives "Error (" followed by its decimal value, then "): " and the reader's text.
    EXPECT_EQ("Error (" + std::to_string(c.code) + "): " + c.message, LastError());
  }
}

// GenerateNewVal sets value_count. EachIteration matches in any case and gives the iteration count
// 3, Once gives 1, and any other method gives 0. SelectNextRow sets select_next_row. Random gives
// 0, the default gives 1, and "Unique" gives 2. Any other text gives 3, and that includes "unique"
// for a table. Sheet and sap parameters read Random as 1, and a sap parameter without a selection
// also reads as 1.
TEST_F(ParamReaderTest, UpdateMethodsAndRowSelections) {
  // Iterations are 3 (default.cfg of WriteScript).
  struct Case {
    const char* label;
    Param param;
    std::string general;
    // How many values the parameter takes in a run. It follows from the update method and the 3
    // iterations.
    int value_count;
    // The number the selection text maps to: 0, 1, 2 or 3 as listed in the cases.
    int select_next_row;
  } cases[] = {
      {"table each", TableParam(), "", 3, 1},
      {"table each, any case", TableParam().With("GenerateNewVal", "eachITERATION"), "", 3, 1},
      {"table once", TableParam().With("GenerateNewVal", "ONCE"), "", 1, 1},
      {"table other method", TableParam().With("GenerateNewVal", "EachOccurrence"), "", 0, 1},
      {"table random", TableParam().With("SelectNextRow", "Random"), "", 3, 0},
      {"table unique", TableParam().With("SelectNextRow", "Unique"), "", 3, 2},
      {"table selection exact", TableParam().With("SelectNextRow", "unique"), "", 3, 3},
      {"table other selection", TableParam().With("SelectNextRow", "Same line as X"), "", 3, 3},
      {"qvs once random", QvsParam().With("GenerateNewVal", "Once").With("SelectNextRow", "Random"),
       kActiveScript, 1, 0},
      {"qvs unique", QvsParam().With("SelectNextRow", "Unique"), kActiveScript, 3, 2},
      {"sheet unique", SheetParam().With("SelectNextRow", "Unique"), "", 3, 2},
      {"sheet random reads as 1", SheetParam().With("SelectNextRow", "Random"), "", 3, 1},
      {"sap unique once", SapParam().With("GenerateNewVal", "once").With("SelectNextRow", "Unique"),
       kSapType, 1, 2},
      {"sap random reads as 1", SapParam().With("SelectNextRow", "Random"), kSapType, 3, 1},
      {"sap without selection", SapParam().Without("SelectNextRow"), kSapType, 3, 1},
      {"sap other method", SapParam().With("GenerateNewVal", "Later"), kSapType, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Row> rows;
    // kSapSheet is passed so the sap cases read their sheet section. The default settings file
    // gives the 3 iterations that "each iteration" cases expect.
    EXPECT_KTVU(0, Run(WriteScript({c.param}, c.general, kSapSheet), &rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.value_count, rows[0].value_count);
    EXPECT_EQ(c.select_next_row, rows[0].select_next_row);
  }
}

// A Spreadsheet parameter that names a Sheet takes its line count, update method and data file
// from that sheet's parameter. Its file key still ends with its own name.
TEST_F(ParamReaderTest, SheetColumnTakesItsSheetsSection) {
  // The sheet sets NumberOfLines to 8 and updates Once. The column should show 8 and a value count
  // of 1 without repeating either.
  Param sheet = SheetParam("Sheet1").With("GenerateNewVal", "Once").With("NumberOfLines", "8");
  // The column carries only a name, a type and the sheet it belongs to.
  Param column = Param{"Col", {{"ParamName", "Col"}, {"Type", "Spreadsheet"}, {"Sheet", "Sheet1"}}};
  std::vector<Row> rows;
  std::string usr = WriteScript({sheet, column});
  EXPECT_KTVU(0, Run(usr, &rows));
  ASSERT_EQ(2u, rows.size());
  // Entries come in script order, so the column is the second row.
  const Row& col = rows[1];
  EXPECT_EQ("Col", col.name);
  EXPECT_EQ(8, col.line_count);
  EXPECT_EQ(1, col.value_count);
  EXPECT_EQ(3, col.select_next_row);
  EXPECT_EQ(box_.Path("scripts/s/data.dat"), col.path);
  // The key joins the sheet's data path and the column's own name with "~!~". It is not built from
  // the sheet's name.
  EXPECT_EQ(col.path + "~!~Col", col.file_key);
}

// value_for_each_vuser is passed through only when several things hold together. The selection
// must be Unique and the update each iteration. auto_allocate_block_size must be present, and "0"
// and "07" pass while "1" does not. The value itself must be present. A sheet parameter always
// gives -1.
TEST_F(ParamReaderTest, ValueForEachVuser) {
  struct Case {
    const char* label;
    Param param;
    // The expected field. -1 is what each case that does not pass the value through shows.
    int value_for_each_vuser;
  } cases[] = {
      {"unique, block size 0",
       TableParam()
           .With("SelectNextRow", "Unique")
           .With("auto_allocate_block_size", "0")
           .With("value_for_each_vuser", "12"),
       12},
      {"unique, block size starting with 0",
       TableParam()
           .With("SelectNextRow", "Unique")
           .With("auto_allocate_block_size", "07")
           .With("value_for_each_vuser", "4"),
       4},
      {"unique, block size 1",
       TableParam()
           .With("SelectNextRow", "Unique")
           .With("auto_allocate_block_size", "1")
           .With("value_for_each_vuser", "12"),
       -1},
      {"unique, updated once",
       TableParam()
           .With("SelectNextRow", "Unique")
           .With("GenerateNewVal", "Once")
           .With("auto_allocate_block_size", "0")
           .With("value_for_each_vuser", "12"),
       -1},
      {"unique, no block size",
       TableParam().With("SelectNextRow", "Unique").With("value_for_each_vuser", "12"), -1},
      {"unique, no value",
       TableParam().With("SelectNextRow", "Unique").With("auto_allocate_block_size", "0"), -1},
      {"sequential",
       TableParam().With("auto_allocate_block_size", "0").With("value_for_each_vuser", "12"), -1},
      {"section reader",
       SheetParam()
           .With("SelectNextRow", "Unique")
           .With("auto_allocate_block_size", "0")
           .With("value_for_each_vuser", "12"),
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Row> rows;
    // No extra [General] lines and no extra parameter-file text, since only table and sheet
    // parameters are used.
    EXPECT_KTVU(0, Run(WriteScript({c.param}), &rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.value_for_each_vuser, rows[0].value_for_each_vuser);
  }
}

// Table delimiters and qualifiers are cut to 5 characters, and a qvs delimiter to 9. For example,
// "abcdefgh" becomes "abcde". StartRow is read from its leading digits: "12th" gives 12, and
// "first", with none, gives 0. Qvs, sheet and sap entries show a comma delimiter, no qualifier and
// start row 1.
TEST_F(ParamReaderTest, DelimiterQualifierAndStartRow) {
  struct Case {
    const char* label;
    Param param;
    std::string general;
    std::string delimiter;
    std::string qualifier;
    // The start row the entry reports after the leading-digit reading.
    int start_row;
  } cases[] = {
      {"table", TableParam().With("Delimiter", ";").With("StartRow", "4"), "", ";", "", 4},
      {"table cut to 5", TableParam().With("Delimiter", "abcdefgh").With("Qualifier", "1234567"),
       "", "abcde", "12345", 1},
      {"table start row without digits", TableParam().With("StartRow", "first"), "", ",", "", 0},
      {"table start row leading digits", TableParam().With("StartRow", "12th"), "", ",", "", 12},
      {"qvs default", QvsParam(), kActiveScript, ",", "", 1},
      {"qvs cut to 9", QvsParam().With("Delimiter", "abcdefghijkl"), kActiveScript, "abcdefghi", "",
       1},
      {"sheet", SheetParam(), "", ",", "", 1},
      {"sap", SapParam(), kSapType, ",", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Row> rows;
    // kSapSheet supplies the section the sap case needs.
    EXPECT_KTVU(0, Run(WriteScript({c.param}, c.general, kSapSheet), &rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.delimiter, rows[0].delimiter);
    EXPECT_EQ(c.qualifier, rows[0].qualifier);
    EXPECT_EQ(c.start_row, rows[0].start_row);
  }
}

// Qvs and sheet parameters take their line count from NumberOfLines instead of counting the file.
// A negative or missing value becomes 1, while 0 stays 0. A sap parameter reads NumberOfLines from
// the [SAPSpreadSheet:data.dat] section of the parameter file and shows 1 without that section.
TEST_F(ParamReaderTest, SectionReadersTakeTheirCountFromNumberOfLines) {
  struct Case {
    const char* label;
    Param param;
    std::string general;
    // Text added to the parameter file beside the parameter, here only the sap sheet section.
    std::string prm_extra;
    int line_count;
  } cases[] = {
      {"qvs 7", QvsParam().With("NumberOfLines", "7"), kActiveScript, "", 7},
      {"qvs minus 3", QvsParam().With("NumberOfLines", "-3"), kActiveScript, "", 1},
      {"qvs missing", QvsParam().Without("NumberOfLines"), kActiveScript, "", 1},
      {"qvs zero", QvsParam().With("NumberOfLines", "0"), kActiveScript, "", 0},
      {"sheet minus 3", SheetParam().With("NumberOfLines", "-3"), "", "", 1},
      {"sap 5", SapParam(), kSapType, "[SAPSpreadSheet:data.dat]\nNumberOfLines=5\n", 5},
      {"sap missing section", SapParam(), kSapType, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Row> rows;
    // prm_extra goes into the parameter file, so "sap missing section" gets no sheet section at
    // all.
    EXPECT_KTVU(0, Run(WriteScript({c.param}, c.general, c.prm_extra), &rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.line_count, rows[0].line_count);
  }
}

// TableLocation sets the location code. Local, the default, gives 0 and a path in the script's
// directory. "Global" gives 1 and a path in the global data directory. Any other value is taken as
// a directory and gives 2. A qvs parameter without Table shows an empty path. A sap parameter
// without Sheet uses "NONE" as its file name.
TEST_F(ParamReaderTest, LocationsAndPaths) {
  // The absolute directory that the "named directory" case gives as its TableLocation.
  std::string named_dir = box_.MakeDir("elsewhere");
  box_.Write("elsewhere/d.dat", "h\n1\n");
  // The file the "global" case expects to find under data_dir_.
  box_.Write("global/g.dat", "h\n1\n2\n");
  std::string script = box_.Path("scripts/s");
  struct Case {
    const char* label;
    Param param;
    std::string general;
    int location;
    std::string path;
  } cases[] = {
      {"local", TableParam(), "", 0, script + "/data.dat"},
      {"global", TableParam().With("TableLocation", "Global").With("Table", "g.dat"), "", 1,
       data_dir_ + "/g.dat"},
      {"named directory", TableParam().With("TableLocation", named_dir).With("Table", "d.dat"), "",
       2, named_dir + "/d.dat"},
      {"qvs", QvsParam(), kActiveScript, 0, script + "/data.dat"},
      {"qvs without table", QvsParam().Without("Table"), kActiveScript, 0, ""},
      {"sap sheet NONE", SapParam().Without("Sheet"), kSapType, 0, script + "/NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Row> rows;
    EXPECT_KTVU(0, Run(WriteScript({c.param}, c.general), &rows));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.location, rows[0].location);
    EXPECT_EQ(c.path, rows[0].path);
  }
}

// Two parameters on the same data file get separate keys, each being the path followed by "~!~"
// and the parameter name.
TEST_F(ParamReaderTest, FileKeys) {
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(WriteScript({TableParam("T"), SheetParam("S")}), &rows));
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(box_.Path("scripts/s/data.dat") + "~!~T", rows[0].file_key);
  EXPECT_EQ(box_.Path("scripts/s/data.dat") + "~!~S", rows[1].file_key);
}

// A RandomNumber parameter with no Table gives no entry, and neither does a table parameter
// without ColumnName. A TTable parameter is still listed without one, so only TT appears.
TEST_F(ParamReaderTest, ParametersWithoutDataFileGiveNoEntry) {
  Param ttable = TableParam("TT").With("Type", "TTable").Without("ColumnName");
  Param no_column = TableParam("NoColumn").Without("ColumnName");
  Param no_table = Param{"Rand", {{"ParamName", "Rand"}, {"Type", "RandomNumber"}}};
  std::vector<Row> rows;
  EXPECT_KTVU(0, Run(WriteScript({no_table, no_column, ttable}), &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("TT", rows[0].name);
}

// A 99-character name and a 259-character data path are accepted. A 100-character name or a
// 260-character path is refused with KTVU_E_NO_MEMORY and a message that gives the limit and the
// offending value.
TEST_F(ParamReaderTest, TooLongNamesAndPathsAreRefused) {
  const std::string script = box_.Path("scripts/s");
  const std::string name99(99, 'n');
  const std::string name100(100, 'n');
  // A table name that makes the data file's path exactly 259 characters, and one more.
  const std::string table259(259 - script.size() - 1, 't');
  const std::string table260 = table259 + "t";
  // Without this the missing long file would stop the run with a file-missing code before the
  // length checks are reached.
  ktvu_set_skip_validate_of_file(1);  // the long files need not exist

  std::vector<Row> rows;
  // The accepted entry points at a file that does not exist, so its count fails and the run ends
  // with the all-data-files code while still listing the entry.
  EXPECT_KTVU(KTVU_E_ALL_DATA_FILES,
              Run(WriteScript({TableParam(name99).With("Table", table259)}), &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(name99, rows[0].name);
  EXPECT_EQ(script + "/" + table259, rows[0].path);

  struct Case {
    const char* label;
    Param param;
    std::string general;
    std::string info;
  } cases[] = {
      {"table name", TableParam(name100), "",
       "ifGetParamInfo' ; Info: parameter name longer than 99 characters: " + name100},
      {"table path", TableParam().With("Table", table260), "",
       "ifGetParamInfo' ; Info: data file path longer than 259 characters: " + script + "/" +
           table260},
      {"qvs path", QvsParam().With("Table", table260), kActiveScript,
       "ifReadQVSParamInfo' ; Info: data file path longer than 259 characters: " + script + "/" +
           table260},
      {"sap name", SapParam(name100), kSapType,
       "ifGetSAPParamInfo' ; Info: parameter name longer than 99 characters: " + name100},
      {"sap path", SapParam().With("Sheet", table260), kSapType,
       "ifGetSAPParamInfo' ; Info: data file path longer than 259 characters: " + script + "/" +
           table260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The only parameter is refused, so the answer holds no entry at all.
    EXPECT_KTVU(KTVU_E_NO_MEMORY, Run(WriteScript({c.param}, c.general), &rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ("Error (-81011): KT_PELLAM internal error (Failed at: '" + c.info + ")", LastError());
  }
}

// Reading stops at B, which has no StartRow. A's entry is kept and C is never read.
TEST_F(ParamReaderTest, FailingReaderKeepsEarlierEntries) {
  std::vector<Row> rows;
  std::string usr =
      WriteScript({TableParam("A"), TableParam("B").Without("StartRow"), TableParam("C")});
  EXPECT_KTVU(KTVU_E_START_ROW, Run(usr, &rows));
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("A", rows[0].name);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
