/*
 * Checks the memsvc allocators. calloc returns a zeroed block, a zero-byte request still yields a
 * block, freeing null is accepted, and a count whose product overflows gives null. Under FaultEnv,
 * allocations fail on demand and then succeed again.
 */
#include "src/outside/memsvc.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/fault_env.h"

namespace {

TEST(MemsvcTest, BlocksAreUsableAndZeroedByCalloc) {
  auto* block = static_cast<unsigned char*>(maw_calloc(16, 4));
  ASSERT_NE(nullptr, block);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(0, block[i]);
  maw_free(block);
  void* empty = maw_malloc(0);  // a block all the same
  EXPECT_NE(nullptr, empty);
  maw_free(empty);
  maw_free(nullptr);
  EXPECT_EQ(nullptr, maw_calloc(SIZE_MAX / 2, 4));  // the product overflows
}

TEST(MemsvcTest, FailsWhenTheSeamSaysNo) {
  ktvu::test::FaultEnv faults;
  // With these arguments the first allocation passes, the next two fail and the fourth passes
  // again, as the expectations below show.
  faults.FailNext(ktvu::test::FaultEnv::kAllocation, 2, 1);
  void* first = maw_malloc(8);
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, maw_malloc(8));
  EXPECT_EQ(nullptr, maw_calloc(2, 8));
  void* later = maw_calloc(2, 8);
  EXPECT_NE(nullptr, later);
  maw_free(first);
  maw_free(later);
}

}  // namespace
