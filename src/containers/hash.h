// The library's chained hash table: a plain record whose behaviour is set by fields
// holding function pointers. hash_create fills them for text keys (copied on insert,
// compared by content); a caller may replace any of them before the first insert.
//
// Nodes and the bucket array come from memsvc (maw_malloc / maw_calloc / maw_free)
// unless the allocation callbacks are set. The record and its first bucket array always
// come from memsvc, so allocation callbacks must hand out (and mem_free accept) blocks
// that memsvc can release too: they exist to count or fail allocations, not to move
// the table to another heap. Released nodes are pooled for reuse while the pool is
// smaller than a tenth of the bucket count.
#ifndef KTVU_CONTAINERS_HASH_H_
#define KTVU_CONTAINERS_HASH_H_

#include <cstddef>

namespace ktvu {

// One entry of a bucket chain.
struct HashNode {
  unsigned hash;  // the key's hash, kept so that growth need not hash again
  void* key;      // the stored key (a copy when a key-copy callback is set)
  void* value;
  HashNode* next;
};

// The bucket counts, indexed by HashTable::size_index. 4027 (not the largest prime
// below 4096) is the count of a table created for 4096 entries.
constexpr int kHashPrimeCount = 26;
extern const unsigned kHashPrimes[kHashPrimeCount];

struct HashTable {
  int size_index;  // bucket count = kHashPrimes[size_index]
  // Hash of a key; null: the key's pointer value with its four low bytes reversed.
  unsigned (*hash)(const void* key);
  // 0 when two keys are equal; null: equal when they are the same pointer.
  int (*compare)(const void* a, const void* b);
  HashNode** buckets;                  // kHashPrimes[size_index] chains
  int count;                           // number of entries
  void* (*key_copy)(const void* key);  // applied to a key on insert, or null
  void (*key_free)(void* key);         // applied to a stored key on removal, or null
  HashNode* free_nodes;                // released nodes kept for reuse
  int free_count;                      // length of free_nodes
  double grow_ratio;                // an insert grows first when count / buckets >= this; 0: never
  double pool_ratio;                // a removed node is pooled while free_count / buckets < this
  void (*value_free)(void* value);  // applied to each value on removal, or null
  void* key_user_data;              // first argument of the two callbacks below
  void* (*key_copy_ex)(void* user_data, const void* key);  // preferred to key_copy
  void (*key_free_ex)(void* user_data, void* key);         // preferred to key_free
  void* alloc_user_data;                              // first argument of the three callbacks below
  void* (*node_alloc)(void* user_data, size_t size);  // else maw_malloc
  void* (*array_alloc)(void* user_data, size_t count, size_t size);  // else maw_calloc
  void (*mem_free)(void* user_data, void* block);                    // else maw_free
};

// The default hash of text keys: h = h * 16 + byte, folding the top four bits back in
// with a shift of 12; the result has its top bit clear.
unsigned string_hash(const char* text);

// A table of text keys with the largest bucket count of kHashPrimes not above
// size_hint (31 for a hint below 1, 11 for hints below 31). value_free releases the
// values (may be null). Null when the hint is 536870909 or more, or on no memory.
HashTable* hash_create(int size_hint, void (*value_free)(void* value));

// Stores a new entry at the head of its chain; an equal key already present is not
// replaced, and the newest entry of a key is found first. 0 stored, -2 no memory
// for the node (or for the copy of the key), -1 no table.
int hash_insert(HashTable* table, const void* key, void* value);

// The value of the newest entry whose key equals key, or null.
void* hash_find(const HashTable* table, const void* key);

// Moves the table to the next bucket count of kHashPrimes. Does nothing at the
// largest count; on no memory the table stays as it was.
void hash_grow(HashTable* table);

// Removes every entry (releasing keys and values through the callbacks); the table
// keeps its bucket count.
void hash_clear(HashTable* table);

// Clears the table and releases it with its pooled nodes. Null is accepted.
void hash_destroy(HashTable* table);

// The current number of buckets.
inline unsigned hash_bucket_count(const HashTable* table) { return kHashPrimes[table->size_index]; }

}  // namespace ktvu

#endif  // KTVU_CONTAINERS_HASH_H_
