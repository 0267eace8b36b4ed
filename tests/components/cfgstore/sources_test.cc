// Sources: what is held, under which name, and for how long; reading and editing values.
#include <random>
#include <string>

#include "tests/components/cfgstore/store_fixture.h"

namespace ktvu {
namespace test {
namespace {

// A source is read once when added: adding the same path again returns 0 but keeps the old
// content, and only delete then add reads the new text from disk.
TEST_F(StoreTest, SourceKeepsItsContentUntilDeleted) {
  std::string path = AddSource("a.ini", "[S]\nk=old\n");
  box_.Write("a.ini", "[S]\nk=new\n");
  EXPECT_EQ(0, config_add_ini_file_source(store_, path.c_str()));
  EXPECT_EQ("old", Value(path, "S", "k"));

  EXPECT_EQ(0, config_delete_source(store_, path.c_str()));
  EXPECT_EQ(nullptr, config_get_source(store_, path.c_str()));
  // "<null>" stands for no value found, as it does once the source is gone.
  EXPECT_EQ("<null>", Value(path, "S", "k"));
  EXPECT_EQ(0, config_add_ini_file_source(store_, path.c_str()));
  EXPECT_EQ("new", Value(path, "S", "k"));
}

// Sources are told apart by their path text: "/./a.ini" names the same file but becomes a second
// source with its own copy, so an edit to one does not show in the other.
TEST_F(StoreTest, TwoSpellingsAreTwoSources) {
  std::string path = AddSource("a.ini", "[S]\nk=1\n");
  std::string other = box_.root() + "/./a.ini";
  ASSERT_EQ(0, config_add_ini_file_source(store_, other.c_str()));
  EXPECT_NE(config_get_source(store_, path.c_str()), config_get_source(store_, other.c_str()));

  ASSERT_EQ(0, config_set_attrib(store_, other.c_str(), "S", "k", "2"));
  EXPECT_EQ("1", Value(path, "S", "k"));
  EXPECT_EQ("2", Value(other, "S", "k"));
}

// A missing file and a directory both fail to load and leave no source behind; a null path fails,
// and so does deleting a path that was never added.
TEST_F(StoreTest, UnreadableFilesAreNoSources) {
  for (const std::string& path : {box_.Path("missing.ini"), box_.MakeDir("dir.ini")}) {
    SCOPED_TRACE(path);
    EXPECT_LT(config_add_ini_file_source(store_, path.c_str()), 0);
    EXPECT_EQ(nullptr, config_get_source(store_, path.c_str()));
  }
  EXPECT_LT(config_add_ini_file_source(store_, nullptr), 0);
  EXPECT_LT(config_delete_source(store_, box_.Path("missing.ini").c_str()), 0);
}

TEST_F(StoreTest, ValuesAndAbsence) {
  // The explicit length 19 keeps the NUL inside z's value; " s " and "K" still find S and k,
  // because names are matched ignoring case and surrounding spaces, and the quotes and spaces
  // around v are dropped.
  std::string path = AddSource("a.ini", std::string("[S]\nk = \"v\" \nz=a\0b\n", 19));
  EXPECT_EQ("v", Value(path, " s ", "K"));
  EXPECT_EQ("a", Value(path, "S", "z"));  // C text stops at the NUL
  EXPECT_EQ("<null>", Value(path, "S", "missing"));
  EXPECT_EQ("<null>", Value(path, "T", "k"));
  EXPECT_EQ("<null>", Value(box_.Path("other.ini"), "S", "k"));
}

TEST_F(StoreTest, SetAndCatEditTheHeldSource) {
  std::string path = AddSource("a.ini", "[S]\nlist=a,b\nq=\"x y\"\n");
  // cat appends to the stored value; for the quoted q the appended " z" lands inside the value,
  // giving "x y z".
  EXPECT_EQ(0, config_cat_attrib(store_, path.c_str(), "S", "list", ",c"));
  EXPECT_EQ(0, config_cat_attrib(store_, path.c_str(), "S", "q", " z"));
  // cat on a missing section and key creates both with the given text.
  EXPECT_EQ(0, config_cat_attrib(store_, path.c_str(), "T", "new", "1"));
  EXPECT_EQ(0, config_set_attrib(store_, path.c_str(), "S", "k", "v"));
  EXPECT_EQ("a,b,c", Value(path, "S", "list"));
  EXPECT_EQ("x y z", Value(path, "S", "q"));
  EXPECT_EQ("1", Value(path, "T", "new"));
  EXPECT_EQ("v", Value(path, "S", "k"));
  EXPECT_EQ("[S]\nlist=a,b\nq=\"x y\"\n", box_.Read("a.ini"));  // disk untouched until save

  // A CR or LF in a value or a key is refused by both set and cat, and k keeps "v".
  for (const char* bad : {"a\nb", "a\r", "\r\n"}) {
    EXPECT_LT(config_set_attrib(store_, path.c_str(), "S", "k", bad), 0);
    EXPECT_LT(config_cat_attrib(store_, path.c_str(), "S", "k", bad), 0);
    EXPECT_LT(config_set_attrib(store_, path.c_str(), "S", bad, "v"), 0);
  }
  EXPECT_EQ("v", Value(path, "S", "k"));
  // Setting on a path never added fails; no source is created on the fly.
  EXPECT_LT(config_set_attrib(store_, box_.Path("other.ini").c_str(), "S", "k", "v"), 0);
}

// Random bytes, NULs and very long lines: every operation answers without reading or
// writing out of bounds (the sanitizer build checks).
TEST_F(StoreTest, ArbitraryBytesNeverCrash) {
  // The fixed seed gives the same bytes on every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // sizeof alphabet - 1 leaves out the array's own terminator but keeps the NUL written inside it.
  const char alphabet[] = "[]=;\"' \t\v\r\n\0abAB";
  for (int round = 0; round < 20; ++round) {
    std::string text;
    // Every fourth round is 300000 bytes, with another 100000 'x' characters inserted as one line
    // in its middle.
    size_t size = round % 4 == 0 ? 300000 : 4000;
    for (size_t i = 0; i < size; ++i) {
      // Two bytes in three come from the structural alphabet, so brackets, '=' and line breaks
      // turn up often.
      bool structural = rng() % 3 != 0;
      text += structural ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng());
    }
    if (round % 4 == 0) text.insert(text.size() / 2, std::string(100000, 'x'));
    std::string path = AddSource("r" + std::to_string(round) + ".ini", text);
    char list[512];
    config_get_section_names_as_string(store_, path.c_str(), list, sizeof list);
    config_get_section_keys_as_string(store_, path.c_str(), "a", list, sizeof list);
    config_get_section_as_string(store_, path.c_str(), "", list, sizeof list);
    Value(path, "a", "b");
    config_set_attrib(store_, path.c_str(), "a", "b", "c");
    config_cat_attrib(store_, path.c_str(), "", "a", "d");
    config_set_attrib(store_, path.c_str(), "B", nullptr, nullptr);
    // Whatever the random text holds, the value just set under a/b reads back as c through A/B,
    // after an edit to the "" section and the removal of section B.
    EXPECT_EQ("c", Value(path, "A", "B"));
    // Every source, however garbled, must still save.
    EXPECT_GE(config_save(store_, path.c_str(), 1), 0);
  }
}

}  // namespace
}  // namespace test
}  // namespace ktvu
