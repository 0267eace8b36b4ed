// Building run logic for a script whose run logic is of the earlier format: the folder
// and settings checks before anything is written, and the probe file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/platform/env.h"
#include "src/settings/settings.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {
namespace {

class ConvertTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    std::string dir = box_.Script("earlier_runlogic");
    usr_ = dir + "/earlier_runlogic.usr";
    cfg_ = dir + "/default.cfg";
  }

  // The copy of the script's settings to out_cfg with run logic built into out_usp.
  int CopyBuilding(const std::string& out_cfg, const std::string& out_usp) {
    return Copy(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(), nullptr, out_usp.c_str());
  }

  std::string usr_, cfg_;
};

// A folder that cannot be read is reported to the user in a box and nowhere else.
TEST_F(ConvertTest, UnreadableFolderShowsTheMessage) {
  std::string locked = box_.MakeDir("locked");
  ASSERT_EQ(0, chmod(locked.c_str(), 0300));
  std::string before = MarkLastError();
  EXPECT_EQ(-81043, CopyBuilding(box_.Path("run.cfg"), locked + "/run.usp"));
  EXPECT_EQ(before, LastError());
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ("Cannot convert. Folder " + locked + " is in read-only mode.", messages_[0].text);
  EXPECT_EQ(KTVU_MB_OK | KTVU_MB_ICONEXCLAMATION, messages_[0].style);
  EXPECT_FALSE(Env::Default()->FileExists(locked + "/run.usp"));
}

// The other failures leave a message and show nothing; the settings were copied before.
TEST_F(ConvertTest, FailuresBeforeAnythingIsBuilt) {
  std::string read_only = box_.MakeDir("ro");
  SetReadOnly(read_only, true);
  std::string settings = box_.Write("own/run.cfg", "[Iterations]\nNumOfIterations=2\n");
  SetReadOnly(settings, true);
  struct Row {
    const char* name;
    std::string out_cfg, out_usp;
    const char* fail_write;  // fragment of the file whose creation fails, or null
    int code;
    std::string message;
  };
  const Row rows[] = {
      {"folder read-only", box_.Path("a.cfg"), read_only + "/run.usp", nullptr, -81043,
       "Error (-81043): KT_PELLAM: Cannot convert USP file. Folder is in read-only mode '" +
           read_only + "'."},
      {"probe cannot be made", box_.Path("b.cfg"), box_.Path("run.usp"), "fCheck.tmp", -81044,
       "Error (-81044): KT_PELLAM: Cannot convert USP file. Cannot create file in folder '" +
           box_.Path("fCheck.tmp") + "'."},
      // The settings named are their own source, so they are not copied and stay read-only.
      {"settings read-only", settings, box_.Path("own/run.usp"), nullptr, -81038,
       "Error (-81038): KT_PELLAM: Cannot write to CFG file'" + settings + "'."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FaultEnv faults;
    if (row.fail_write != nullptr) faults.FailAlways(FaultEnv::kWriteNewFile, row.fail_write);
    std::string src = row.out_cfg == settings ? settings : cfg_;
    EXPECT_EQ(row.code,
              Copy(usr_.c_str(), src.c_str(), row.out_cfg.c_str(), nullptr, row.out_usp.c_str()));
    EXPECT_EQ(row.message, LastError());
    EXPECT_FALSE(Env::Default()->FileExists(row.out_usp));
  }
  EXPECT_TRUE(messages_.empty());
}

// The probe is made exclusively and removed: whatever already has its name, a file or a
// link to a file elsewhere, is left as it was, and no probe stays behind.
TEST_F(ConvertTest, ProbeLeavesWhatHasItsNameAlone) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "file");
    std::string dir = box_.MakeDir(link ? "out_link" : "out_file");
    std::string victim = box_.Write(link ? "elsewhere.txt" : "keep.txt", "precious");
    std::string probe = dir + "/fCheck.tmp";
    if (link) {
      ASSERT_EQ(0, symlink(victim.c_str(), probe.c_str()));
    } else {
      ASSERT_EQ(0, rename(victim.c_str(), probe.c_str()));
    }
    std::string out_usp = dir + "/run.usp";
    ASSERT_KTVU(0, CopyBuilding(dir + "/run.cfg", out_usp));
    EXPECT_EQ("precious", box_.Read(probe.substr(box_.root().size() + 1)));
    std::vector<std::string> names;
    ASSERT_TRUE(Env::Default()->ListDir(dir, &names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"fCheck.tmp", "run.cfg", "run.usp"}), names);
    EXPECT_NE(
        std::string::npos,
        box_.Read(out_usp.substr(box_.root().size() + 1)).find("Profile Actions name=begin_run,"));
  }
}

// The conversion records the built run logic's name in the settings itself.
TEST_F(ConvertTest, ConversionRecordsTheName) {
  std::string out_cfg = box_.Write("run.cfg", "[Iterations]\nNumOfIterations=7\n");
  std::string out_usp = box_.Path("built.usp");
  ASSERT_EQ(0, ktvu_convert_earlier_usp(out_cfg.c_str(), usr_.c_str(), out_usp.c_str()));
  EXPECT_EQ("built.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
  EXPECT_EQ(
      "[RunLogicRunRoot]\nRunLogicNumOfIterations=7\n\n[Profile Actions]\n"
      "Profile Actions name=begin_run,Action,search,finish_run\n",
      box_.Read(out_usp));
}

TEST(IniHasSectionsTest, Files) {
  Sandbox box;
  box.Install();
  const struct {
    const char* name;
    const char* text;  // null: no file
    bool expected;
  } rows[] = {
      {"sections", "[RunLogicRunRoot]\nX=1\n", true},
      {"empty section name", "[]\n", true},
      {"no sections", "RUNLOGIC 1\nAction\n", false},
      {"empty", "", false},
      {"missing", nullptr, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string path = row.text ? box.Write("f.usp", row.text) : box.Path("gone.usp");
    EXPECT_EQ(row.expected, ktvu_ini_has_sections(path.c_str()));
  }
  EXPECT_FALSE(ktvu_ini_has_sections(nullptr));
  EXPECT_FALSE(ktvu_ini_has_sections(""));
  // A bare name is a file of the working directory, not of the profile directory.
  box.Write("bare.usp", "[Profile Actions]\n");
  ASSERT_EQ(0, chdir(box.root().c_str()));
  EXPECT_TRUE(ktvu_ini_has_sections("bare.usp"));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
