// Every writer of the settings layer under injected write failures: each step of each
// write, and each allocation, failed in turn (tests/support/write_sweep.h).
#include <string>

#include "include/kt_pellam.h"
#include "src/settings/settings.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/write_sweep.h"

namespace ktvu {
namespace test {
namespace {

constexpr char kOldSettings[] = "[General]\nDefaultRunLogic=old.usp\nOld=1\n";
constexpr char kOldRunLogic[] = "[Profile Actions]\nProfile Actions name=old\n";

class WriteFaultsTest : public SettingsTest {
 protected:
  // The outputs of a copy, put back to their old content; the cache forgets them.
  void ResetOutputs() {
    out_cfg_ = box_.Write("out/run.cfg", kOldSettings);
    out_usp_ = box_.Write("out/run.usp", kOldRunLogic);
    ktvu_clear_cashed_file(out_cfg_.c_str());
    ktvu_clear_cashed_file(out_usp_.c_str());
  }

  std::string out_cfg_, out_usp_;
};

// The copy of given files, and the copy that builds the run logic (the conversion). The
// settings are copied first and the run-logic name recorded last, so the copied settings
// are a complete version of their own.
TEST_F(WriteFaultsTest, CopyAndConversion) {
  for (const char* name : {"web_basic", "earlier_runlogic"}) {
    SCOPED_TRACE(name);
    const std::string dir = box_.Script(name);
    const std::string usr = dir + "/" + name + ".usr";
    const std::string src_cfg = dir + "/default.cfg", src_usp = dir + "/default.usp";
    const bool given = std::string(name) == "web_basic";
    WriteSweep sweep;
    sweep.reset = [&] { ResetOutputs(); };
    sweep.call = [&] {
      return ktvu_force_copy_cfg_and_usp(usr.c_str(), src_cfg.c_str(), out_cfg_.c_str(),
                                         given ? src_usp.c_str() : nullptr, out_usp_.c_str(),
                                         dat_path_, type_);
    };
    sweep.files = {{box_.Path("out/run.cfg"), {box_.Read(src_cfg)}},
                   {box_.Path("out/run.usp"), {}}};
    EXPECT_GT(RunWriteSweep(sweep), 5);
  }
}

// The refresh that appends missing actions, the one that replaces a stale run logic, the
// append itself and the AED record.
TEST_F(WriteFaultsTest, RefreshAppendAndAed) {
  const std::string usr = box_.Write(
      "s/s.usr", "[General]\nType=VXWeb\nDefaultCfg=default.cfg\n\n[Actions]\na=a.c\nb=b.c\n");
  box_.Write("s/default.cfg", "[General]\nDefaultRunLogic=default.usp\n");
  box_.Write("s/default.usp", "[Profile Actions]\nProfile Actions name=a,b\n");
  const std::string usp = box_.Path("s/run.usp"), cfg = box_.Path("s/run.cfg");
  const struct {
    const char* name;
    const char* old_usp;
    std::function<int()> call;
    std::function<bool(int)> failed;
    std::string file;
  } rows[] = {
      {"refresh appends",
       "[Profile Actions]\nProfile Actions name=a\n",
       [&] { return ktvu_refresh_runlogic(usp.c_str(), nullptr, usr.c_str(), 0); },
       {},
       usp},
      {"refresh replaces",
       "[Profile Actions]\nProfile Actions name=gone\n",
       [&] { return ktvu_refresh_runlogic(usp.c_str(), nullptr, usr.c_str(), 0); },
       {},
       usp},
      {"append",
       "[Profile Actions]\nProfile Actions name=a\n",
       [&] {
         return ktvu_append_profile_actions(usp.c_str(), "Profile Actions", "Profile Actions name",
                                            "b,c");
       },
       {},
       usp},
      {"aed", "", [&] { return ktvu_set_aed_file(cfg.c_str(), "new.xml"); },
       [](int rc) { return rc == 0; }, cfg},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteSweep sweep;
    sweep.reset = [&] {
      box_.Write("s/run.usp", row.old_usp);
      box_.Write("s/run.cfg", "[WEB]\nAedFileNameScript=old.xml\n");
      ktvu_clear_cashed_file(usp.c_str());
      ktvu_clear_cashed_file(cfg.c_str());
    };
    sweep.call = row.call;
    sweep.failed = row.failed;
    sweep.files = {{row.file, {}}};
    EXPECT_GT(RunWriteSweep(sweep), 2);
  }
}

}  // namespace
}  // namespace test
}  // namespace ktvu
