// ktvu_get_global_files: data files outside the script, the global parameter file and
// the components, each listed once, and the codes that come with or without a list.
#include <cstdio>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/filesets/filesets_fixture.h"
#include "tests/support/alloc_sweep.h"

namespace ktvu {
namespace test {
namespace {

using GlobalFilesTest = FileSetsTest;

// The sample script's global files. Relative names are resolved under data_dir_, while the
// absolute component keeps its path and gets the _ABS kind. Both sides are sorted because order is
// not checked here.
TEST_F(GlobalFilesTest, SampleScript) {
  const std::string dir = box_.Script("file_sets");
  std::vector<File> files;
  ASSERT_KTVU(0, Global(dir + "/file_sets.usr", &files));
  EXPECT_EQ(Sorted({{Canon(data_dir_ + "/common.prm"), KTVU_FILE_GLOBAL_PARAM},
                    {Canon(data_dir_ + "/lib/checksum.c"), KTVU_FILE_GLOBAL_COMPONENT},
                    {"/opt/pellam/components/tls_support.so", KTVU_FILE_GLOBAL_COMPONENT_ABS}}),
            Sorted(files));
}

// cities.dat is global, so it is listed under data_dir_; products.dat lives in a named directory
// and is listed there as DIR_DATA. users.dat is local, so this listing leaves it out, and Town
// reuses cities.dat.
TEST_F(GlobalFilesTest, DataFilesOutsideTheScript) {
  box_.Write("global/cities.dat", "City\nOslo\nLima\n");
  const std::string shared = Canon(box_.Path("shared"));
  box_.Write("shared/products.dat", "Product\nlamp\n");
  box_.Write("scripts/s/users.dat", "User\nann\n");
  box_.Write("scripts/s/s.prm", TableParam("City", "cities.dat", "Global") +
                                    TableParam("Product", "products.dat", shared) +
                                    TableParam("User", "users.dat", "Local") +
                                    TableParam("Town", "cities.dat", "Global"));
  // The components name the two data files again, relative and absolute: each path is
  // listed once, with the kind it was first offered with.
  const std::string usr = WriteScript("ParameterFile=s.prm\n",
                                      "[Components]\ncities.dat=\n" + shared + "/products.dat=\n");
  std::vector<File> files;
  ASSERT_KTVU(0, Global(usr, &files));
  EXPECT_EQ(Sorted({{Canon(data_dir_ + "/cities.dat"), KTVU_FILE_GLOBAL_DATA},
                    {shared + "/products.dat", KTVU_FILE_DIR_DATA}}),
            Sorted(files));
}

// Relative names are joined to data_dir_ and canonicalised ("sub/../g.prm" becomes g.prm),
// backslashes become separators, and an empty value lists nothing. A parameter file that is also
// named as a component appears once, as the parameter file.
TEST_F(GlobalFilesTest, ParameterFileAndComponents) {
  struct Case {
    const char* label;
    std::string general;
    std::string rest;
    std::vector<File> expected;
  } cases[] = {
      {"relative parameter file",
       "GlobalParameterFile=common.prm\n",
       "",
       {{Canon(data_dir_ + "/common.prm"), KTVU_FILE_GLOBAL_PARAM}}},
      {"relative with dots",
       "GlobalParameterFile=sub/../g.prm\n",
       "",
       {{Canon(data_dir_ + "/g.prm"), KTVU_FILE_GLOBAL_PARAM}}},
      {"absolute parameter file",
       "GlobalParameterFile=/srv/params/g.prm\n",
       "",
       {{"/srv/params/g.prm", KTVU_FILE_GLOBAL_PARAM_ABS}}},
      {"empty parameter file", "GlobalParameterFile=\n", "", {}},
      {"components",
       "",
       "[Components]\nlib/a.dll=\n/opt/b.dll=\n",
       {{Canon(data_dir_ + "/lib/a.dll"), KTVU_FILE_GLOBAL_COMPONENT},
        {"/opt/b.dll", KTVU_FILE_GLOBAL_COMPONENT_ABS}}},
      {"backslashes",
       "",
       "[Components]\nlib\\c.dll=\n",
       {{Canon(data_dir_ + "/lib/c.dll"), KTVU_FILE_GLOBAL_COMPONENT}}},
      {"empty components", "", "[Components]\n", {}},
      {"parameter file also a component",
       "GlobalParameterFile=p.prm\n",
       "[Components]\np.prm=\n",
       {{Canon(data_dir_ + "/p.prm"), KTVU_FILE_GLOBAL_PARAM}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case rewrites the same script s; WriteScript clears its cache entry, so each case is
    // read fresh.
    const std::string usr = WriteScript(c.general, c.rest);
    std::vector<File> files;
    EXPECT_KTVU(0, Global(usr, &files));
    EXPECT_EQ(Sorted(c.expected), Sorted(files));
  }
}

// 300 components are more than the read can hold, so the listing returns KTVU_E_TOO_SMALL with
// only a part of them.
TEST_F(GlobalFilesTest, ComponentsCutKeepWhatFitted) {
  std::string components = "[Components]\n";
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    char name[32];
    // Padding to three digits keeps text order equal to number order: "component_010" sorts after
    // "component_009", whereas "component_10" would sort before "component_9".
    std::snprintf(name, sizeof name, "component_%03d.dll", i);
    names.push_back(name);
    components += std::string(name) + "=\n";
  }
  const std::string usr = WriteScript("", components);
  std::vector<File> files;
  EXPECT_KTVU(KTVU_E_TOO_SMALL, Global(usr, &files));
  // The names grow in list order, so each entry is placed last: a prefix of the keys.
  ASSERT_GT(files.size(), 50u);
  ASSERT_LT(files.size(), names.size());
  // Entry i must be name i, so the rows kept are exactly the first names of the section.
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ((File{Canon(data_dir_ + "/" + names[i]), KTVU_FILE_GLOBAL_COMPONENT}), files[i]);
  }
}

// One missing data file makes the code ALL_DATA_FILES, while a missing file next to a present one
// makes it SOME_DATA_FILES. Either way the list still comes back, with the missing file and the
// component in it.
TEST_F(GlobalFilesTest, UncountedDataFilesKeepTheList) {
  ktvu_set_skip_validate_of_file(1);  // missing data files are listed, not refused
  box_.Write("global/present.dat", "City\nOslo\n");
  struct Case {
    const char* label;
    std::string params;
    int code;
    std::vector<File> expected;
  } cases[] = {
      {"every file",
       TableParam("A", "gone.dat", "Global"),
       KTVU_E_ALL_DATA_FILES,
       {{Canon(data_dir_ + "/gone.dat"), KTVU_FILE_GLOBAL_DATA},
        {Canon(data_dir_ + "/lib.dll"), KTVU_FILE_GLOBAL_COMPONENT}}},
      {"some files",
       TableParam("A", "gone.dat", "Global") + TableParam("B", "present.dat", "Global"),
       KTVU_E_SOME_DATA_FILES,
       {{Canon(data_dir_ + "/gone.dat"), KTVU_FILE_GLOBAL_DATA},
        {Canon(data_dir_ + "/present.dat"), KTVU_FILE_GLOBAL_DATA},
        {Canon(data_dir_ + "/lib.dll"), KTVU_FILE_GLOBAL_COMPONENT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // WriteScript clears only the .usr from the cache, so the rewritten .prm is cleared here.
    ktvu_clear_cashed_file(box_.Write("scripts/s/s.prm", c.params).c_str());
    const std::string usr = WriteScript("ParameterFile=s.prm\n", "[Components]\nlib.dll=\n");
    std::vector<File> files;
    EXPECT_KTVU(c.code, Global(usr, &files));
    EXPECT_EQ("Error (" + std::to_string(c.code) + "): KT_PELLAM: Cannot open script data files.",
              LastError());
    EXPECT_EQ(Sorted(c.expected), Sorted(files));
  }
}

TEST_F(GlobalFilesTest, NoIterationsNoList) {
  const std::string usr = WriteScript("GlobalParameterFile=g.prm\n");
  // The Iterations section exists but has no NumOfIterations, which is what the listing refuses.
  const std::string cfg = box_.Write("scripts/s/none.cfg", "[Iterations]\nRestSeconds=1\n");
  FileNameList placeholder = {};
  // list points at a placeholder, so the test proves the call writes null itself.
  FileNameList* list = &placeholder;
  EXPECT_KTVU(KTVU_E_NO_ITERATIONS, ktvu_get_global_files(usr.c_str(), cfg.c_str(), &list));
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ("Error (-81015): KT_PELLAM: Number of iterations is not defined in file '" + cfg + "'.",
            LastError());
}

TEST_F(GlobalFilesTest, NullArguments) {
  const std::string usr = WriteScript("");
  const std::string cfg = Cfg();
  FileNameList* list = nullptr;
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_global_files(nullptr, cfg.c_str(), &list));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_global_files(usr.c_str(), nullptr, &list));
  // Each null argument alone gives KTVU_E_INTERNAL. The message is checked once, after the last
  // call, and names the function.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_global_files(usr.c_str(), cfg.c_str(), nullptr));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_global_files')",
            LastError());
  EXPECT_EQ(nullptr, list);
}

// Only list-node allocations are refused, one at a time. A run without a refusal lists g.prm,
// a.dll and b.dll.
TEST_F(GlobalFilesTest, EveryNodeFailureGivesNoList) {
  const std::string usr =
      WriteScript("GlobalParameterFile=g.prm\n", "[Components]\na.dll=\nb.dll=\n");
  const std::string cfg = Cfg();
  FileNameList* list = nullptr;
  int rc = 0;
  int failures = SweepAllocations(
      Allocations::kListNodes,
      [&] {
        list = nullptr;
        rc = ktvu_get_global_files(usr.c_str(), cfg.c_str(), &list);
      },
      [&](bool refused) {
        std::vector<File> files = Entries(list);
        ktvu_free_filename_list(list);
        if (!refused) {
          EXPECT_KTVU(0, rc);
          EXPECT_EQ(3u, files.size());
          return;
        }
        EXPECT_EQ(KTVU_E_NO_MEMORY, rc);
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ("Error (-81011): KT_PELLAM: Out of memory.", LastError());
      });
  EXPECT_GE(failures, 4);  // the list, the test information and the three entries
}

// Every allocation behind the hook, not only list nodes: the list and its entries, the
// test information with its records, the row-count table's items. A run either lists
// everything or gives no list; none leaves memory behind.
TEST_F(GlobalFilesTest, EveryAllocationFailureGivesAWholeListOrNone) {
  // cities.dat is named by two parameters, so it is offered twice but listed once. The whole list
  // holds three entries: cities.dat, g.prm and a.dll.
  box_.Write("global/cities.dat", "City\nOslo\nLima\n");
  box_.Write("scripts/s/s.prm", TableParam("City", "cities.dat", "Global") +
                                    TableParam("Town", "cities.dat", "Global"));
  const std::string usr =
      WriteScript("ParameterFile=s.prm\nGlobalParameterFile=g.prm\n", "[Components]\na.dll=\n");
  const std::string cfg = Cfg();
  // The list, the test information, two records of each parameter and three entries.
  EXPECT_GE(SweepListingAllocations(
                [&](FileNameList** list) {
                  // Any hooked allocation may be refused here, not only nodes; at least nine
                  // refusals must make the listing fail.
                  return ktvu_get_global_files(usr.c_str(), cfg.c_str(), list);
                },
                3u),
            9);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
