// FileNameList: entries with canonical paths, the list's placement and refusal of a
// path already listed, on lists made here and on lists set up field by field.
#include "src/containers/file_name_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "src/containers/link_lst.h"
#include "src/outside/memsvc.h"

namespace {

std::vector<std::string> Paths(FileNameList* list) {
  std::vector<std::string> paths;
  for (void* item = list_first(list); item != nullptr; item = list_next(list)) {
    paths.push_back(static_cast<FileNameEntry*>(item)->path);
  }
  return paths;
}

// A list set up the way the file-set queries build theirs: a zero-filled malloc record,
// list_init, then the entry callbacks stored in its fields.
FileNameList* FieldByFieldList() {
  auto* list = static_cast<FileNameList*>(std::calloc(1, sizeof(FileNameList)));
  list_init(list, nullptr, nullptr);
  list->compare = file_name_entry_compare;
  list->item_free = file_name_entry_free;
  return list;
}

struct Placement {
  std::vector<const char*> added;
  std::vector<std::string> expected;
};

const Placement kPlacements[] = {
    {{"b", "a", "c"}, {"a", "b", "c"}},
    {{"d", "c", "b"}, {"c", "b", "d"}},
    {{"d", "c", "b", "a"}, {"c", "b", "a", "d"}},
    {{"a", "b", "a", "./b", "c/../a"}, {"a", "b"}},
};

TEST(FileNameList, NewEntriesGoLastOrBeforeAGreaterLast) {
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.expected.size());
    FileNameList* fast = file_name_list_new();
    ASSERT_NE(nullptr, fast);
    FileNameList* plain = FieldByFieldList();
    for (const char* name : p.added) {
      file_name_list_add(fast, nullptr, name, 0);
      FileNameEntry* entry = file_name_entry_new(nullptr, name, 0);
      if (list_add_unique(plain, entry) == 0) file_name_entry_free(entry);
    }
    EXPECT_EQ(p.expected, Paths(fast));
    EXPECT_EQ(p.expected, Paths(plain));
    EXPECT_EQ(static_cast<int>(p.expected.size()), fast->count);
    EXPECT_EQ(0, ktvu_free_filename_list(fast));
    EXPECT_EQ(0, ktvu_free_filename_list(plain));
  }
}

TEST(FileNameList, APathAlreadyListedIsRefusedAndKeepsItsFirstKind) {
  FileNameList* list = file_name_list_new();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1, file_name_list_add(list, "/s", "x.dat", KTVU_FILE_LOCAL_DATA));
  EXPECT_EQ(0, file_name_list_add(list, "/s/", "x.dat", KTVU_FILE_EXTRA));
  EXPECT_EQ(0, file_name_list_add(list, "/s/sub/..", "./x.dat", KTVU_FILE_EXTRA));
  EXPECT_EQ(1, file_name_list_add(list, "/s", "X.dat", KTVU_FILE_EXTRA));  // case counts
  // "X.dat" sorts before "x.dat", so it went in before the last entry.
  EXPECT_EQ((std::vector<std::string>{"/s/X.dat", "/s/x.dat"}), Paths(list));
  EXPECT_EQ(KTVU_FILE_LOCAL_DATA, static_cast<FileNameEntry*>(list->tail->item)->kind);
  EXPECT_EQ(0, ktvu_free_filename_list(list));
}

// Lists built field by field get their index on the first add, after which the two kinds
// of additions agree.
TEST(FileNameList, AddIndexesAListSetUpElsewhere) {
  FileNameList* list = FieldByFieldList();
  FileNameEntry* entry = file_name_entry_new("/d", "a", 0);
  ASSERT_EQ(1, list_add_unique(list, entry));
  EXPECT_FALSE(list_is_indexed(list));
  EXPECT_EQ(0, file_name_list_add(list, "/d", "a", 0));
  EXPECT_TRUE(list_is_indexed(list));
  EXPECT_EQ(1, file_name_list_add(list, "/d", "b", 0));
  FileNameEntry* again = file_name_entry_new("/d", "b", 0);
  EXPECT_EQ(0, list_add_unique(list, again));
  file_name_entry_free(again);
  EXPECT_EQ((std::vector<std::string>{"/d/a", "/d/b"}), Paths(list));
  EXPECT_EQ(0, ktvu_free_filename_list(list));
}

TEST(FileNameList, FreeAcceptsNull) { EXPECT_EQ(0, ktvu_free_filename_list(nullptr)); }

void* NoMemory(size_t) { return nullptr; }

TEST(FileNameList, AnEntryTheListCannotTakeIsReleased) {
  FileNameList* list = file_name_list_new();
  ASSERT_NE(nullptr, list);
  ListAlloc previous = list_set_alloc(NoMemory);
  EXPECT_EQ(0, file_name_list_add(list, "/d", "a", 0));  // the leak checker sees the entry
  list_set_alloc(previous);
  EXPECT_EQ(0, list->count);
  EXPECT_EQ(0, file_name_list_add(nullptr, "/d", "a", 0));
  EXPECT_EQ(0, file_name_list_add(list, nullptr, nullptr, 0));
  EXPECT_EQ(0, ktvu_free_filename_list(list));
}

TEST(FileNameEntry, JoinsAndCanonicalisesThePath) {
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;  // null: no entry
  } cases[] = {
      {"/s/.", "../x.dat", "/x.dat"}, {"C:\\s\\.", "..\\x.dat", "C:/x.dat"},
      {"dir/.", "../x.dat", "x.dat"}, {"/s//t/", "./x.dat", "/s/t/x.dat"},
      {nullptr, "a/./b", "a/b"},      {"/d/e/..", nullptr, "/d"},
      {"", "x.dat", "x.dat"},    // no directory: not made root-absolute
      {"/", "x.dat", "/x.dat"},  // the root: no second separator, so no share name
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir ? c.dir : "(null)") + " + " + (c.name ? c.name : "(null)"));
    FileNameEntry* entry = file_name_entry_new(c.dir, c.name, KTVU_FILE_EXTRA);
    if (c.expected == nullptr) {
      EXPECT_EQ(nullptr, entry);
      continue;
    }
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ(c.expected, entry->path);
    EXPECT_EQ(KTVU_FILE_EXTRA, entry->kind);
    file_name_entry_free(entry);
  }
  file_name_entry_free(nullptr);
}

TEST(FileNameEntry, ComparesPathsBytewiseWithNullsLast) {
  FileNameEntry a{const_cast<char*>("a"), 0};
  FileNameEntry b{const_cast<char*>("b"), 0};
  FileNameEntry upper{const_cast<char*>("B"), 0};
  FileNameEntry high{const_cast<char*>("\xe9"), 0};
  FileNameEntry a2{const_cast<char*>("a"), 5};
  EXPECT_EQ(0, file_name_entry_compare(nullptr, nullptr));
  EXPECT_EQ(1, file_name_entry_compare(nullptr, &a));
  EXPECT_EQ(-1, file_name_entry_compare(&a, nullptr));
  EXPECT_LT(file_name_entry_compare(&a, &b), 0);
  EXPECT_GT(file_name_entry_compare(&b, &a), 0);
  EXPECT_LT(file_name_entry_compare(&upper, &a), 0);  // case-sensitive, by byte value
  EXPECT_GT(file_name_entry_compare(&high, &b), 0);   // bytes compare unsigned
  EXPECT_EQ(0, file_name_entry_compare(&a, &a2));     // the kind plays no part
  EXPECT_EQ(file_name_entry_hash(&a), file_name_entry_hash(&a2));
}

}  // namespace
