// Fault injection through the platform seam: a FaultEnv forwards every call to the
// platform's own Env, except that chosen calls fail. It installs itself for its
// lifetime, so a test writes
//
//   ktvu::test::FaultEnv faults;
//   faults.FailNext(ktvu::test::FaultEnv::kRenameFile);
//   EXPECT_FALSE(ktvu::WriteFileAtomic(path, "new"));
//
// and the Env that was in force before comes back when `faults` goes.
#ifndef KTVU_TESTS_SUPPORT_FAULT_ENV_H_
#define KTVU_TESTS_SUPPORT_FAULT_ENV_H_

#include <string>

#include "src/platform/env.h"

namespace ktvu {
namespace test {

class FaultEnv : public Env {
 public:
  // The calls that can be made to fail. kWriteNewFile: creating a file to write (also
  // opening one to rewrite in place); kWriteData: writing to it or cutting it; kFlush:
  // flushing it to the disk; kClose: closing it (a delayed write failing then).
  enum Op {
    kWriteNewFile,
    kRenameFile,
    kCreateDirs,
    kRemoveTree,
    kAllocation,
    kWriteData,
    kFlush,
    kClose,
    kOpCount
  };
  // The steps of writing a file, in the order a write makes them; the sweep of
  // tests/support/write_sweep.h fails each in turn.
  static constexpr Op kWriteSteps[] = {kWriteNewFile, kWriteData, kFlush, kClose, kRenameFile};

  FaultEnv();            // installs itself
  ~FaultEnv() override;  // restores the Env it replaced
  FaultEnv(const FaultEnv&) = delete;
  FaultEnv& operator=(const FaultEnv&) = delete;

  // Lets `skip` calls of op pass, then fails the next `count`.
  void FailNext(Op op, int count = 1, int skip = 0);
  // Fails every call of op whose path contains fragment (an empty fragment: every call;
  // allocations have no path, so only the empty fragment applies to them).
  void FailAlways(Op op, const std::string& fragment = std::string());
  // Lets every call of op pass again.
  void Clear(Op op);
  // Calls of op seen so far, and how many of them were failed.
  int calls(Op op) const { return rules_[op].calls; }
  int failures(Op op) const { return rules_[op].failures; }
  // Makes RandomBytes predictable: bytes of a counter that starts at 0 and grows by one
  // at every call, so a test can plant a file at the next temporary name.
  void PredictableRandom() { predictable_random_ = true; }
  // The suffix CreateTemporaryFile makes from the n-th predictable random call.
  static std::string PredictableSuffix(unsigned n);

  bool ReadFile(const std::string& path, std::string* contents) override;
  std::unique_ptr<WritableFile> CreateExclusiveFile(const std::string& path,
                                                    bool* existed) override;
  std::unique_ptr<WritableFile> OpenForRewrite(const std::string& path) override;
  bool ResolveWriteTarget(const std::string& path, WriteTarget* target) override;
  bool RandomBytes(void* out, size_t size) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool RemoveFile(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  bool DirExists(const std::string& path) override;
  bool Access(const std::string& path, int mode) override;
  bool GetMode(const std::string& path, unsigned* mode) override;
  bool SetMode(const std::string& path, unsigned mode) override;
  bool ModTime(const std::string& path, int64_t* seconds) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  bool CreateDirs(const std::string& path) override;
  bool RemoveTree(const std::string& path) override;
  bool ListDir(const std::string& dir, std::vector<std::string>* names) override;
  std::string ProgramDir() override;
  std::string ExecutablePath() override;
  std::string TempDir() override;
  std::string AbsolutePath(const std::string& path) override;
  std::string GetEnv(const char* name) override;
  bool AllowAllocation(size_t size) override;

 private:
  struct Rule {
    int skip = 0;
    int fail_next = 0;
    bool always = false;
    std::string fragment;
    int calls = 0;
    int failures = 0;
  };
  class FaultFile;
  // Counts a call of op on path and tells whether it must fail.
  bool ShouldFail(Op op, const std::string& path);
  std::unique_ptr<WritableFile> Wrap(std::unique_ptr<WritableFile> file);

  Env* base_;
  Env* previous_;
  Rule rules_[kOpCount];
  bool predictable_random_ = false;
  unsigned random_calls_ = 0;
};

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SUPPORT_FAULT_ENV_H_
