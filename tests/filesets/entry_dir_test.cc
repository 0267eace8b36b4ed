// EntryDir: entries made in a directory canonicalised once carry exactly the path that
// file_name_entry_new makes of the same directory and name, except that a root directory
// gets no second separator.
#include <gtest/gtest.h>

#include <string>

#include "src/containers/file_name_list.h"
#include "src/filesets/filesets.h"
#include "src/platform/env.h"

namespace ktvu {
namespace {

TEST(EntryDirTest, SamePathAsJoiningAndCanonicalising) {
  const char* dirs[] = {
      "",      ".",       "a/..",      "/s",    "/s/",  "/s//t",          "/s/./t/..",
      "/..",   "C:",      "C:x",       "C:\\s", "C:\\", "//server/share", "//server",
      "../up", "rel/dir", "rel\\dir\\"};
  const char* names[] = {"x.dat", "...", "a.", " sp ", ".hidden", "sub/x",
                         "x\\y",  "..",  ".",  "",     "../x",    "/abs"};
  for (const char* dir : dirs) {
    EntryDir entry_dir(dir);
    for (const char* name : names) {
      SCOPED_TRACE(std::string("dir '") + dir + "' name '" + name + "'");
      FileNameEntry* expected = file_name_entry_new(dir, name, 128);
      FileNameEntry* made = entry_dir.NewEntry(name, 128);
      ASSERT_NE(nullptr, expected);
      ASSERT_NE(nullptr, made);
      EXPECT_STREQ(expected->path, made->path);
      EXPECT_EQ(128, made->kind);
      file_name_entry_free(expected);
      file_name_entry_free(made);
    }
  }
}

// Joined as text, "/" and "x" would make "//x", the start of a network name.
TEST(EntryDirTest, RootDirectory) {
  struct Case {
    const char* dir;
    const char* name;
    std::string path;
  } cases[] = {
      {"/", "x.dat", "/x.dat"},
      {"/", "sub/../y", "/y"},
      {"\\", "x.dat", std::string(1, kSeparator) + "x.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " " + c.name);
    FileNameEntry* made = EntryDir(c.dir).NewEntry(c.name, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(c.path, made->path);
    file_name_entry_free(made);
  }
}

}  // namespace
}  // namespace ktvu
