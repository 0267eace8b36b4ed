// Copying settings and run logic: each failing step in order, one file under two names,
// the choice between copying and building run logic, writable outputs.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/session.h"
#include "src/frame/usr_access.h"
#include "src/ini/profile.h"
#include "src/platform/env.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {
namespace {

using Opt = std::optional<std::string>;

const char* Arg(const Opt& value) { return value ? value->c_str() : nullptr; }

class CopyTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    dir_ = box_.Script("web_basic");
    usr_ = dir_ + "/web_basic.usr";
    cfg_ = dir_ + "/default.cfg";
    usp_ = dir_ + "/default.usp";
  }

  std::string dir_, usr_, cfg_, usp_;
};

// Every step that can fail, in the order of the steps: its code, and its message or the
// message left as it was (empty `message`). Outputs of steps already done stay written.
TEST_F(CopyTest, EachFailingStepInOrder) {
  std::string none_type = box_.Write("none/none.usr", "[General]\nType=None\nDefaultCfg=x.cfg\n");
  std::string no_type = box_.Write("untyped/untyped.usr", "[General]\nDefaultCfg=x.cfg\n");
  std::string no_cfg = box_.Write("nocfg/nocfg.usr", "[General]\nType=VXWeb\n");
  std::string none_cfg = box_.Write("nonecfg/n.usr", "[General]\nType=VXWeb\nDefaultCfg=None\n");
  std::string missing_usr = box_.Path("gone/gone.usr");
  const std::string internal = "KT_PELLAM internal error (Failed at: 'ktvu_copy_cfg_and_usp')";

  struct Row {
    const char* name;
    Opt usr, src_cfg, out_cfg, src_usp, out_usp;
    std::function<void(FaultEnv&)> faults;
    int code;
    std::string message;  // empty: the last error is left as it was
    bool cfg_written;     // the settings were already copied when the step failed
  };
  const std::string out_cfg = "<out>/run.cfg", out_usp = "<out>/run.usp";
  const Row rows[] = {
      {"no usr path",
       {},
       cfg_,
       out_cfg,
       usp_,
       out_usp,
       {},
       -81001,
       "Error (-81001): " + internal,
       false},
      {"usr missing",
       missing_usr,
       cfg_,
       out_cfg,
       usp_,
       out_usp,
       {},
       -81002,
       "Error (-81002): KT_PELLAM: The USR file '" + missing_usr + "' does not exists.",
       false},
      {"type None",
       none_type,
       cfg_,
       out_cfg,
       usp_,
       out_usp,
       {},
       -81003,
       "Error (-81003): " + internal,
       false},
      {"no type",
       no_type,
       cfg_,
       out_cfg,
       usp_,
       out_usp,
       {},
       -81003,
       "Error (-81003): " + internal,
       false},
      {"no out cfg", usr_, cfg_, {}, usp_, out_usp, {}, -81004, "", false},
      {"no DefaultCfg", no_cfg, {}, out_cfg, usp_, out_usp, {}, -81006, "", false},
      {"DefaultCfg None", none_cfg, {}, out_cfg, usp_, out_usp, {}, -81006, "", false},
      {"settings missing",
       usr_,
       box_.Path("gone.cfg"),
       out_cfg,
       usp_,
       out_usp,
       {},
       -81005,
       "",
       false},
      {"settings copy fails",
       usr_,
       cfg_,
       box_.Path("nodir/run.cfg"),
       usp_,
       out_usp,
       {},
       -81007,
       "",
       false},
      {"no out usp",
       usr_,
       cfg_,
       out_cfg,
       usp_,
       {},
       {},
       -81041,
       "Error (-81041): " + internal,
       true},
      {"built run logic not saved",
       usr_,
       cfg_,
       out_cfg,
       {},
       out_usp,
       [](FaultEnv& f) { f.FailAlways(FaultEnv::kRenameFile, "run.usp"); },
       -81044,
       "Error (-81044): KT_PELLAM: Cannot convert USP file. Cannot create file in folder "
       "'<out>/run.usp'.",
       true},
      {"run logic copy fails",
       usr_,
       cfg_,
       out_cfg,
       usp_,
       box_.Path("nodir/run.usp"),
       {},
       -81040,
       "Error (-81040): KT_PELLAM: Cannot copy USP file '" + usp_ + "' to output file '" +
           box_.Path("nodir/run.usp") + "'.",
       true},
      // Renames: the settings copy, the run-logic copy, then the save of the name.
      {"name not recorded", usr_, cfg_, out_cfg, usp_, out_usp,
       [](FaultEnv& f) { f.FailNext(FaultEnv::kRenameFile, 1, 2); }, -81038,
       "Error (-81038): KT_PELLAM: Cannot write to CFG file'<out>/run.cfg'.", true},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row writes into a folder of its own.
    std::string out = box_.MakeDir("out" + std::to_string(index++));
    auto place = [&out](const Opt& value) -> Opt {
      if (!value || value->rfind("<out>", 0) != 0) return value;
      return out + value->substr(5);
    };
    std::string message = row.message;
    if (size_t at = message.find("<out>"); at != std::string::npos) message.replace(at, 5, out);
    std::string before = MarkLastError();
    {
      FaultEnv faults;
      if (row.faults) row.faults(faults);
      EXPECT_EQ(row.code, Copy(Arg(row.usr), Arg(row.src_cfg), Arg(place(row.out_cfg)),
                               Arg(row.src_usp), Arg(place(row.out_usp))));
    }
    EXPECT_EQ(message.empty() ? before : message, LastError());
    EXPECT_EQ(row.cfg_written, Env::Default()->FileExists(out + "/run.cfg"));
  }
}

TEST_F(CopyTest, CopiesBothAndRecordsTheRunLogicName) {
  std::string out_cfg = box_.Path("out/run.cfg"), out_usp = box_.Path("out/my run.usp");
  box_.MakeDir("out");
  ASSERT_KTVU(0, Copy(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(), usp_.c_str(), out_usp.c_str()));
  EXPECT_EQ(install_ + "/dat/pellam.dat", dat_path_);
  EXPECT_EQ(std::string(Session().pellam_dat_path), dat_path_);
  EXPECT_STREQ("VXWeb", type_);
  EXPECT_EQ(box_.Read(usp_), box_.Read(out_usp));
  EXPECT_EQ("my run.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
  // Every other line of the copied settings is kept.
  std::string expected = box_.Read(cfg_);
  expected.replace(expected.find("DefaultRunLogic=default.usp"), 27, "DefaultRunLogic=my run.usp");
  EXPECT_EQ(expected, box_.Read(out_cfg));
}

// Without src_cfg the descriptor's DefaultCfg names the settings; a relative name belongs
// to the script's folder, not to the working directory.
TEST_F(CopyTest, DefaultSettingsFromTheScriptsFolder) {
  std::string elsewhere = box_.MakeDir("elsewhere");
  box_.Write("elsewhere/default.cfg", "[General]\nWrong=1\n");
  ASSERT_EQ(0, chdir(elsewhere.c_str()));
  std::string out_cfg = box_.Path("run.cfg"), out_usp = box_.Path("run.usp");
  ASSERT_KTVU(0, Copy(usr_.c_str(), nullptr, out_cfg.c_str(), usp_.c_str(), out_usp.c_str()));
  EXPECT_EQ("3", DiskValue(out_cfg, "Iterations", "NumOfIterations"));
  EXPECT_EQ("<absent>", DiskValue(out_cfg, "General", "Wrong"));
}

// A relative file name of the given length in characters, in folders of 200:
// "<len>/<pad>.../x<pad>.cfg".
std::string LongName(size_t length, const std::string& ext) {
  std::string name;
  while (length - name.size() > 200 + ext.size() + 2) name += std::string(199, 'd') + "/";
  name += "x";
  name += std::string(length - name.size() - ext.size(), 'n') + ext;
  return name;
}

// Names read from a script's files are never cut to a buffer: at the length that filled the
// old buffers exactly and one past, the name used is the whole one, not a decoy standing at
// the cut name.
TEST_F(CopyTest, LongNamesAreUsedWholeNeverCut) {
  struct LimitCase {
    const char* field;
    size_t old_buffer;  // bytes of the buffer that used to hold the name
  } cases[] = {{"DefaultCfg", KTVU_DAT_PATH_BUFFER_SIZE}, {"DefaultRunLogic", 260}};
  for (const LimitCase& c : cases) {
    for (size_t length : {c.old_buffer - 1, c.old_buffer, c.old_buffer + 1}) {
      SCOPED_TRACE(std::string(c.field) + " of " + std::to_string(length));
      const std::string ext = std::string(c.field) == "DefaultCfg" ? ".cfg" : ".usp";
      const std::string name = LongName(length, ext);
      ASSERT_EQ(length, name.size());
      box_.Write("scripts/web_basic/" + name, "[General]\nMarker=whole\n");
      const std::string cut = name.substr(0, c.old_buffer - 1);
      if (cut != name) box_.Write("scripts/web_basic/" + cut, "[General]\nMarker=cut\n");
      if (std::string(c.field) == "DefaultCfg") {
        box_.Write("scripts/web_basic/long.usr", "[General]\nType=Web\nDefaultCfg=" + name + "\n");
        std::string out_cfg = box_.Path("run.cfg"), out_usp = box_.Path("run.usp");
        const std::string usr = dir_ + "/long.usr";
        ASSERT_KTVU(0, Copy(usr.c_str(), nullptr, out_cfg.c_str(), usp_.c_str(), out_usp.c_str()));
        EXPECT_EQ("whole", DiskValue(out_cfg, "General", "Marker"));
        ktvu_clear_cashed_file(usr.c_str());
      } else {
        const std::string cfg =
            box_.Write("scripts/web_basic/long.cfg", "[General]\nDefaultRunLogic=" + name + "\n");
        char out[kUspPathSize];
        EXPECT_EQ(static_cast<int>(length + 1), usp_path_from_file(cfg.c_str(), out, sizeof out));
        EXPECT_EQ(dir_ + "/" + name, out);
        ktvu_clear_cashed_file(cfg.c_str());
      }
    }
  }
}

// One file under two names is not copied onto itself, yet the run-logic name is written;
// on this platform names that differ only in letter case are two files.
TEST_F(CopyTest, SameFileUnderTwoNames) {
  box_.MakeDir("scripts/web_basic/sub");
  ASSERT_EQ(0, symlink(cfg_.c_str(), box_.Path("link.cfg").c_str()));
  ASSERT_EQ(0, symlink(usp_.c_str(), box_.Path("link.usp").c_str()));
  struct Row {
    const char* name;
    std::string out_cfg, out_usp;
    int writes;  // files written: each copy, and the save of the name
    const char* recorded;
  };
  const Row rows[] = {
      {"dot-dot detour", dir_ + "/sub/../default.cfg", dir_ + "/sub/../default.usp", 1,
       "default.usp"},
      {"symbolic links", box_.Path("link.cfg"), box_.Path("link.usp"), 1, "link.usp"},
      {"letter case", dir_ + "/Default.cfg", dir_ + "/Default.usp", 3, "Default.usp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FaultEnv faults;  // counts the writes
    ASSERT_KTVU(0, Copy(usr_.c_str(), cfg_.c_str(), row.out_cfg.c_str(), usp_.c_str(),
                        row.out_usp.c_str()));
    EXPECT_EQ(row.writes, faults.calls(FaultEnv::kWriteNewFile));
    EXPECT_EQ(row.recorded, DiskValue(row.out_cfg, "General", "DefaultRunLogic"));
  }
}

// src_usp equal to out_usp: nothing is copied, the name is recorded and both outputs are
// writable, even when the run logic was read-only.
TEST_F(CopyTest, RunLogicSourceIsTheOutput) {
  std::string out_cfg = box_.Path("run.cfg");
  SetReadOnly(usp_, true);
  std::string before = box_.Read(usp_);
  ASSERT_KTVU(0, Copy(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(), usp_.c_str(), usp_.c_str()));
  EXPECT_EQ(before, box_.Read(usp_));
  EXPECT_EQ("default.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
  EXPECT_TRUE(Writable(out_cfg));
  EXPECT_TRUE(Writable(usp_));
}

TEST_F(CopyTest, ReadOnlySourcesGiveWritableOutputs) {
  SetReadOnly(cfg_, true);
  SetReadOnly(usp_, true);
  // An output left read-only by an earlier run is replaced all the same.
  std::string out_usp = box_.Write("run.usp", "[Old]\n");
  SetReadOnly(out_usp, true);
  std::string out_cfg = box_.Path("run.cfg");
  ASSERT_KTVU(0, Copy(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(), usp_.c_str(), out_usp.c_str()));
  EXPECT_TRUE(Writable(out_cfg));
  EXPECT_TRUE(Writable(out_usp));
  EXPECT_EQ(box_.Read(usp_), box_.Read(out_usp));
  EXPECT_FALSE(Writable(cfg_));  // the sources keep their bits
}

TEST_F(CopyTest, TypeWithBlanksComesBackWithUnderscores) {
  std::string usr = box_.Write("s/s.usr", "[General]\nType=Web  Services 2\n[Actions]\nA=A.c\n");
  ASSERT_KTVU(0, Copy(usr.c_str(), cfg_.c_str(), box_.Path("s/run.cfg").c_str(), usp_.c_str(),
                      box_.Path("s/run.usp").c_str()));
  EXPECT_STREQ("Web__Services_2", type_);
}

// Run logic that is not given, or names a file that is not usable run logic, is built
// from the script: its actions and the iteration count of the output settings.
TEST_F(CopyTest, RunLogicBuiltWhenTheSourceIsNotUsable) {
  std::string earlier = box_.Script("earlier_runlogic");
  std::string usr = earlier + "/earlier_runlogic.usr";
  std::string old_format = earlier + "/default.usp";
  std::string empty = box_.Write("empty.usp", "");
  std::string old_text = box_.Read(old_format);
  const struct {
    const char* name;
    Opt src_usp;
  } rows[] = {
      {"null", {}},          {"empty name", std::string()},           {"no sections", old_format},
      {"empty file", empty}, {"missing file", box_.Path("gone.usp")},
  };
  const std::string built =
      "[RunLogicRunRoot]\nRunLogicNumOfIterations=4\n\n[Profile Actions]\n"
      "Profile Actions name=begin_run,Action,search,finish_run\n";
  int index = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string out = box_.MakeDir("out" + std::to_string(index++));
    std::string out_cfg = out + "/run.cfg", out_usp = out + "/run.usp";
    ASSERT_KTVU(0, Copy(usr.c_str(), nullptr, out_cfg.c_str(), Arg(row.src_usp), out_usp.c_str()));
    EXPECT_EQ(built, box_.Read(out_usp));
    EXPECT_EQ("run.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
    EXPECT_EQ(old_text, box_.Read(old_format));
  }
}

// The plain copy answers from what the cache holds of the output settings; the forced
// copy drops it first, so the output is the fresh copy.
TEST_F(CopyTest, ForcedCopyDropsCachedOutputs) {
  std::string out_cfg = box_.Write("run.cfg", "[General]\nStale=1\n");
  std::string out_usp = box_.Path("run.usp");
  char value[16];
  ASSERT_KTVU(2, ktvu_get_usr_param(out_cfg.c_str(), "General", "Stale", "", value, sizeof value));
  ASSERT_KTVU(0, ktvu_force_copy_cfg_and_usp(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(),
                                             usp_.c_str(), out_usp.c_str(), dat_path_, type_));
  EXPECT_EQ("<absent>", DiskValue(out_cfg, "General", "Stale"));
  EXPECT_EQ("3", DiskValue(out_cfg, "Iterations", "NumOfIterations"));
  EXPECT_EQ("run.usp", DiskValue(out_cfg, "General", "DefaultRunLogic"));
  // And the cache does not hold the output afterwards: a read sees the disk.
  EXPECT_KTVU(0, ktvu_get_usr_param(out_cfg.c_str(), "General", "Stale", "", value, sizeof value));

  EXPECT_KTVU(-81004, ktvu_force_copy_cfg_and_usp(usr_.c_str(), cfg_.c_str(), nullptr, usp_.c_str(),
                                                  out_usp.c_str(), dat_path_, type_));
}

// Without a session the copy stops at the type, after the descriptor test.
TEST_F(CopyTest, NeedsASession) {
  ASSERT_KTVU(0, ktvu_end());
  std::string out_cfg = box_.Path("run.cfg");
  EXPECT_KTVU(-81002, Copy(box_.Path("gone.usr").c_str(), cfg_.c_str(), out_cfg.c_str(),
                           usp_.c_str(), box_.Path("run.usp").c_str()));
  EXPECT_KTVU(-81003, Copy(usr_.c_str(), cfg_.c_str(), out_cfg.c_str(), usp_.c_str(),
                           box_.Path("run.usp").c_str()));
  EXPECT_FALSE(Env::Default()->FileExists(out_cfg));
}

// Run-logic names the reader would trim or unquote are written so that they read back
// as given, both as a new key and over an old value (through the cache's fast path).
TEST_F(CopyTest, RunLogicNamesReadBackAsWritten) {
  const char* names[] = {" lead.usp", "trail.usp ", "\tboth.usp\v", "\"q.usp\"",
                         "'q.usp'",   "\"half.usp", "''",           "\" in \"side\""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string cfg = box_.Write("names.cfg", "[General]\nA=1\n");
    for (int round = 0; round < 2; ++round) {
      ASSERT_KTVU(0, ktvu_set_usp_file_name_in_cfg(name, cfg.c_str()));
      char value[64];
      GetProfileString("General", "DefaultRunLogic", "", value, sizeof value, cfg.c_str());
      EXPECT_STREQ(name, value);
    }
  }
}

TEST_F(CopyTest, SetUspFileNameInCfg) {
  std::string cfg = box_.Write("s.cfg", "; settings\r\n[General]\r\nA=1\r\n");
  EXPECT_KTVU(0, ktvu_set_usp_file_name_in_cfg("new.usp", cfg.c_str()));
  EXPECT_EQ("; settings\r\n[General]\r\nA=1\r\nDefaultRunLogic=new.usp\r\n", box_.Read(cfg));

  std::string before = MarkLastError();
  EXPECT_EQ(-81012, ktvu_set_usp_file_name_in_cfg(nullptr, cfg.c_str()));
  EXPECT_EQ(
      "Error (-81012): KT_PELLAM internal error (Failed at: "
      "'ktvu_set_usp_file_name_in_cfg')",
      LastError());
  std::string missing = box_.Path("gone.cfg");
  EXPECT_EQ(-81037, ktvu_set_usp_file_name_in_cfg("a.usp", missing.c_str()));
  EXPECT_EQ("Error (-81037): KT_PELLAM: Cannot open CFG file '" + missing + "'.", LastError());
  EXPECT_EQ(-81038, ktvu_set_usp_file_name_in_cfg("a\nb.usp", cfg.c_str()));
  EXPECT_EQ("Error (-81038): KT_PELLAM: Cannot write to CFG file'" + cfg + "'.", LastError());

  // A failed save leaves the file as it was, and nothing unsaved in the cache.
  SetReadOnly(cfg, true);
  EXPECT_EQ(-81039, ktvu_set_usp_file_name_in_cfg("b.usp", cfg.c_str()));
  EXPECT_EQ("Error (-81039): KT_PELLAM: Cannot save CFG file '" + cfg + "'.", LastError());
  char value[32];
  ktvu_get_usr_param(cfg.c_str(), "General", "DefaultRunLogic", "", value, sizeof value);
  EXPECT_STREQ("new.usp", value);
}

}  // namespace
}  // namespace test
}  // namespace ktvu
