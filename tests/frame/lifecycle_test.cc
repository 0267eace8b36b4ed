// The session's states and every way into and out of them, through the exports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "tests/support/fault_env.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace {

using test::FaultEnv;
using test::LastError;
using test::Sandbox;

// Gives each test a fresh Sandbox and its own TMPDIR, and ends the session after each test so one
// left open does not reach the next.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session's temporary directory goes where the test can count it.
    tmp_ = box_.MakeDir("tmp");
    // Overwrites any inherited TMPDIR so the session's temporary directory lands in tmp_, where
    // TempEntries can see it.
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    // Faults are dropped first so ktvu_end can remove the temporary directory even if a test left
    // a failure armed.
    faults_.reset();
    ktvu_end();
  }

  // Lists only the direct entries of tmp_; an open session is checked to add exactly one.
  std::vector<std::string> TempEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // An installation made of the named files only, with the program in its bin.
  std::string Fabricate(const std::string& rel, std::initializer_list<const char*> files) {
    // Each listed file gets a one-line "[Pellam]" text. bin itself is never made, only named
    // through KTVU_PROGRAM_DIR, so its parent acts as the installation root and the listed files
    // decide which start step fails.
    for (const char* file : files) box_.Write(rel + "/" + file, "[Pellam]\n");
    setenv("KTVU_PROGRAM_DIR", box_.Path(rel + "/bin").c_str(), 1);
    return box_.Path(rel);
  }

  Sandbox box_;
  std::string tmp_;
  // Held by pointer so a case's arrange lambda can arm faults that outlive it, to be released
  // after the case.
  std::unique_ptr<FaultEnv> faults_;
};

TEST_F(SessionTest, StartTwiceOpensOneSession) {
  std::string install = box_.Install();
  ASSERT_KTVU(0, ktvu_start());
  SessionState& s = Session();
  std::string temp_dir = s.temp_dir;
  // A second start on an open session succeeds without making anything new: the same directory,
  // still one entry.
  ASSERT_KTVU(0, ktvu_start());
  EXPECT_EQ(temp_dir, s.temp_dir);
  ASSERT_EQ(1u, TempEntries().size());
  EXPECT_EQ(0u, TempEntries()[0].find("unq")) << TempEntries()[0];
  EXPECT_TRUE(fs::is_directory(temp_dir));

  EXPECT_EQ(1, s.started);
  // All three paths are derived from the installation root found through the program directory.
  EXPECT_EQ(install + "/dat/pellam.dat", s.pellam_dat_path);
  EXPECT_EQ(install + "/dat/param.dat", s.param_dat_path);
  EXPECT_EQ(install + "/dat/protocols/", s.protocols_dir);
  EXPECT_NE(nullptr, s.store);
  EXPECT_NE(nullptr, s.param_engine);
  EXPECT_NE(nullptr, s.protocol_reader);

  ASSERT_KTVU(0, ktvu_end());
  EXPECT_EQ(0, s.started);
  EXPECT_EQ(nullptr, s.store);
  EXPECT_EQ(nullptr, s.param_engine);
  EXPECT_EQ(nullptr, s.protocol_reader);
  // ktvu_end removes the temporary directory as well as releasing the three objects.
  EXPECT_TRUE(TempEntries().empty());
  EXPECT_KTVU(0, ktvu_end());  // nothing left to close
}

TEST_F(SessionTest, StartFailuresLeaveTheSessionClosed) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
    std::string message;
  } cases[] = {
      {"program directory without a separator", [] { setenv("KTVU_PROGRAM_DIR", "bin", 1); },
       KTVU_E_NO_PROGRAM_DIR,
       "Error (-81013): KT_PELLAM internal error (Failed at: 'find_dat_files')"},
      {"installation paths longer than a field",
       [] { setenv("KTVU_PROGRAM_DIR", ("/" + std::string(505, 'd') + "/bin").c_str(), 1); },
       KTVU_E_NO_PROGRAM_DIR,
       "Error (-81013): KT_PELLAM internal error (Failed at: 'find_dat_files' ; Info: path "
       "longer than 519 characters)"},
      {"no pellam.dat", [this] { Fabricate("no_pellam", {"dat/param.dat"}); }, KTVU_E_NO_PELLAM_DAT,
       "Error (-81026): KT_PELLAM: Cannot find the file 'pellam.dat'."},
      {"pellam.dat is a directory",
       [this] {
         Fabricate("dir_pellam", {"dat/param.dat"});
         // A directory named pellam.dat counts as missing, so the check needs a regular file.
         box_.MakeDir("dir_pellam/dat/pellam.dat");
       },
       KTVU_E_NO_PELLAM_DAT, "Error (-81026): KT_PELLAM: Cannot find the file 'pellam.dat'."},
      {"no param.dat", [this] { Fabricate("no_param", {"dat/pellam.dat"}); }, KTVU_E_NO_PARAM_DAT,
       "Error (-81031): KT_PELLAM: Cannot find the file 'param.dat'."},
      {"temporary directory cannot be made",
       [this] {
         box_.Install("good");
         faults_ = std::make_unique<FaultEnv>();
         // Every directory creation fails, so a good installation stops at the temporary directory
         // step.
         faults_->FailAlways(FaultEnv::kCreateDirs);
       },
       KTVU_E_TEMP_DIR, "Error (-81017): KT_PELLAM: Cannot create a temporary file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Placing a known text first proves each call writes its own message rather than leaving an
    // earlier one.
    SetLastError(0, "before");
    EXPECT_EQ(c.code, ktvu_start());
    EXPECT_EQ(c.message, LastError());
    SetLastError(0, "before");
    EXPECT_EQ(c.code, ktvu_init(nullptr));  // which starts the session first
    EXPECT_EQ(c.message, LastError());
    // Whatever step failed, nothing stays: not started, no init level, no store and no temporary
    // directory.
    EXPECT_EQ(0, Session().started);
    EXPECT_EQ(0, Session().init_count);
    EXPECT_EQ(nullptr, Session().store);
    EXPECT_TRUE(TempEntries().empty());
    // Released here so the next case, and the fixed start after the loop, run without faults.
    faults_.reset();
  }
  // A later start runs every step again.
  box_.Install("fixed");
  EXPECT_KTVU(0, ktvu_start());
}

TEST_F(SessionTest, FailedStartAfterTheTemporaryDirectoryRemovesIt) {
  Fabricate("no_param", {"dat/pellam.dat"});
  FaultEnv faults;
  EXPECT_EQ(KTVU_E_NO_PARAM_DAT, ktvu_start());
  // The temporary directory is made before param.dat is checked, so the failure path must remove
  // it and clear temp_dir.
  EXPECT_EQ(1, faults.calls(FaultEnv::kCreateDirs));  // the directory was made...
  EXPECT_TRUE(TempEntries().empty());                 // ...and went again
  EXPECT_STREQ("", Session().temp_dir);
}

TEST_F(SessionTest, NoMemoryForTheEngineOrTheTable) {
  box_.Install();
  {
    FaultEnv faults;
    faults.FailNext(FaultEnv::kAllocation);  // the engine's block
    // The first allocation in start failing gives the engine's own code, with an internal-error
    // message naming ktvu_start.
    EXPECT_EQ(KTVU_E_PARAM_ENGINE, ktvu_start());
  }
  EXPECT_EQ("Error (-81028): KT_PELLAM internal error (Failed at: 'ktvu_start')", LastError());
  EXPECT_EQ(0, Session().started);
  EXPECT_EQ(nullptr, Session().store);
  EXPECT_TRUE(TempEntries().empty());

  ASSERT_KTVU(0, ktvu_start());
  {
    FaultEnv faults;
    faults.FailNext(FaultEnv::kAllocation);  // the row-count table
    // Here init's first allocation, the row-count table, fails; init_count stays 0 and the table
    // pointer null.
    EXPECT_EQ(KTVU_E_NO_MEMORY, ktvu_init("/data"));
  }
  EXPECT_EQ("Error (-81011): KT_PELLAM: Out of memory.", LastError());
  EXPECT_EQ(0, Session().init_count);
  EXPECT_EQ(nullptr, Session().row_count_table);
  // The FaultEnv scope has closed, so the same init now succeeds.
  EXPECT_KTVU(0, ktvu_init("/data"));
}

TEST_F(SessionTest, InitLevelsNestAndOnlyTheLastCloseReleasesTheTable) {
  box_.Install();
  // A known message set before the steps lets the final check show that the refusal codes below
  // leave the last error untouched.
  SetLastError(KTVU_E_FILE_MISSING, "earlier message");
  struct Step {
    std::function<int()> call;
    int result;
    int init_count;
    bool table;
  } steps[] = {
      {[] { return ktvu_init("/data"); }, 0, 1, true},
      {[] { return ktvu_init("/other"); }, KTVU_E_ALREADY_INIT, 2, true},
      {ktvu_close, KTVU_E_LEVELS_REMAIN, 1, true},
      {ktvu_close, 0, 0, false},
      {ktvu_close, KTVU_E_NOT_STARTED, 0, false},  // no table
      {ktvu_close, KTVU_E_NOT_STARTED, 0, false},  // and the count stays at 0
      {[] { return ktvu_init("/data"); }, 0, 1, true},
      {[] { return ktvu_init("/other"); }, KTVU_E_ALREADY_INIT, 2, true},
  };
  // Each step's result, level count and table presence are checked after it. The last two steps
  // show that once the levels fall to 0, a new init opens level 1 again.
  for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(steps[i].result, steps[i].call());
    EXPECT_EQ(steps[i].init_count, Session().init_count);
    EXPECT_EQ(steps[i].table, Session().row_count_table != nullptr);
    EXPECT_EQ(1, Session().started);  // ktvu_close never ends the session
  }
  EXPECT_EQ("/data", std::string(Session().data_dir));        // the second level changed nothing
  EXPECT_EQ("Error (-81009): earlier message", LastError());  // silent codes
}

// Close needs an init level; with none it returns KTVU_E_NOT_STARTED whether or not the session
// was started.
TEST_F(SessionTest, CloseWithoutInitHasNoTable) {
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_close());  // loaded
  box_.Install();
  ASSERT_KTVU(0, ktvu_start());
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_close());  // started
  EXPECT_EQ(0, Session().init_count);
}

TEST_F(SessionTest, EndFromInitialisedKeepsTheTable) {
  box_.Install();
  ASSERT_KTVU(0, ktvu_init("/data"));
  ASSERT_KTVU(0, ktvu_end());
  EXPECT_EQ(0, Session().started);
  EXPECT_EQ(0, Session().init_count);
  EXPECT_NE(nullptr, Session().row_count_table);
  EXPECT_EQ("/data", std::string(Session().data_dir));
  // The next scope replaces the kept table (the old one is released, not leaked).
  ASSERT_KTVU(0, ktvu_init(nullptr));
  EXPECT_EQ(1, Session().started);
  // With one level, this close is the last and releases the table.
  ASSERT_KTVU(0, ktvu_close());
  EXPECT_EQ(nullptr, Session().row_count_table);
}

TEST_F(SessionTest, InitReadsTheDataDirectoryTheInstallationNames) {
  // This profile lies outside the installation and the profile folder, so case 3 shows a full path
  // in ini_file is used as given.
  std::string elsewhere = box_.Write("elsewhere/site.ini", "[Misc]\nDataDir=/srv/elsewhere\n");
  struct Case {
    const char* name;
    const char* dir;
    const char* cfg;  // pellam.cfg text; null: no pellam.cfg
    std::vector<std::pair<std::string, std::string>> profile;  // files of the profile dir
    std::string expected;
  } cases[] = {
      {"explicit directory",
       "/data/explicit",
       "[Product]\nini_file=pellam.ini\n",
       {{"pellam.ini", "[Misc]\nDataDir=/wrong\n"}},
       "/data/explicit"},
      {"null: the profile pellam.cfg names",
       nullptr,
       "[Product]\nini_file=pellam.ini\n",
       {{"pellam.ini", "[Misc]\nDataDir=/srv/data\n"}},
       "/srv/data"},
      {"empty: another profile name",
       "",
       "[Product]\nini_file=custom.ini\n",
       {{"custom.ini", "[misc]\ndatadir = /srv/custom\n"}, {"pellam.ini", "[Misc]\nDataDir=/x\n"}},
       "/srv/custom"},
      {"profile named with its path",
       nullptr,
       nullptr,  // replaced below
       {},
       "/srv/elsewhere"},
      {"no pellam.cfg: pellam.ini",
       nullptr,
       nullptr,
       {{"pellam.ini", "[Misc]\nDataDir=/srv/fallback\n"}},
       "/srv/fallback"},
      {"neither file", nullptr, nullptr, {}, "None"},
      {"profile without the key",
       "",
       "[Product]\nini_file=pellam.ini\n",
       {{"pellam.ini", "[Misc]\nNonWorkingDays=6,7\n"}},
       "None"},
  };
  std::string named_cfg = "[Product]\nini_file=" + elsewhere + "\n";
  // named_cfg lives to the end of the test, so the pointer stored in cases[3] stays valid through
  // the loop.
  cases[3].cfg = named_cfg.c_str();

  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The profile folder is emptied between cases so one case's files cannot answer for the next;
    // the error_code overload keeps a missing folder from throwing.
    fs::remove_all(box_.Path("profile"), ec);
    std::string install = box_.Install("install" + std::to_string(row++));
    // Any pellam.cfg there is removed so only the case's own text, if given, is read.
    fs::remove(install + "/dat/cfg/pellam.cfg");
    if (c.cfg != nullptr)
      box_.Write("install" + std::to_string(row - 1) + "/dat/cfg/pellam.cfg", c.cfg);
    for (const auto& [file, text] : c.profile) box_.Write("profile/" + file, text);

    // A marker value shows that init itself set data_dir. A non-empty explicit directory wins over
    // the profile, while null or empty falls to it. Lookups ignore case and spaces around '=', and
    // "None" is stored when nothing names a directory.
    ktvu_set_global_data_dir("unset");
    ASSERT_KTVU(0, ktvu_init(c.dir));
    EXPECT_EQ(c.expected, std::string(Session().data_dir));
    ASSERT_KTVU(0, ktvu_close());
  }
}

TEST_F(SessionTest, DataDirectoryTextMustFitItsField) {
  // fits is 519 characters, the most the field takes with its terminator; too_long is one more.
  std::string fits(kFieldSize - 1, 'f'), too_long(kFieldSize, 'l'), path600(600, 'p');
  auto message = [](const std::string& op) {
    return "Error (-81012): KT_PELLAM internal error (Failed at: '" + op +
           "' ; Info: path longer than 519 characters)";
  };

  ASSERT_KTVU(0, ktvu_set_global_data_dir(fits.c_str()));  // needs no session
  EXPECT_EQ(fits, Session().data_dir);
  // A null directory is refused as an internal error without an Info part, and data_dir keeps its
  // last value.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_set_global_data_dir(nullptr));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_set_global_data_dir')",
            LastError());
  EXPECT_EQ(fits, Session().data_dir);
  for (const std::string* dir : {&too_long, &path600}) {
    EXPECT_EQ(KTVU_E_INTERNAL, ktvu_set_global_data_dir(dir->c_str()));
    EXPECT_EQ(message("ktvu_set_global_data_dir"), LastError());
    EXPECT_EQ(fits, Session().data_dir);
  }

  box_.Install();
  // A long explicit directory fails init before a level opens, leaving data_dir and the table as
  // they were.
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_init(path600.c_str()));
  EXPECT_EQ(message("ktvu_init"), LastError());
  EXPECT_EQ(fits, Session().data_dir);
  EXPECT_EQ(0, Session().init_count);
  EXPECT_EQ(nullptr, Session().row_count_table);

  // The same for a value read from the profile file.
  box_.Write("profile/pellam.ini", "[Misc]\nDataDir=/" + path600 + "\n");
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_init(nullptr));
  EXPECT_EQ(message("ktvu_init"), LastError());
  EXPECT_EQ(fits, Session().data_dir);
  // Neither failed init opened a level, so close has none to close.
  EXPECT_EQ(KTVU_E_NOT_STARTED, ktvu_close());
}

TEST_F(SessionTest, ALongProgramDirectoryIsRefused) {
  setenv("KTVU_PROGRAM_DIR", ("/" + std::string(600, 'd') + "/bin").c_str(), 1);
  EXPECT_EQ(KTVU_E_NO_PROGRAM_DIR, ktvu_start());
  EXPECT_EQ(
      0u, LastError().find("Error (-81013): KT_PELLAM internal error (Failed at: 'find_dat_files'"))
      << LastError();
  EXPECT_EQ(0, Session().started);
}

TEST_F(SessionTest, AFailedRemovalKeepsTheSessionOpenUntilARetry) {
  box_.Install();
  ASSERT_KTVU(0, ktvu_init("/data"));
  std::string temp_dir = Session().temp_dir;
  {
    FaultEnv faults;
    faults.FailAlways(FaultEnv::kRemoveTree);
    // With every tree removal failing, end releases the three objects but keeps started,
    // init_count and the directory, so the session stays open.
    EXPECT_EQ(KTVU_E_REMOVE_DIR, ktvu_end());
  }
  EXPECT_EQ("Error (-81018): KT_PELLAM: Cannot remove directory '" + temp_dir + "'.", LastError());
  SessionState& s = Session();
  EXPECT_EQ(1, s.started);
  EXPECT_EQ(1, s.init_count);
  EXPECT_EQ(nullptr, s.store);
  EXPECT_EQ(nullptr, s.param_engine);
  EXPECT_EQ(nullptr, s.protocol_reader);
  EXPECT_TRUE(fs::is_directory(temp_dir));
  EXPECT_KTVU(0, ktvu_start());  // still open: nothing is made again
  EXPECT_EQ(nullptr, s.store);

  // Without faults the retried end completes: both counts drop to 0 and the directory goes.
  ASSERT_KTVU(0, ktvu_end());
  EXPECT_EQ(0, s.started);
  EXPECT_EQ(0, s.init_count);
  EXPECT_FALSE(fs::exists(temp_dir));
}

TEST_F(SessionTest, StartAndInitResetTheSkipFlag) {
  box_.Install();
  // The setter returns the value it stores and works before any start.
  EXPECT_EQ(5, ktvu_set_skip_validate_of_file(5));
  EXPECT_EQ(5, Session().skip_validate);
  ASSERT_KTVU(0, ktvu_start());
  EXPECT_EQ(0, Session().skip_validate);
  EXPECT_EQ(1, ktvu_set_skip_validate_of_file(1));
  ASSERT_KTVU(0, ktvu_end());
  EXPECT_EQ(1, Session().skip_validate);  // ktvu_end leaves it
  ASSERT_KTVU(0, ktvu_init("/data"));
  EXPECT_EQ(0, Session().skip_validate);
}

TEST_F(SessionTest, InitEmptiesTheLineCountCache) {
  box_.Install();
  // An entry placed by hand before init; a successful init must leave the cache empty.
  Session().line_count_cache["a.dat"] = {3, 0};
  ASSERT_KTVU(0, ktvu_init("/data"));
  EXPECT_TRUE(Session().line_count_cache.empty());
}

}  // namespace
}  // namespace ktvu
