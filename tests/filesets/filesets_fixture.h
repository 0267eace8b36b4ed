// Fixtures of the file-set tests: a session on the sample installation with a global
// data directory, a protocol descriptor of the tests' own, scripts written from text,
// and the answers of the two listings copied into plain rows.
#ifndef KTVU_TESTS_FILESETS_FILESETS_FIXTURE_H_
#define KTVU_TESTS_FILESETS_FILESETS_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "include/kt_pellam.h"
#include "tests/support/sandbox.h"

namespace ktvu {
namespace test {

// One entry of a FileNameList, copied out.
struct File {
  std::string path;
  int kind = 0;
  bool operator==(const File& other) const { return path == other.path && kind == other.kind; }
};
std::ostream& operator<<(std::ostream& out, const File& file);

// The entries of list in list order; none for a null list.
std::vector<File> Entries(const FileNameList* list);

// path as the library lists it: "." and ".." resolved, repeated separators collapsed.
std::string Canon(const std::string& path);

// files sorted by path, for answers whose order is not the point.
std::vector<File> Sorted(std::vector<File> files);

// A table parameter on data file table in location ("Local", "Global" or a directory).
std::string TableParam(const std::string& name, const std::string& table,
                       const std::string& location);

// Fails every allocation behind the hook of one listing (list_files fills the list it is
// given and returns the listing's code), one after the other. Each run either gives the
// whole list (whole_size entries) or -81011 with no list and the out-of-memory message;
// a run may also give the whole list when only what the session keeps on the side could
// not be had. Returns how many refusals made the listing fail.
int SweepListingAllocations(const std::function<int(FileNameList**)>& list_files,
                            size_t whole_size);

class FileSetsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes scripts/<name>/<name>.usr: "[General]", the lines of general, the defaults
  // Type=Proto, MajorVersion=5 and DefaultCfg=default.cfg (a line of general wins over
  // them: the first of two equal keys counts), then rest. Writes default.cfg with one
  // iteration unless the script has one. Returns the .usr path.
  std::string WriteScript(const std::string& general, const std::string& rest = "",
                          const std::string& name = "s");
  // A file of script <name>, canonical.
  std::string InScript(const std::string& rel, const std::string& name = "s") const;
  std::string Cfg(const std::string& name = "s") const { return InScript("default.cfg", name); }

  // Writes the descriptor of protocol type into the installation with the given lines
  // of section "Pellam". The tests' scripts are of type "Proto".
  void WriteProtocol(const std::string& type, const std::string& pellam);

  // The two listings with settings (default: default.cfg beside usr); the entries are
  // copied into *files (cleared first) and the list released.
  int Local(const std::string& usr, std::vector<File>* files, int include_missing_dirs = 0,
            const std::string& settings = "");
  int Global(const std::string& usr, std::vector<File>* files, const std::string& settings = "");

  Sandbox box_;
  std::string install_;
  std::string data_dir_;  // the session's global data directory
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_FILESETS_FILESETS_FIXTURE_H_
