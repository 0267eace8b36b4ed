// Write-failure sweeps: one writing call is made again and again, each time with one step
// of one write failed (creating the file, writing to it, flushing, closing, renaming it
// into place: the n-th call of that step), and then with each allocation refused in turn
// (see alloc_sweep.h). After every run the call must have reported the failure, and every
// file it writes must hold one complete version: its old content, its new content, or a
// version the test names as complete (a call that writes several files in turn may stop
// between them). A run whose failure the call survived must have written everything.
//
//   WriteSweep sweep;
//   sweep.reset = [&] { ...put the old files in place... };
//   sweep.call = [&] { return ktvu_set_aed_file(cfg.c_str(), "new.xml"); };
//   sweep.failed = [](int rc) { return rc == 0; };
//   sweep.files = {{cfg}};
//   RunWriteSweep(sweep);
#ifndef KTVU_TESTS_SUPPORT_WRITE_SWEEP_H_
#define KTVU_TESTS_SUPPORT_WRITE_SWEEP_H_

#include <functional>
#include <string>
#include <vector>

namespace ktvu {
namespace test {

struct SweptFile {
  std::string path;
  std::vector<std::string> also_complete;  // versions besides the old and the new one
};

struct WriteSweep {
  std::function<void()> reset;      // puts every file back to its old state
  std::function<int()> call;        // the writing call; its answer
  std::function<bool(int)> failed;  // whether an answer reports failure (default: < 0)
  std::vector<SweptFile> files;
};

// Runs the sweep; returns the number of runs with a failure injected.
int RunWriteSweep(const WriteSweep& sweep);

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SUPPORT_WRITE_SWEEP_H_
