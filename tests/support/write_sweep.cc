/*
 * Carries out RunWriteSweep. A first run without faults records each file's content before and
 * after the call. Each step of FaultEnv::kWriteSteps is then failed at its first call, its second
 * and so on, until a run makes too few calls of that step to reach the failure. Last, every hooked
 * allocation is refused in turn. After each run with a fault, CheckFiles asks for the new content
 * when success was reported, and otherwise for one complete version and no name containing .tmp
 * left in the directory.
 */
#include "tests/support/write_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "src/platform/env.h"
#include "src/platform/path.h"
#include "tests/support/alloc_sweep.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {

namespace {

// Each step is failed at its first call, its second, ... up to this many.
constexpr int kMaxStepCalls = 1000;

// A file's content; "<absent>" when it cannot be read.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as this marker, so a file that was absent before the call counts as
  // complete when it is still absent.
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Checks the files after a run; success tells whether the call reported success.
void CheckFiles(const WriteSweep& sweep, const std::vector<std::string>& before,
                const std::vector<std::string>& after, bool success) {
  for (size_t i = 0; i < sweep.files.size(); ++i) {
    const SweptFile& file = sweep.files[i];
    std::string now = Content(file.path);
    if (success) {
      EXPECT_EQ(after[i], now) << file.path << ": success reported, new content missing";
      continue;
    }
    const auto& also = file.also_complete;
    EXPECT_TRUE(now == before[i] || now == after[i] ||
                std::find(also.begin(), also.end(), now) != also.end())
        << file.path << " holds an incomplete version:\n"
        << now;
    // No temporary file stays beside it.
    std::vector<std::string> names;
    // Every name in the directory that contains .tmp counts, not only names made from this file.
    Env::Platform()->ListDir(DirName(file.path), &names);
    for (const std::string& name : names) {
      EXPECT_EQ(std::string::npos, name.find(".tmp")) << name << " left in " << file.path;
    }
  }
}

}  // namespace

int RunWriteSweep(const WriteSweep& sweep) {
  // Without a failed predicate, a negative answer means failure.
  auto failed = [&sweep](int rc) { return sweep.failed ? sweep.failed(rc) : rc < 0; };
  std::vector<std::string> before, after;
  sweep.reset();
  for (const SweptFile& file : sweep.files) before.push_back(Content(file.path));
  int rc = sweep.call();
  EXPECT_FALSE(failed(rc)) << "the call fails without an injected failure: " << rc;
  for (const SweptFile& file : sweep.files) after.push_back(Content(file.path));

  int runs = 0;
  for (FaultEnv::Op op : FaultEnv::kWriteSteps) {
    for (int skip = 0; skip < kMaxStepCalls; ++skip) {
      SCOPED_TRACE(testing::Message() << "step " << op << ", call " << skip);
      sweep.reset();
      bool injected = false;
      {
        FaultEnv faults;
        faults.FailNext(op, 1, skip);
        rc = sweep.call();
        // Read inside the block, since the counts go away with faults.
        injected = faults.failures(op) > 0;
      }
      // The call never reached call skip + 1 of this step, so a larger skip would not inject a
      // failure either; the next step starts.
      if (!injected) break;
      ++runs;
      EXPECT_TRUE(failed(rc)) << "a failed write reported as success: " << rc;
      CheckFiles(sweep, before, after, false);
    }
  }

  runs += SweepAllocations(
      Allocations::kHooked,
      [&] {
        sweep.reset();
        rc = sweep.call();
      },
      [&](bool refused) {
        // A run that needed no refusal is not checked here; a refused run may still report
        // success, and then it must hold the new content.
        if (refused) CheckFiles(sweep, before, after, !failed(rc));
      });
  return runs;
}

}  // namespace test
}  // namespace ktvu
