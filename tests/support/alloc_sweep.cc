#include "tests/support/alloc_sweep.h"

#include <gtest/gtest.h>

#include <climits>

#include "src/containers/link_lst.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace test {

namespace {

constexpr int kMaxRuns = 100000;

// List nodes come from a budget while one of these lives; every node past the budget is
// refused. The node allocator in force before is put back at the end.
class NodeBudget {
 public:
  explicit NodeBudget(int budget) {
    budget_ = budget;
    refused_ = 0;
    previous_ = list_set_alloc(Allocate);
  }
  ~NodeBudget() { list_set_alloc(previous_); }
  NodeBudget(const NodeBudget&) = delete;
  NodeBudget& operator=(const NodeBudget&) = delete;
  int refused() const { return refused_; }

 private:
  static void* Allocate(size_t size) {
    if (budget_ <= 0) {
      ++refused_;
      return nullptr;
    }
    --budget_;
    return previous_(size);
  }

  static int budget_;
  static int refused_;
  static ListAlloc previous_;
};

int NodeBudget::budget_ = 0;
int NodeBudget::refused_ = 0;
ListAlloc NodeBudget::previous_ = nullptr;

// Runs call with budget allocations of the given kind allowed; true when one was refused.
bool RunWithBudget(Allocations which, int budget, const std::function<void()>& call) {
  if (which == Allocations::kListNodes) {
    NodeBudget nodes(budget);
    call();
    return nodes.refused() > 0;
  }
  FaultEnv faults;
  faults.FailNext(FaultEnv::kAllocation, INT_MAX, budget);
  call();
  return faults.failures(FaultEnv::kAllocation) > 0;
}

}  // namespace

int SweepAllocations(Allocations which, const std::function<void()>& call,
                     const std::function<void(bool refused)>& check) {
  int failed_runs = 0;
  for (int budget = 0; budget < kMaxRuns; ++budget) {
    SCOPED_TRACE(testing::Message() << "allocation budget " << budget);
    bool refused = RunWithBudget(which, budget, call);
    check(refused);
    if (!refused) return failed_runs;
    ++failed_runs;
  }
  ADD_FAILURE() << "the call still allocates after " << kMaxRuns << " runs";
  return failed_runs;
}

}  // namespace test
}  // namespace ktvu
