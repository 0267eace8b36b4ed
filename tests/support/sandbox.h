// Test fixtures: a fresh temporary directory per test, with a sample installation and
// scripts copied into it, and helpers that print the code and the last error when a
// call fails.
#ifndef KTVU_TESTS_SUPPORT_SANDBOX_H_
#define KTVU_TESTS_SUPPORT_SANDBOX_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/kt_pellam.h"

namespace ktvu {
namespace test {

// The repository's root and the sample installation and scripts under examples/.
std::string SourceDir();
std::string ExamplesDir();

// A temporary directory, removed with everything in it when the sandbox goes.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  // root joined with a relative path (written with '/').
  std::string Path(const std::string& rel) const;
  // Writes a file (creating its directories) and returns its path.
  std::string Write(const std::string& rel, const std::string& text) const;
  // Reads a file whole; empty when it cannot be read.
  std::string Read(const std::string& rel) const;
  std::string MakeDir(const std::string& rel) const;

  // Things a reader must refuse, each under rel + "_<kind>" + ext (a path's kind is the
  // one the library's messages name): a FIFO nobody writes to, a symbolic link to the
  // endless /dev/zero, and a directory.
  struct Special {
    std::string kind;  // "FIFO", "character device", "directory"
    std::string path;
  };
  std::vector<Special> MakeSpecialFiles(const std::string& rel, const std::string& ext) const;
  // Copies a directory tree (absolute source) to rel and returns its path.
  std::string CopyTree(const std::string& from, const std::string& rel) const;

  // Copies examples/install to rel and points the library at it: KTVU_PROGRAM_DIR is set
  // to its bin directory and KTVU_PROFILE_DIR to root/profile (empty, created). Returns
  // the installation's path.
  std::string Install(const std::string& rel = "install") const;
  // Copies the sample script examples/scripts/<name> to rel (default: scripts/<name>)
  // and returns the script directory's path.
  std::string Script(const std::string& name, const std::string& rel = "") const;

 private:
  std::string root_;
};

// The library's last error text (inline: component tests that never call it need not
// link the library).
inline std::string LastError() {
  char text[KTVU_ERROR_TEXT_SIZE] = {};
  ktvu_get_last_error_string(text);
  return text;
}

// Makes a file or directory read-only (owner write bit cleared) or writable again.
void SetReadOnly(const std::string& path, bool read_only);

}  // namespace test
}  // namespace ktvu

// Expects a ktvu_ call to give `expected`, printing the last error when it does not.
#define EXPECT_KTVU(expected, expr)                                  \
  do {                                                               \
    int ktvu_result_ = (expr);                                       \
    EXPECT_EQ((expected), ktvu_result_)                              \
        << #expr << "\n  last error: " << ::ktvu::test::LastError(); \
  } while (0)
#define ASSERT_KTVU(expected, expr)                                  \
  do {                                                               \
    int ktvu_result_ = (expr);                                       \
    ASSERT_EQ((expected), ktvu_result_)                              \
        << #expr << "\n  last error: " << ::ktvu::test::LastError(); \
  } while (0)

#endif  // KTVU_TESTS_SUPPORT_SANDBOX_H_
