/*
 * Gives each test its own temporary directory: the constructor makes a unique one under the system
 * temp directory with mkdtemp and throws when it cannot, and the destructor removes the whole
 * tree. The other helpers resolve relative paths against the root and write files, make
 * directories and special files, or copy the example trees. Install also sets two environment
 * variables for the whole process, so its effect reaches beyond the sandbox.
 */
#include "tests/support/sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "include/kt_pellam.h"

namespace fs = std::filesystem;

namespace ktvu {
namespace test {

std::string SourceDir() { return KTVU_SOURCE_DIR; }
std::string ExamplesDir() { return SourceDir() + "/examples"; }

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "ktvu-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the buffer of pattern itself is passed and
  // becomes the path.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("cannot make a sandbox directory");
  root_ = made;
}

Sandbox::~Sandbox() {
  std::error_code ec;
  // Read-only bits set by a test must not keep the tree from going.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Every error lands in ec, so a failing step ends the walk instead of throwing out of the
    // destructor.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
}

std::string Sandbox::Path(const std::string& rel) const {
  return rel.empty() ? root_ : root_ + "/" + rel;
}

std::string Sandbox::Write(const std::string& rel, const std::string& text) const {
  std::string path = Path(rel);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path;
}

std::string Sandbox::Read(const std::string& rel) const {
  // An absolute path is read as it is, so Read also serves files outside the root.
  std::ifstream in(rel.size() && rel[0] == '/' ? rel : Path(rel), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Sandbox::MakeDir(const std::string& rel) const {
  std::string path = Path(rel);
  fs::create_directories(path);
  return path;
}

std::vector<Sandbox::Special> Sandbox::MakeSpecialFiles(const std::string& rel,
                                                        const std::string& ext) const {
  std::vector<Special> made = {{"FIFO", Path(rel + "_fifo" + ext)},
                               {"character device", Path(rel + "_zero" + ext)},
                               {"directory", Path(rel + "_dir" + ext)}};
  fs::create_directories(fs::path(made[0].path).parent_path());
  EXPECT_EQ(0, mkfifo(made[0].path.c_str(), 0600)) << made[0].path;
  // The character device is a symbolic link to /dev/zero, so it is a device only to a reader that
  // follows links.
  fs::create_symlink("/dev/zero", made[1].path);
  fs::create_directories(made[2].path);
  return made;
}

std::string Sandbox::CopyTree(const std::string& from, const std::string& rel) const {
  std::string path = Path(rel);
  fs::create_directories(path);
  // overwrite_existing lets a second copy to the same place replace the files instead of failing.
  fs::copy(from, path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return path;
}

std::string Sandbox::Install(const std::string& rel) const {
  std::string install = CopyTree(ExamplesDir() + "/install", rel);
  fs::create_directories(install + "/bin");
  std::string profile = MakeDir("profile");
  // The third argument 1 overwrites any value an earlier test left behind.
  setenv("KTVU_PROGRAM_DIR", (install + "/bin").c_str(), 1);
  setenv("KTVU_PROFILE_DIR", profile.c_str(), 1);
  return install;
}

std::string Sandbox::Script(const std::string& name, const std::string& rel) const {
  return CopyTree(ExamplesDir() + "/scripts/" + name, rel.empty() ? "scripts/" + name : rel);
}

void SetReadOnly(const std::string& path, bool read_only) {
  // Only the owner's write bit changes; every other permission bit stays as it was.
  fs::permissions(path, fs::perms::owner_write,
                  read_only ? fs::perm_options::remove : fs::perm_options::add);
}

}  // namespace test
}  // namespace ktvu
