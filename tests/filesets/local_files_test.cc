// ktvu_get_local_files: the kinds in the order they are offered, extra files, action
// sources under file validation and without it, the protocols' patterns and folders,
// the work buffer that grows, and the codes that come with or without a list.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/filesets/filesets_fixture.h"
#include "tests/support/alloc_sweep.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {
namespace {

using LocalFilesTest = FileSetsTest;

// Keeps list order, so a test can compare the rows of one kind in the order they were listed.
std::vector<File> OfKind(const std::vector<File>& files, int kind) {
  std::vector<File> found;
  for (const File& file : files) {
    if (file.kind == kind) found.push_back(file);
  }
  return found;
}

// Matches by path alone, whatever the kind.
bool Lists(const std::vector<File>& files, const std::string& path) {
  return std::any_of(files.begin(), files.end(), [&](const File& f) { return f.path == path; });
}

// Everything the local listing gives for the sample script lies in the script folder; the checksum
// component is listed here as a script component, not under data_dir_.
TEST_F(LocalFilesTest, SampleScript) {
  const std::string dir = Canon(box_.Script("file_sets"));
  std::vector<File> files;
  ASSERT_KTVU(0, Local(dir + "/file_sets.usr", &files));
  EXPECT_EQ(Sorted({{dir + "/customers.dat", KTVU_FILE_LOCAL_DATA},
                    {dir + "/helpers.h", KTVU_FILE_EXTRA},
                    {dir + "/notes.txt", KTVU_FILE_EXTRA},
                    {dir + "/snapshot.grd2", KTVU_FILE_EXTRA},
                    {dir + "/default.cfg", KTVU_FILE_SETTINGS},
                    {dir + "/default.usp", KTVU_FILE_RUN_LOGIC},
                    {dir + "/file_sets.usr", KTVU_FILE_DESCRIPTOR},
                    {dir + "/file_sets.prm", KTVU_FILE_PARAM},
                    {dir + "/begin_run.c", KTVU_FILE_ACTION_SOURCE},
                    {dir + "/Action.c", KTVU_FILE_ACTION_SOURCE},
                    {dir + "/search.c", KTVU_FILE_ACTION_SOURCE},
                    {dir + "/finish_run.c", KTVU_FILE_ACTION_SOURCE},
                    {dir + "/lib/checksum.c", KTVU_FILE_COMPONENT},
                    {dir + "/KtwiAedScript.xml", KTVU_FILE_EXTRA},
                    {dir + "/browser.inf", KTVU_FILE_EXTRA},
                    {dir + "/data", KTVU_FILE_EXTRA}}),
            Sorted(files));
}

// Each file is named so that it sorts after the one offered before it: the list then
// places each entry last, and its order is the order in which the kinds were offered.
TEST_F(LocalFilesTest, KindsInTheOrderOffered) {
  // The protocol's pattern and folder are named k_ and l_, so they sort after everything the
  // script itself offers.
  WriteProtocol("Proto", "RunTimeExtraFileExt=*.k\nRunTimeExtraDir=l_dir\n");
  box_.Write("scripts/f/a_data.dat", "Col 1\nx\n");
  box_.Write("scripts/f/g_params.prm", TableParam("P", "a_data.dat", "Local"));
  box_.Write("scripts/f/d_settings.cfg",
             "[General]\nDefaultRunLogic=e_logic.usp\n[WEB]\nAedFileNameScript=j_aed.xml\n");
  box_.Write("scripts/f/e_logic.usp", "[RunLogicRunRoot]\nRunLogicNumOfIterations=1\n");
  box_.Write("scripts/f/k_proto.k", "");
  box_.MakeDir("scripts/f/l_dir");
  const std::string usr = WriteScript("DefaultCfg=d_settings.cfg\nParameterFile=g_params.prm\n",
                                      "[ExtraFiles]\nb_extra.h=\n"
                                      "[ManuallyExtraFiles]\nc_manual.txt=\n"
                                      "[Actions]\nAction=h_action.c\nmore=h_more.c\n"
                                      "[Components]\ni_comp.c=\n",
                                      "f");
  const std::string dir = InScript("", "f");
  std::vector<File> files;
  // The settings are passed in explicitly because DefaultCfg points at d_settings.cfg, not at the
  // default.cfg that Local would pick.
  ASSERT_KTVU(0, Local(usr, &files, 0, InScript("d_settings.cfg", "f")));
  // Compared without sorting: the order of the rows is what this test checks.
  EXPECT_EQ((std::vector<File>{{dir + "a_data.dat", KTVU_FILE_LOCAL_DATA},
                               {dir + "b_extra.h", KTVU_FILE_EXTRA},
                               {dir + "c_manual.txt", KTVU_FILE_EXTRA},
                               {dir + "d_settings.cfg", KTVU_FILE_SETTINGS},
                               {dir + "e_logic.usp", KTVU_FILE_RUN_LOGIC},
                               {dir + "f.usr", KTVU_FILE_DESCRIPTOR},
                               {dir + "g_params.prm", KTVU_FILE_PARAM},
                               {dir + "h_action.c", KTVU_FILE_ACTION_SOURCE},
                               {dir + "h_more.c", KTVU_FILE_ACTION_SOURCE},
                               {dir + "i_comp.c", KTVU_FILE_COMPONENT},
                               {dir + "j_aed.xml", KTVU_FILE_EXTRA},
                               {dir + "k_proto.k", KTVU_FILE_EXTRA},
                               {dir + "l_dir", KTVU_FILE_EXTRA}}),
            files);
}

// In ExtraFiles, the extensions grd, ibf, rdf and msc are dropped regardless of case, while grd2
// and subfolder paths are kept. Of the six listed rows, both.txt appears in both sections but is
// one path, which leaves five extras: keep.txt, snap.grd2, sub/d.h, both.txt and e.grd.
TEST_F(LocalFilesTest, ExtraFiles) {
  struct Row {
    const char* section;
    const char* name;
    bool listed;
  } rows[] = {
      {"ExtraFiles", "keep.txt", true},         {"ExtraFiles", "rec.GRD", false},
      {"ExtraFiles", "snap.grd2", true},        {"ExtraFiles", "a.ibf", false},
      {"ExtraFiles", "b.Rdf", false},           {"ExtraFiles", "c.MSC", false},
      {"ExtraFiles", "sub/d.h", true},          {"ExtraFiles", "both.txt", true},
      {"ManuallyExtraFiles", "e.grd", true},  // no extension test for these
      {"ManuallyExtraFiles", "both.txt", true},
  };
  std::string extra = "[ExtraFiles]\n";
  std::string manual = "[ManuallyExtraFiles]\n";
  // Each row goes into the text of its own section, giving two sections after the script's General
  // lines.
  for (const Row& row : rows) {
    (std::string(row.section) == "ExtraFiles" ? extra : manual) += std::string(row.name) + "=\n";
  }
  const std::string usr = WriteScript("", extra + manual);
  std::vector<File> files;
  ASSERT_KTVU(0, Local(usr, &files));
  const std::vector<File> extras = OfKind(files, KTVU_FILE_EXTRA);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.section) + " " + row.name);
    const std::string path = InScript(row.name);
    // Counting rather than searching also catches a file that is listed twice.
    EXPECT_EQ(row.listed ? 1 : 0,
              std::count(extras.begin(), extras.end(), File{path, KTVU_FILE_EXTRA}));
  }
  EXPECT_EQ(5u, extras.size());  // both.txt once
}

// With validation on, each source is listed by name. With it skipped, names before the first
// dotted one are listed singly; from that name on there is a single wildcard built from its text
// after the first dot ("x.tar.gz" gives "*.tar.gz"), and later names such as y.c or last add
// nothing.
TEST_F(LocalFilesTest, ActionSources) {
  struct Case {
    const char* label;
    std::string actions;
    int skip_validate;
    std::vector<std::string> expected;
  } cases[] = {
      {"one by one", "a=first.c\nb=second.c\n", 0, {"first.c", "second.c"}},
      {"one wildcard", "a=first.c\nb=second.c\n", 1, {"*.c"}},
      {"names without a dot before the first with one",
       "a=noext\nb=first.c\nc=second.c\nd=last\n",
       1,
       {"noext", "*.c"}},
      {"from the first dot on", "a=x.tar.gz\nb=y.c\n", 1, {"*.tar.gz"}},
      {"empty source skipped", "a=\nb=x.c\n", 0, {"x.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case sets the flag itself, so no case depends on the one before it.
    ktvu_set_skip_validate_of_file(c.skip_validate);
    const std::string usr = WriteScript("", "[Actions]\n" + c.actions);
    std::vector<File> files;
    EXPECT_KTVU(0, Local(usr, &files));
    std::vector<File> expected;
    for (const std::string& name : c.expected)
      expected.push_back({InScript(name), KTVU_FILE_ACTION_SOURCE});
    EXPECT_EQ(Sorted(expected), Sorted(OfKind(files, KTVU_FILE_ACTION_SOURCE)));
  }
}

TEST_F(LocalFilesTest, ProtocolPatternsAndFolders) {
  // A trailing comma leaves an empty piece, which names nothing.
  WriteProtocol("Proto",
                "RunTimeExtraFileExt=*.hit,*.none,sub/*.x,\n"
                "RunTimeExtraDir=present,absent,\n");
  box_.Write("scripts/s/a.hit", "");
  box_.Write("scripts/s/B.HIT", "");
  box_.MakeDir("scripts/s/c.hit");  // a folder that matches is listed like a file
  box_.Write("scripts/s/sub/y.x", "");
  box_.Write("scripts/s/y.x", "");
  box_.MakeDir("scripts/s/present");
  const std::string usr = WriteScript("");
  const std::vector<File> always = {{InScript("a.hit"), KTVU_FILE_EXTRA},
                                    {InScript("B.HIT"), KTVU_FILE_EXTRA},
                                    {InScript("c.hit"), KTVU_FILE_EXTRA},
                                    {InScript("sub/y.x"), KTVU_FILE_EXTRA},
                                    {InScript("present"), KTVU_FILE_EXTRA}};
  struct Case {
    int skip_validate;
    int include_missing_dirs;
    std::vector<std::string> more;
  } cases[] = {
      {0, 0, {}},
      {1, 0, {"*.none"}},
      {0, 1, {"absent"}},
      {1, 1, {"*.none", "absent"}},
  };
  // The four combinations of the two flags, each adding its own rows to those that are always
  // listed.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "skip " << c.skip_validate << " missing dirs " << c.include_missing_dirs);
    ktvu_set_skip_validate_of_file(c.skip_validate);
    std::vector<File> expected = always;
    for (const std::string& name : c.more) expected.push_back({InScript(name), KTVU_FILE_EXTRA});
    std::vector<File> files;
    EXPECT_KTVU(0, Local(usr, &files, c.include_missing_dirs));
    EXPECT_EQ(Sorted(expected), Sorted(OfKind(files, KTVU_FILE_EXTRA)));
  }
}

// A Multi script takes the patterns and folders of every type in ActiveTypes: *.inf and data from
// Web, *.ws from Sock.
TEST_F(LocalFilesTest, EveryProtocolOfAMultiScript) {
  WriteProtocol("Web", "RunTimeExtraFileExt=*.inf\nRunTimeExtraDir=data\n");
  WriteProtocol("Sock", "RunTimeExtraFileExt=*.ws\n");
  box_.Write("scripts/s/a.inf", "");
  box_.Write("scripts/s/b.ws", "");
  box_.MakeDir("scripts/s/data");
  const std::string usr = WriteScript("Type=Multi\nActiveTypes=Web,Sock\n");
  std::vector<File> files;
  ASSERT_KTVU(0, Local(usr, &files));
  EXPECT_EQ(Sorted({{InScript("a.inf"), KTVU_FILE_EXTRA},
                    {InScript("b.ws"), KTVU_FILE_EXTRA},
                    {InScript("data"), KTVU_FILE_EXTRA}}),
            Sorted(OfKind(files, KTVU_FILE_EXTRA)));
}

// The local listing keeps only relative components, canonicalised inside the script folder
// (lib/../lib2/x.dll becomes lib2/x.dll); the absolute /opt/abs.dll is not among them.
TEST_F(LocalFilesTest, ComponentsInTheScriptOnly) {
  const std::string usr =
      WriteScript("", "[Components]\nrel.dll=\nlib/../lib2/x.dll=\n/opt/abs.dll=\n");
  std::vector<File> files;
  ASSERT_KTVU(0, Local(usr, &files));
  EXPECT_EQ(Sorted({{InScript("rel.dll"), KTVU_FILE_COMPONENT},
                    {InScript("lib2/x.dll"), KTVU_FILE_COMPONENT}}),
            Sorted(OfKind(files, KTVU_FILE_COMPONENT)));
}

TEST_F(LocalFilesTest, EmptyNamesListNothing) {
  const std::string cfg = box_.Write(
      "scripts/s/default.cfg", "[Iterations]\nNumOfIterations=1\n[WEB]\nAedFileNameScript=\n");
  const std::string usr = WriteScript("DefaultCfg=\nParameterFile=\n");
  std::vector<File> files;
  // The settings file passed in is not listed either, since DefaultCfg is empty here.
  ASSERT_KTVU(0, Local(usr, &files, 0, cfg));
  // Only the descriptor: an empty name joined to the folder would list the folder.
  EXPECT_EQ((std::vector<File>{{usr, KTVU_FILE_DESCRIPTOR}}), files);
}

// The AED file named in the settings is resolved against the settings file's own folder, so it
// becomes other/mine.xml. Settings elsewhere that name none, or say NO_APP_AT_AED, list no AED
// file, even when the script's KtwiAedScript.xml is present.
TEST_F(LocalFilesTest, AedFile) {
  box_.Write("other/iter.usp", "");
  struct Case {
    const char* label;
    bool script_xml;
    std::string settings_rel;  // empty: the settings are given as text
    std::string settings;
    std::vector<File> expected;
  } cases[] = {
      {"named by settings elsewhere",
       false,
       "other/run.cfg",
       "[Iterations]\nNumOfIterations=1\n[WEB]\nAedFileNameScript=mine.xml\n",
       {{Canon(box_.Path("other/mine.xml")), KTVU_FILE_EXTRA}}},
      {"settings say none",
       true,
       "other/run.cfg",
       "[Iterations]\nNumOfIterations=1\n[WEB]\nAedFileNameScript=NO_APP_AT_AED\n",
       {}},
      {"script file alone", true, "other/run.cfg", "[Iterations]\nNumOfIterations=1\n", {}},
      // Text names no file to read: the name cannot be had (a failed read adds nothing).
      {"settings as text",
       true,
       "",
       "[Iterations]\nNumOfIterations=1\n[WEB]\nAedFileNameScript=mine.xml\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string xml = box_.Path("scripts/s/KtwiAedScript.xml");
    // Each case sets up the script's XML itself; std::remove on a file that is already gone just
    // fails, and the result is ignored.
    if (c.script_xml) {
      box_.Write("scripts/s/KtwiAedScript.xml", "<aed/>");
    } else {
      std::remove(xml.c_str());
    }
    std::string settings = c.settings;
    // Every case with a file writes the same other/run.cfg, so its cache entry must be cleared;
    // the text case passes the INI text itself as the settings.
    if (!c.settings_rel.empty()) {
      settings = box_.Write(c.settings_rel, c.settings);
      ktvu_clear_cashed_file(settings.c_str());
    }
    const std::string usr = WriteScript("");
    std::vector<File> files;
    EXPECT_KTVU(0, Local(usr, &files, 0, settings));
    EXPECT_EQ(c.expected, OfKind(files, KTVU_FILE_EXTRA));
  }
}

// A protocol step that fails still returns its code together with what was listed before it:
// settings, descriptor and action source. With no protocol list the message is not checked.
TEST_F(LocalFilesTest, ProtocolFailuresKeepTheList) {
  struct Case {
    const char* label;
    std::string general;
    int code;
    std::string message;
  } cases[] = {
      {"no protocol list", "Type=Multi\n", KTVU_E_NO_USR_PATH, ""},
      {"descriptor missing", "Type=Unknown\n", KTVU_E_KTP_MISSING,
       "Error (-81049): KT_PELLAM: Cannot open KTP file for type 'Unknown'."},
      {"empty protocol name", "Type=Multi\nActiveTypes=Proto,,Proto\n", KTVU_E_KTP_ENTRY,
       "Error (-81050): KT_PELLAM: Cannot retrieve the entry 'RunTimeExtraFileExt' from section "
       "'Pellam' for user type ''."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // ActiveTypes "Proto,,Proto" holds an empty name between two good ones, and it is the empty
    // one that fails the read.
    const std::string usr = WriteScript(c.general, "[Actions]\nAction=Action.c\n");
    std::vector<File> files;
    EXPECT_EQ(c.code, Local(usr, &files));
    if (!c.message.empty()) {
      EXPECT_EQ(c.message, LastError());
    }
    EXPECT_EQ(Sorted({{InScript("default.cfg"), KTVU_FILE_SETTINGS},
                      {usr, KTVU_FILE_DESCRIPTOR},
                      {InScript("Action.c"), KTVU_FILE_ACTION_SOURCE}}),
              Sorted(files));
  }
}

// Missing data files and a cut component list each give their own code, yet the listing carries on
// to the end.
TEST_F(LocalFilesTest, CodesComeWithTheWholeList) {
  WriteProtocol("Proto", "RunTimeExtraDir=present\n");
  box_.MakeDir("scripts/s/present");
  ktvu_set_skip_validate_of_file(1);  // missing data files are listed, not refused
  box_.Write("scripts/s/here.dat", "Col 1\nx\n");
  std::string many = "[Components]\n";
  // Numbers 1000 to 1599 are all four digits, so text order follows i.
  for (int i = 0; i < 600; ++i) many += "component_" + std::to_string(1000 + i) + ".dll=\n";
  struct Case {
    const char* label;
    std::string params;
    std::string rest;
    int code;
  } cases[] = {
      {"every data file uncounted", TableParam("A", "gone.dat", "Local"), "",
       KTVU_E_ALL_DATA_FILES},
      {"some data files uncounted",
       TableParam("A", "gone.dat", "Local") + TableParam("B", "here.dat", "Local"), "",
       KTVU_E_SOME_DATA_FILES},
      {"components cut", "", many, KTVU_E_TOO_SMALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ktvu_clear_cashed_file(box_.Write("scripts/s/s.prm", c.params).c_str());
    const std::string usr = WriteScript("ParameterFile=s.prm\n", c.rest);
    std::vector<File> files;
    EXPECT_KTVU(c.code, Local(usr, &files));
    // Complete: the protocol's folder, the last thing offered, is listed.
    EXPECT_TRUE(Lists(files, InScript("present")));
  }
}

// 600 components overflow the read; the components listed must be the first ones, in section
// order, so listed[i] is component 1000+i.
TEST_F(LocalFilesTest, ComponentsCutKeepWhatFitted) {
  std::string components = "[Components]\n";
  for (int i = 0; i < 600; ++i) components += "component_" + std::to_string(1000 + i) + ".dll=\n";
  const std::string usr = WriteScript("", components);
  std::vector<File> files;
  EXPECT_KTVU(KTVU_E_TOO_SMALL, Local(usr, &files));
  const std::vector<File> listed = OfKind(files, KTVU_FILE_COMPONENT);
  ASSERT_GT(listed.size(), 100u);
  ASSERT_LT(listed.size(), 600u);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(InScript("component_" + std::to_string(1000 + i) + ".dll"), listed[i].path);
  }
}

// The "Components" list is taken at the size the descriptor's earlier reads reached:
// 6144 bytes, doubled for each earlier list or value that would not fit it.
TEST_F(LocalFilesTest, ComponentsAreTakenAtTheSizeOfTheLongestEarlierRead) {
  // 500 keys of 18 characters each, with their separators, take over 9000 bytes. That exceeds 6144
  // but fits the doubled 12288. The 400 extra keys of 20 characters, or a 7000-byte ParameterFile
  // value, also exceed 6144, so either one doubles the size before the components are read.
  std::string components = "[Components]\n";
  for (int i = 0; i < 500; ++i) components += "component_" + std::to_string(1000 + i) + ".dll=\n";
  std::string long_extra = "[ExtraFiles]\n";
  for (int i = 0; i < 400; ++i) long_extra += "extra_file_" + std::to_string(10000 + i) + ".txt=\n";
  const std::string long_name(7000, 'p');
  struct Case {
    const char* name;
    std::string general;
    std::string sections;
    int code;
  } cases[] = {
      {"first size", "", components, KTVU_E_TOO_SMALL},
      {"after a long key list", "", long_extra + components, 0},
      {"after a long value", "ParameterFile=" + long_name + "\n", components, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string usr = WriteScript(c.general, c.sections);
    std::vector<File> files;
    EXPECT_KTVU(c.code, Local(usr, &files));
    const size_t listed = OfKind(files, KTVU_FILE_COMPONENT).size();
    // A success must list all 500; a cut must list fewer.
    if (c.code == 0) {
      EXPECT_EQ(500u, listed);
    } else {
      EXPECT_LT(listed, 500u);
    }
  }
}

// Key lists several times the first buffer's size are read whole.
TEST_F(LocalFilesTest, WorkBufferGrows) {
  // 2000 keys of about 20 characters each come to roughly 40000 bytes, several times the first
  // 6144.
  std::string extra = "[ExtraFiles]\n";
  std::string actions = "[Actions]\n";
  for (int i = 0; i < 2000; ++i) {
    extra += "extra_file_" + std::to_string(10000 + i) + ".txt=\n";
    actions += "action_" + std::to_string(10000 + i) + "=source_" + std::to_string(i) + ".c\n";
  }
  const std::string usr = WriteScript("", extra + actions);
  std::vector<File> files;
  ASSERT_KTVU(0, Local(usr, &files));
  EXPECT_EQ(2000u, OfKind(files, KTVU_FILE_EXTRA).size());
  EXPECT_EQ(2000u, OfKind(files, KTVU_FILE_ACTION_SOURCE).size());
}

// Only list-node allocations are refused. The six entries of a full run are default.cfg, the
// descriptor, x.txt, Action.c, a.hit and the present folder.
TEST_F(LocalFilesTest, EveryNodeFailureGivesNoList) {
  WriteProtocol("Proto", "RunTimeExtraFileExt=*.hit\nRunTimeExtraDir=present\n");
  box_.Write("scripts/s/a.hit", "");
  box_.MakeDir("scripts/s/present");
  const std::string usr = WriteScript("", "[ExtraFiles]\nx.txt=\n[Actions]\nAction=Action.c\n");
  const std::string cfg = Cfg();
  FileNameList* list = nullptr;
  int rc = 0;
  int failures = SweepAllocations(
      Allocations::kListNodes,
      [&] {
        list = nullptr;
        rc = ktvu_get_local_files(usr.c_str(), cfg.c_str(), &list, 0);
      },
      [&](bool refused) {
        std::vector<File> files = Entries(list);
        ktvu_free_filename_list(list);
        if (!refused) {
          EXPECT_KTVU(0, rc);
          EXPECT_EQ(6u, files.size());
          return;
        }
        EXPECT_EQ(KTVU_E_NO_MEMORY, rc);
        EXPECT_EQ(nullptr, list);
      });
  EXPECT_GE(failures, 8);  // the list, the test information and the six entries
}

// Every allocation behind the hook: the work buffer, the list and its entries, the test
// information with its records. A run either lists everything or gives no list; none
// leaves memory behind.
TEST_F(LocalFilesTest, EveryAllocationFailureGivesAWholeListOrNone) {
  // The six entries here are users.dat, default.cfg, s.usr, s.prm, x.txt and Action.c; at least
  // eleven refusals must make the listing fail.
  box_.Write("scripts/s/users.dat", "User\nann\n");
  box_.Write("scripts/s/s.prm", TableParam("User", "users.dat", "Local"));
  const std::string usr =
      WriteScript("ParameterFile=s.prm\n", "[ExtraFiles]\nx.txt=\n[Actions]\nAction=Action.c\n");
  const std::string cfg = Cfg();
  // The work buffer, the list, the test information, the parameter's two records and
  // the six entries.
  EXPECT_GE(SweepListingAllocations(
                [&](FileNameList** list) {
                  return ktvu_get_local_files(usr.c_str(), cfg.c_str(), list, 0);
                },
                6u),
            11);
}

TEST_F(LocalFilesTest, FailuresBeforeAnyList) {
  const std::string usr = WriteScript("");
  // The Iterations section has no NumOfIterations, so the listing fails before any list is made.
  const std::string none = box_.Write("scripts/s/none.cfg", "[Iterations]\nRestSeconds=1\n");
  FileNameList placeholder = {};
  // A non-null placeholder shows that the call writes null on this failure.
  FileNameList* list = &placeholder;
  EXPECT_KTVU(KTVU_E_NO_ITERATIONS, ktvu_get_local_files(usr.c_str(), none.c_str(), &list, 0));
  EXPECT_EQ(nullptr, list);

  const std::string cfg = Cfg();
  list = nullptr;
  // Each null argument alone gives KTVU_E_INTERNAL with the function named in the message, and
  // list remains null.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_local_files(nullptr, cfg.c_str(), &list, 0));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_local_files(usr.c_str(), nullptr, &list, 0));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_local_files(usr.c_str(), cfg.c_str(), nullptr, 0));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_local_files')",
            LastError());
  EXPECT_EQ(nullptr, list);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
