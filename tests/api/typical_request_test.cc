// A calling program's typical request, through the shared library and its public header
// only: open the session, learn the script's type, driver and options, prepare its
// settings, list its files, and close.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "include/kt_pellam.h"
#include "tests/support/sandbox.h"

namespace {

using ktvu::test::Sandbox;

// Collects the path of every entry into a set, so the test can check membership without depending
// on list order; the list must be non-null.
std::set<std::string> Paths(FileNameList* list) {
  std::set<std::string> paths;
  // The walk starts at head->next, so the head node is a sentinel whose item is never read; the
  // walk ends at the first null next.
  for (LinkedListNode* node = list->head->next; node != nullptr; node = node->next) {
    paths.insert(static_cast<FileNameEntry*>(node->item)->path);
  }
  return paths;
}

// One session from start to end: ktvu_init opens it with a data directory, every query runs inside
// it, and ktvu_close then ktvu_end shut it down in that order.
TEST(TypicalRequest, PreparesTheSampleScriptForARun) {
  Sandbox box;
  box.Install();
  const std::string dir = box.Script("web_basic");
  const std::string usr = dir + "/web_basic.usr";

  // ASSERT rather than EXPECT, because every later call needs the open session.
  ASSERT_KTVU(0, ktvu_init(box.MakeDir("data").c_str()));

  char type[64] = {};
  // Success here is a positive result, not 0 as for the other calls.
  EXPECT_LT(0, ktvu_get_type(usr.c_str(), type, sizeof type));
  EXPECT_STREQ("VXWeb", type);

  char driver[KTVU_DRIVER_BUFFER_SIZE] = {};
  char args[KTVU_DRIVER_BUFFER_SIZE] = {};
  EXPECT_KTVU(0, ktvu_get_driver_name(usr.c_str(), KTVU_PLATFORM_LINUX, driver));
  EXPECT_KTVU(0, ktvu_get_driver_args_from_type(type, KTVU_PLATFORM_LINUX, args));
  EXPECT_STREQ("ktdriver", driver);
  EXPECT_STREQ("--script-type VXWeb", args);

  char options[512] = {};
  int length = sizeof options;
  EXPECT_KTVU(0, ktvu_get_script_cmd_line(type, usr.c_str(), options, &length));
  EXPECT_STREQ(" -param_non_working_days \"6,7\"", options);
  EXPECT_EQ(static_cast<int>(std::string(options).size()), length);

  const std::string out_cfg = box.Path("run/test.cfg");
  const std::string out_usp = box.Path("run/test.usp");
  // The run directory is created before the copy, which writes both output files into it.
  box.MakeDir("run");
  char dat_path[KTVU_DAT_PATH_BUFFER_SIZE] = {};
  char copied_type[KTVU_TYPE_BUFFER_SIZE] = {};
  ASSERT_KTVU(0, ktvu_copy_cfg_and_usp(usr.c_str(), nullptr, out_cfg.c_str(),
                                       (dir + "/default.usp").c_str(), out_usp.c_str(), dat_path,
                                       copied_type));
  EXPECT_STREQ("VXWeb", copied_type);
  // The copied settings name the new .usp by its file name alone.
  EXPECT_NE(std::string::npos, box.Read(out_cfg).find("DefaultRunLogic=test.usp"));

  FileNameList* local = nullptr;
  ASSERT_KTVU(0, ktvu_get_local_files(usr.c_str(), (dir + "/default.cfg").c_str(), &local, 0));
  const std::set<std::string> paths = Paths(local);
  // Each name is checked under the script directory, so the list must hold full paths and not bare
  // names.
  for (const char* name : {"web_basic.usr", "default.cfg", "default.usp", "Action.c",
                           "web_basic.prm", "users.dat", "site.h"}) {
    EXPECT_EQ(1u, paths.count(dir + "/" + name)) << name;
  }
  EXPECT_KTVU(0, ktvu_free_filename_list(local));

  TestInfo* info = nullptr;
  ASSERT_KTVU(0, ktvu_get_test_info(usr.c_str(), (dir + "/default.cfg").c_str(), &info));
  ASSERT_EQ(1, info->count);
  // The first record sits after the sentinel head, like the file list above.
  const ParamEntry* entry = static_cast<const ParamEntry*>(info->head->next->item);
  EXPECT_EQ(3, entry->line_count);
  EXPECT_KTVU(0, ktvu_free_test_info(info));

  EXPECT_KTVU(0, ktvu_close());
  EXPECT_KTVU(0, ktvu_end());
}

// A caller checks that the library it loaded is the one its header describes, before
// any session exists.
TEST(TypicalRequest, LibraryVersionMatchesTheHeader) {
  // The dotted string is rebuilt from the three number macros, so the header's parts and its
  // string must agree before the library's string is compared.
  const std::string from_parts = std::to_string(KTVU_VERSION_MAJOR) + "." +
                                 std::to_string(KTVU_VERSION_MINOR) + "." +
                                 std::to_string(KTVU_VERSION_PATCH);
  EXPECT_EQ(from_parts, KTVU_VERSION_STRING);
  ASSERT_NE(nullptr, ktvu_version());
  EXPECT_STREQ(KTVU_VERSION_STRING, ktvu_version());
}

}  // namespace
