// The AED file exports: what the settings name, whether a script uses an AED file, the
// copy of the script's own AED file, and the write that bypasses the INI cache.
#include <cstring>
#include <filesystem>
#include <string>

#include "include/kt_pellam.h"
#include "src/ini/profile.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {
namespace {

namespace fs = std::filesystem;

// Each test has a started session and a script s.usr. xml_ is the script's own AED file beside it,
// which SetUp does not create.
class AedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.Install();
    ASSERT_KTVU(0, ktvu_start());
    usr_ = box_.Write("script/s.usr", "[General]\nType=VXWeb\n");
    xml_ = box_.Path("script/KtwiAedScript.xml");
  }
  void TearDown() override { ktvu_end(); }

  // The settings' AED name as the file holds it now, read afresh.
  static std::string DiskName(const std::string& cfg) {
    char value[256] = {};
    // The "(none)" default tells a missing key apart from an empty value.
    GetProfileString("WEB", "AedFileNameScript", "(none)", value, sizeof value, cfg.c_str());
    return value;
  }
  static bool Writable(const std::string& path) {
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
  }

  Sandbox box_;
  std::string usr_;
  std::string xml_;
};

// The name read returns its length plus one. It returns 0 for NO_APP_AT_AED or a missing key, and
// KTVU_E_FILE_MISSING without a settings file. Enabled is 1 when the settings hold any name, even
// an empty one, or when the script's own file exists, even if the settings say NO_APP_AT_AED.
TEST_F(AedTest, Queries) {
  struct Case {
    const char* label;
    bool script_xml;
    const char* cfg;  // null: no settings file
    int get_result;
    const char* name;
    int enabled;
  } cases[] = {
      {"settings name a file", false, "[WEB]\nAedFileNameScript=custom.xml\n", 11, "custom.xml", 1},
      {"settings say none", false, "[WEB]\nAedFileNameScript=NO_APP_AT_AED\n", 0, "", 0},
      {"settings say none, script has one", true, "[WEB]\nAedFileNameScript=NO_APP_AT_AED\n", 0, "",
       1},
      {"script has one, settings silent", true, "[General]\nUseThreads=1\n", 0, "", 1},
      {"neither", false, "[General]\nUseThreads=1\n", 0, "", 0},
      {"present but empty", false, "[WEB]\nAedFileNameScript=\n", 1, "", 1},
      {"no settings, script has one", true, nullptr, KTVU_E_FILE_MISSING, "", 1},
      {"no settings at all", false, nullptr, KTVU_E_FILE_MISSING, "", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new settings file per case: the cache keeps what it read of each.
    const std::string rel = "script/run" + std::to_string(n++) + ".cfg";
    const std::string cfg = box_.Path(rel);
    // In the null cases no file is written, so cfg names a path that does not exist.
    if (c.cfg != nullptr) box_.Write(rel, c.cfg);
    if (c.script_xml) {
      box_.Write("script/KtwiAedScript.xml", "<aed/>");
    } else {
      // Removing the file keeps an earlier case's script file from showing up in this one.
      fs::remove(xml_);
    }
    char name[64];
    // The '#' fill shows that an expected empty string was really terminated, even on failure.
    std::memset(name, '#', sizeof name);
    EXPECT_EQ(c.get_result, ktvu_get_aed_file(cfg.c_str(), name, sizeof name));
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.enabled, ktvu_is_aed_enable(usr_.c_str(), cfg.c_str()));
  }
}

// With size 5, "cust" and its terminator fill the buffer and the result is 5. Byte 5 keeps its
// '#', so nothing was written past the size.
TEST_F(AedTest, NameCutToTheBuffer) {
  const std::string cfg = box_.Write("script/run.cfg", "[WEB]\nAedFileNameScript=custom.xml\n");
  char name[8];
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(5, ktvu_get_aed_file(cfg.c_str(), name, 5));  // the size: cut
  EXPECT_STREQ("cust", name);
  EXPECT_EQ('#', name[5]);
}

// The copy replaces a read-only destination and leaves it writable. Only the destination's file
// name is recorded: a new [WEB] section is appended after the existing lines, which are kept
// unchanged.
TEST_F(AedTest, CopyIntoReadOnlyDestination) {
  box_.Write("script/KtwiAedScript.xml", "<aed>new</aed>");
  const std::string cfg = box_.Write("out/run.cfg", "; settings\n[General]\nUseThreads=1\n");
  const std::string dest = box_.Write("out/flow.xml", "<aed>old</aed>");
  SetReadOnly(dest, true);
  ASSERT_KTVU(0, ktvu_copy_aed_file(usr_.c_str(), cfg.c_str(), dest.c_str()));
  EXPECT_EQ("<aed>new</aed>", box_.Read("out/flow.xml"));
  EXPECT_TRUE(Writable(dest));
  EXPECT_EQ("flow.xml", DiskName(cfg));
  EXPECT_EQ("; settings\n[General]\nUseThreads=1\n[WEB]\nAedFileNameScript=flow.xml\n",
            box_.Read("out/run.cfg"));
}

// The destination is the source itself. The contents survive and the name is still recorded.
TEST_F(AedTest, CopyOntoItself) {
  box_.Write("script/KtwiAedScript.xml", "<aed/>");
  const std::string cfg = box_.Write("script/run.cfg", "[WEB]\n");
  ASSERT_KTVU(0, ktvu_copy_aed_file(usr_.c_str(), cfg.c_str(), xml_.c_str()));
  EXPECT_EQ("<aed/>", box_.Read("script/KtwiAedScript.xml"));
  EXPECT_EQ("KtwiAedScript.xml", DiskName(cfg));
}

// A missing source and a destination in a missing directory both give KTVU_E_COPY_FILE, each with
// its own message. Neither case writes the name to the settings.
TEST_F(AedTest, CopyFailures) {
  const std::string cfg = box_.Write("out/run.cfg", "[General]\nUseThreads=1\n");
  const std::string dest = box_.Path("out/flow.xml");
  EXPECT_EQ(KTVU_E_COPY_FILE, ktvu_copy_aed_file(usr_.c_str(), cfg.c_str(), dest.c_str()));
  EXPECT_EQ("Error (-81040): KT_PELLAM: The file '" + xml_ + "' does not exists.", LastError());

  box_.Write("script/KtwiAedScript.xml", "<aed/>");
  const std::string nowhere = box_.Path("missing/flow.xml");
  EXPECT_EQ(KTVU_E_COPY_FILE, ktvu_copy_aed_file(usr_.c_str(), cfg.c_str(), nowhere.c_str()));
  EXPECT_EQ("Error (-81040): KT_PELLAM: Cannot copy file '" + xml_ + "' into '" + nowhere + "'.",
            LastError());
  EXPECT_EQ("(none)", DiskName(cfg));  // nothing recorded
}

TEST_F(AedTest, NullArguments) {
  const std::string cfg = box_.Write("script/run.cfg", "[WEB]\n");
  const char* u = usr_.c_str();
  const char* c = cfg.c_str();
  // The calls run when the array is built, so all of them finish before any result is checked.
  struct Case {
    int result;
    const char* op;
  } cases[] = {
      {ktvu_is_aed_enable(nullptr, c), "ktvu_is_aed_enable"},
      {ktvu_copy_aed_file(nullptr, c, "x"), "ktvu_copy_aed_file"},
      {ktvu_copy_aed_file(u, nullptr, "x"), "ktvu_copy_aed_file"},
      {ktvu_copy_aed_file(u, c, nullptr), "ktvu_copy_aed_file"},
  };
  for (const Case& k : cases) EXPECT_EQ(KTVU_E_INTERNAL, k.result) << k.op;
  char name[16];
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_aed_file(nullptr, name, sizeof name));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_aed_file(c, nullptr, 16));
  EXPECT_EQ(KTVU_E_INTERNAL, ktvu_get_aed_file(c, name, 0));
  EXPECT_EQ("Error (-81012): KT_PELLAM internal error (Failed at: 'ktvu_get_aed_file')",
            LastError());
  // A null settings path returns 0, which is the failure value, since a successful set returns
  // nonzero below.
  EXPECT_EQ(0, ktvu_set_aed_file(nullptr, "x.xml"));
}

// The set writes straight to disk, so the get keeps returning the cached "old.xml" until the cache
// entry is cleared. Both names are 7 characters, so each read returns 8.
TEST_F(AedTest, SetBypassesTheCache) {
  const std::string cfg = box_.Write("script/run.cfg", "[WEB]\nAedFileNameScript=old.xml\n");
  char name[64];
  EXPECT_EQ(8, ktvu_get_aed_file(cfg.c_str(), name, sizeof name));  // now cached
  EXPECT_NE(0, ktvu_set_aed_file(cfg.c_str(), "new.xml"));
  EXPECT_EQ("new.xml", DiskName(cfg));
  EXPECT_EQ(8, ktvu_get_aed_file(cfg.c_str(), name, sizeof name));
  EXPECT_STREQ("old.xml", name);
  ktvu_clear_cashed_file(cfg.c_str());
  EXPECT_EQ(8, ktvu_get_aed_file(cfg.c_str(), name, sizeof name));
  EXPECT_STREQ("new.xml", name);
}

// A null name removes the key and keeps the rest of the section. On a read-only file the set
// returns 0 and leaves the file unchanged.
TEST_F(AedTest, SetRemovesOrFails) {
  const std::string cfg = box_.Write("script/run.cfg", "[WEB]\nAedFileNameScript=old.xml\nX=1\n");
  EXPECT_NE(0, ktvu_set_aed_file(cfg.c_str(), nullptr));
  EXPECT_EQ("[WEB]\nX=1\n", box_.Read("script/run.cfg"));
  SetReadOnly(cfg, true);
  EXPECT_EQ(0, ktvu_set_aed_file(cfg.c_str(), "new.xml"));
  EXPECT_EQ("[WEB]\nX=1\n", box_.Read("script/run.cfg"));
}

}  // namespace
}  // namespace test
}  // namespace ktvu
