// Allocation-failure sweeps: one call is made again and again, the first time with no
// allocation allowed, then one, two, ... with every later one refused, until a run
// needs no refusal. Each allocation the call makes is then the first to fail in one
// run, so every failure path is driven once. Test code writes
//
//   FileNameList* list = nullptr;
//   int rc = 0;
//   int failed = SweepAllocations(
//       Allocations::kHooked, [&] { rc = ktvu_get_global_files(usr, cfg, &list); },
//       [&](bool refused) { ...check rc and list, release list... });
//
// and checks the code and the outputs of every run in the second function, which runs
// after the refusals are lifted (each run is traced with its budget).
#ifndef KTVU_TESTS_SUPPORT_ALLOC_SWEEP_H_
#define KTVU_TESTS_SUPPORT_ALLOC_SWEEP_H_

#include <functional>

namespace ktvu {
namespace test {

// The allocations a sweep counts and refuses.
enum class Allocations {
  kListNodes,  // nodes of the library's linked lists only
  kHooked,     // every allocation behind the platform seam's hook: memsvc blocks (list and
               // hash nodes, the parameter engine) and every block made for a caller
};

// Sweeps call as described above; check(refused) follows each run, refused telling
// whether an allocation was refused in it. Returns the number of runs that had one. A
// sweep that does not end within 100000 runs fails the test.
int SweepAllocations(Allocations which, const std::function<void()>& call,
                     const std::function<void(bool refused)>& check);

}  // namespace test
}  // namespace ktvu

#endif  // KTVU_TESTS_SUPPORT_ALLOC_SWEEP_H_
