/*
 * Provides the file-set fixtures. Each test runs a ktvu session on a sandbox installation: SetUp
 * starts it with a global data directory and a "Proto" descriptor, and TearDown closes it. Scripts
 * and descriptors are written as text into the sandbox, and each rewrite drops that file from the
 * INI cache so the next listing reads the new text. Local and Global call the two listings
 * (settings default to default.cfg beside the descriptor), copy the entries into File rows through
 * Entries, and release the list before returning the code. SweepListingAllocations runs one
 * listing under SweepAllocations and checks that every run ends with either the whole list or
 * none.
 */
#include "tests/filesets/filesets_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "src/frame/session.h"
#include "tests/support/alloc_sweep.h"

namespace ktvu {
namespace test {

std::ostream& operator<<(std::ostream& out, const File& file) {
  return out << "{" << file.path << ", " << file.kind << "}";
}

// The head node is the sentinel and carries no item, so the walk starts at its next. A null list,
// or one whose head is null, gives no rows.
std::vector<File> Entries(const FileNameList* list) {
  std::vector<File> files;
  if (list == nullptr || list->head == nullptr) return files;
  for (const LinkedListNode* node = list->head->next; node != nullptr; node = node->next) {
    const auto* entry = static_cast<const FileNameEntry*>(node->item);
    files.push_back({entry->path, entry->kind});
  }
  return files;
}

// Purely textual, with no look at the disk: "lib/../lib2/x.dll" becomes "lib2/x.dll".
std::string Canon(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

// Orders by path alone and ignores kind; std::sort is not stable, so rows with equal paths may
// come out in either order.
std::vector<File> Sorted(std::vector<File> files) {
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.path < b.path; });
  return files;
}

// The section ends with a blank line, so several of these can be joined one after another into a
// single .prm text.
std::string TableParam(const std::string& name, const std::string& table,
                       const std::string& location) {
  return "[parameter:" + name + "]\nParamName=" + name + "\nType=Table\nTable=" + table +
         "\nTableLocation=" + location +
         "\nColumnName=Col 1\nDelimiter=,\nStartRow=1\nGenerateNewVal=EachIteration\n"
         "SelectNextRow=Sequential\n\n";
}

namespace {

// The settings a listing is given by default: default.cfg beside the descriptor.
std::string DefaultSettings(const std::string& usr) {
  // Both the folder of usr and the joined name pass through Canon, so this matches the spelling
  // the listings report.
  return Canon((std::filesystem::path(usr).parent_path() / "default.cfg").string());
}

}  // namespace

// The descriptor is written before ktvu_init, so it is already in place when the session starts; a
// failed init aborts the test.
void FileSetsTest::SetUp() {
  install_ = box_.Install();
  data_dir_ = box_.MakeDir("global");
  WriteProtocol("Proto", "");
  ASSERT_KTVU(0, ktvu_init(data_dir_.c_str()));
}

// The session is closed first and ended after, the reverse of SetUp.
void FileSetsTest::TearDown() {
  ktvu_close();
  ktvu_end();
}

std::string FileSetsTest::WriteScript(const std::string& general, const std::string& rest,
                                      const std::string& name) {
  const std::string dir = "scripts/" + name + "/";
  // A default.cfg that a test wrote before calling this is kept, as EmptyNamesListNothing does
  // with its own.
  if (!std::ifstream(box_.Path(dir + "default.cfg"))) {
    box_.Write(dir + "default.cfg", "[Iterations]\nNumOfIterations=1\n");
  }
  std::string usr = box_.Write(
      dir + name + ".usr",
      "[General]\n" + general + "Type=Proto\nMajorVersion=5\nDefaultCfg=default.cfg\n" + rest);
  // A rewritten file must be read afresh, not answered from the INI cache.
  ktvu_clear_cashed_file(usr.c_str());
  return usr;
}

// With an empty rel this gives the script folder with a trailing separator, which tests append
// bare names to.
std::string FileSetsTest::InScript(const std::string& rel, const std::string& name) const {
  return Canon(box_.Path("scripts/" + name + "/" + rel));
}

void FileSetsTest::WriteProtocol(const std::string& type, const std::string& pellam) {
  std::string path =
      box_.Write("install/dat/protocols/" + type + ".ktp",
                 "[Protocol]\nCommonName=" + type + "\n\n[Pellam]\nLinux=ktdriver\n" + pellam);
  // The store names the descriptor as the session spells its protocols directory.
  ktvu_clear_cashed_file((std::string(Session().protocols_dir) + type + ".ktp").c_str());
}

// list starts null, so a call that fails without handing out a list yields no rows, and
// ktvu_free_filename_list gets null.
int FileSetsTest::Local(const std::string& usr, std::vector<File>* files, int include_missing_dirs,
                        const std::string& settings) {
  FileNameList* list = nullptr;
  const std::string cfg = settings.empty() ? DefaultSettings(usr) : settings;
  int rc = ktvu_get_local_files(usr.c_str(), cfg.c_str(), &list, include_missing_dirs);
  *files = Entries(list);
  ktvu_free_filename_list(list);
  return rc;
}

int FileSetsTest::Global(const std::string& usr, std::vector<File>* files,
                         const std::string& settings) {
  FileNameList* list = nullptr;
  const std::string cfg = settings.empty() ? DefaultSettings(usr) : settings;
  int rc = ktvu_get_global_files(usr.c_str(), cfg.c_str(), &list);
  *files = Entries(list);
  ktvu_free_filename_list(list);
  return rc;
}

// refused_whole counts runs where an allocation was refused but the listing still returned 0 with
// the whole list; subtracting it leaves only the refusals that made the listing fail.
int SweepListingAllocations(const std::function<int(FileNameList**)>& list_files,
                            size_t whole_size) {
  FileNameList* list = nullptr;
  int rc = 0;
  int refused_whole = 0;
  int failures = SweepAllocations(
      Allocations::kHooked,
      [&] {
        // Reset on each run, so a failing run that never writes list is still seen as returning
        // none.
        list = nullptr;
        rc = list_files(&list);
      },
      [&](bool refused) {
        std::vector<File> files = Entries(list);
        ktvu_free_filename_list(list);
        // A success must carry every entry, refused or not: for example, whole_size 3 means
        // exactly three rows.
        if (rc == 0) {
          EXPECT_EQ(whole_size, files.size());
          if (refused) ++refused_whole;
          return;
        }
        // A failure may only follow a refusal, and must carry the out-of-memory code, no list and
        // the matching message.
        EXPECT_TRUE(refused);
        EXPECT_EQ(KTVU_E_NO_MEMORY, rc);
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ("Error (-81011): KT_PELLAM: Out of memory.", LastError());
      });
  return failures - refused_whole;
}

}  // namespace test
}  // namespace ktvu
