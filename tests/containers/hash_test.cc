/*
 * Checks the string-keyed hash table: the string hash, and how hash_create turns a size hint into
 * a bucket count. It also covers growth once the entry count reaches grow_ratio times the buckets,
 * the free-node pool that hash_clear fills up to pool_ratio, and failing allocations. The hash,
 * compare, key copy, key free and node_alloc callbacks are fields a test may replace after
 * creation. Values are released through the function given to hash_create. TablePtr calls
 * hash_destroy at scope end, and FaultEnv makes chosen allocations fail.
 */
#include "src/containers/hash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/outside/memsvc.h"
#include "tests/support/fault_env.h"

namespace ktvu {
namespace {

struct TableDeleter {
  void operator()(HashTable* table) const { hash_destroy(table); }
};
using TablePtr = std::unique_ptr<HashTable, TableDeleter>;

std::string Key(int i) { return "key" + std::to_string(i); }

// Values are ints in malloc blocks, released by the table.
void* IntValue(int v) {
  int* block = static_cast<int*>(std::malloc(sizeof(int)));
  *block = v;
  return block;
}
// -1 stands for a missing entry, so lookups of absent keys can be compared as ints.
int ValueOf(void* value) { return value == nullptr ? -1 : *static_cast<int*>(value); }

// It is global, so the test that reads it resets it first.
int freed_values = 0;
void CountingFree(void* value) {
  ++freed_values;
  std::free(value);
}

TEST(StringHash, FoldsTheTopBitsWithAShiftOfTwelve) {
  struct Case {
    const char* text;
    unsigned hash;
  } cases[] = {{"", 0}, {"a", 97}, {"abc", 26499}, {"abcdefghij", 171571471}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.hash, string_hash(c.text));
  }
  // Bytes above 127 count as unsigned.
  EXPECT_EQ(0xE9u, string_hash("\xE9"));
}

TEST(HashCreate, TakesTheLargestBucketCountNotAboveTheHint) {
  struct Case {
    int hint;
    unsigned buckets;  // 0: creation fails
  } cases[] = {{0, 31},        {-7, 31},       {1, 11},
               {30, 11},       {31, 31},       {4095, 4027},
               {4096, 4027},   {8191, 8191},   {536870908, 268435399},
               {536870909, 0}, {0x7FFFFFFF, 0}};
  // A hint of zero or below gives 31, and the smallest count is 11. Otherwise the count is the
  // largest bucket count offered that is not above the hint, so 4095 and 4096 both give 4027.
  // Hints of 536870909 and above fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    TablePtr table(hash_create(c.hint, nullptr));
    if (c.buckets == 0) {
      EXPECT_EQ(nullptr, table);
      continue;
    }
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(c.buckets, hash_bucket_count(table.get()));
    EXPECT_EQ(0, table->count);
    // Every new table starts with grow_ratio 0.5 and pool_ratio 0.1.
    EXPECT_EQ(0.5, table->grow_ratio);
    EXPECT_EQ(0.1, table->pool_ratio);
  }
}

TEST(HashInsert, GrowsBeforeTheInsertThatFindsTheTableHalfFull) {
  TablePtr table(hash_create(4096, std::free));
  for (int i = 0; i < 2014; ++i)
    ASSERT_EQ(0, hash_insert(table.get(), Key(i).c_str(), IntValue(i)));
  EXPECT_EQ(4027u, hash_bucket_count(table.get()));
  // This insert finds the ratio at 0.5 or more and grows the table to 8191 before adding.
  ASSERT_EQ(0, hash_insert(table.get(), Key(2014).c_str(), IntValue(2014)));
  EXPECT_EQ(8191u, hash_bucket_count(table.get()));
  EXPECT_EQ(2015, table->count);
  for (int i = 0; i < 2015; ++i) ASSERT_EQ(i, ValueOf(hash_find(table.get(), Key(i).c_str())));
}

TEST(HashInsert, NoGrowthWhenTheRatioIsZero) {
  TablePtr table(hash_create(1, std::free));
  // A zero ratio turns growth off, so 100 keys share 11 buckets.
  table->grow_ratio = 0;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(0, hash_insert(table.get(), Key(i).c_str(), IntValue(i)));
  EXPECT_EQ(11u, hash_bucket_count(table.get()));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(i, ValueOf(hash_find(table.get(), Key(i).c_str())));
}

TEST(HashInsert, NewestEntryOfAKeyIsFoundFirstAndKeysAreCopied) {
  TablePtr table(hash_create(0, std::free));
  char key[] = "same";
  ASSERT_EQ(0, hash_insert(table.get(), key, IntValue(1)));
  // A second insert of the same key adds an entry instead of replacing the first, so count is 2.
  ASSERT_EQ(0, hash_insert(table.get(), "same", IntValue(2)));
  std::strcpy(key, "gone");  // the table holds its own copy
  EXPECT_EQ(2, ValueOf(hash_find(table.get(), "same")));
  EXPECT_EQ(nullptr, hash_find(table.get(), "gone"));
  EXPECT_EQ(2, table->count);
}

unsigned CollidingHash(const void*) { return 7; }

TEST(HashFind, ComparesKeysWithinACollidingChain) {
  TablePtr table(hash_create(0, std::free));
  // Every key hashes to 7, so lookups depend on comparing keys along one chain.
  table->hash = CollidingHash;
  for (int i = 0; i < 50; ++i) ASSERT_EQ(0, hash_insert(table.get(), Key(i).c_str(), IntValue(i)));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(i, ValueOf(hash_find(table.get(), Key(i).c_str())));
  // key50 was never inserted.
  EXPECT_EQ(nullptr, hash_find(table.get(), "key50"));
  // Growth kept every node in the one chain its hash names.
  unsigned chains = 0;
  for (unsigned b = 0; b < hash_bucket_count(table.get()); ++b)
    chains += table->buckets[b] != nullptr;
  // Growth happens during these 50 inserts, yet all nodes stay in a single bucket.
  EXPECT_EQ(1u, chains);
}

TEST(HashFind, WithoutCallbacksKeysArePointers) {
  TablePtr table(hash_create(0, nullptr));
  // With the hash, compare and key callbacks cleared, the key pointer itself is hashed and
  // compared, and it is stored without a copy.
  table->hash = nullptr;
  table->compare = nullptr;
  table->key_copy = nullptr;
  table->key_free = nullptr;
  static char a[] = "text", b[] = "text";
  int value = 5;
  ASSERT_EQ(0, hash_insert(table.get(), a, &value));
  EXPECT_EQ(&value, hash_find(table.get(), a));
  EXPECT_EQ(nullptr, hash_find(table.get(), b));  // equal text, other pointer
  // A null key finds nothing.
  EXPECT_EQ(nullptr, hash_find(table.get(), nullptr));
}

TEST(HashClear, PoolsAtMostATenthOfTheBucketsAndReleasesEverything) {
  freed_values = 0;
  TablePtr table(hash_create(4096, CountingFree));
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(0, hash_insert(table.get(), Key(i).c_str(), IntValue(i)));
  // Clear keeps some freed nodes in a pool instead of releasing them, up to a tenth of the 4027
  // buckets.
  hash_clear(table.get());
  // Clear passed each of the 1000 values to the free function.
  EXPECT_EQ(1000, freed_values);
  EXPECT_EQ(0, table->count);
  EXPECT_EQ(403, table->free_count);  // 403 / 4027 is the first ratio not below 0.1
  EXPECT_EQ(nullptr, hash_find(table.get(), "key1"));
  // Inserts draw on the pool first.
  ASSERT_EQ(0, hash_insert(table.get(), "again", IntValue(1)));
  EXPECT_EQ(402, table->free_count);
  EXPECT_EQ(1, ValueOf(hash_find(table.get(), "again")));
}

void* NoNode(void*, size_t) { return nullptr; }
void* NoCopy(const void*) { return nullptr; }

TEST(HashInsert, NoMemoryForTheNodeOrTheKeyGivesMinusTwo) {
  TablePtr table(hash_create(0, nullptr));
  table->node_alloc = NoNode;
  int value = 1;
  // A node allocator returning null makes insert return -2, and count stays 0.
  EXPECT_EQ(-2, hash_insert(table.get(), "k", &value));
  EXPECT_EQ(0, table->count);
  table->node_alloc = nullptr;
  // Setting node_alloc back to null restores normal allocation. A key copy returning null then
  // fails the same way.
  table->key_copy = NoCopy;
  EXPECT_EQ(-2, hash_insert(table.get(), "k", &value));
  EXPECT_EQ(0, table->count);
  EXPECT_EQ(nullptr, hash_find(table.get(), "k"));
  // A null table gives -1.
  EXPECT_EQ(-1, hash_insert(nullptr, "k", &value));
}

TEST(HashCreate, FailsCleanlyWithoutMemory) {
  for (int skip : {0, 1}) {  // the record, then the bucket array
    SCOPED_TRACE(skip);
    test::FaultEnv faults;
    // Skip 0 fails the record's allocation, and skip 1 fails the bucket array's.
    faults.FailNext(test::FaultEnv::kAllocation, 1, skip);
    EXPECT_EQ(nullptr, hash_create(100, nullptr));
  }
}

TEST(HashInsert, AFailedGrowthLeavesTheTableUsable) {
  TablePtr table(hash_create(1, std::free));  // 11 buckets, grows at the 7th insert
  for (int i = 0; i < 6; ++i) ASSERT_EQ(0, hash_insert(table.get(), Key(i).c_str(), IntValue(i)));
  {
    test::FaultEnv faults;
    faults.FailNext(test::FaultEnv::kAllocation);  // the new bucket array
    // Insert still succeeds when the larger bucket array cannot be allocated, and the table keeps
    // 11 buckets.
    ASSERT_EQ(0, hash_insert(table.get(), Key(6).c_str(), IntValue(6)));
  }
  EXPECT_EQ(11u, hash_bucket_count(table.get()));
  // The next insert tries the growth again and reaches 31 buckets.
  ASSERT_EQ(0, hash_insert(table.get(), Key(7).c_str(), IntValue(7)));
  EXPECT_EQ(31u, hash_bucket_count(table.get()));
  // Every entry, including the one added during the failed growth, is still found.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(i, ValueOf(hash_find(table.get(), Key(i).c_str())));
}

}  // namespace
}  // namespace ktvu
