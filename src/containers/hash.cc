/*
 * Implements the chained hash table. hash_create picks the bucket count from the prime table and
 * installs the text-key callbacks. hash_insert grows the table once the load reaches grow_ratio,
 * then pushes the node onto the head of its chain. hash_clear and hash_destroy release keys and
 * values through the callbacks and recycle nodes into a free pool of bounded size. Each node keeps
 * its hash, so hash_grow can move nodes without calling the hash callback again.
 */
#include "src/containers/hash.h"

#include <cstdint>

#include "src/outside/memsvc.h"
#include "src/outside/ossvc32.h"

namespace ktvu {

const unsigned kHashPrimes[kHashPrimeCount] = {
    11,      31,      61,       127,      251,      509,       1021,      2039,     4027,
    8191,    16381,   32749,    65521,    131071,   262139,    524287,    1048573,  2097143,
    4194301, 8388593, 16777213, 33554393, 67108859, 134217689, 268435399, 536870909};

namespace {

// The text-key callbacks that hash_create installs, adapting the string services to
// the table's untyped keys.
unsigned TextHash(const void* key) { return string_hash(static_cast<const char*>(key)); }
int TextCompare(const void* a, const void* b) {
  return os_strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
void* TextCopy(const void* key) { return os_strdup(static_cast<const char*>(key)); }
void TextFree(void* key) { os_strdup_free(key); }

// Without a hash callback a key is hashed by its address: the low four bytes of the
// pointer in reverse order, so that aligned addresses still spread over the buckets.
unsigned PointerHash(const void* key) {
  // Example: a low word of 0x12345678 becomes 0x78563412.
  uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

unsigned HashOf(const HashTable* table, const void* key) {
  // Both insert and find go through this, so a stored hash and a probe always come from the same
  // function.
  return table->hash != nullptr ? table->hash(key) : PointerHash(key);
}

void* AllocBlock(HashTable* table, size_t size) {
  // All three allocation callbacks take alloc_user_data first. Without them, the memsvc functions
  // apply.
  return table->node_alloc != nullptr ? table->node_alloc(table->alloc_user_data, size)
                                      : maw_malloc(size);
}

void* AllocArray(HashTable* table, size_t count, size_t size) {
  return table->array_alloc != nullptr ? table->array_alloc(table->alloc_user_data, count, size)
                                       : maw_calloc(count, size);
}

void FreeBlock(HashTable* table, void* block) {
  if (table->mem_free != nullptr) {
    table->mem_free(table->alloc_user_data, block);
  } else {
    maw_free(block);
  }
}

void FreeKey(HashTable* table, void* key) {
  // The _ex form wins when both are set, the same order hash_insert uses for copying keys.
  if (table->key_free_ex != nullptr) {
    table->key_free_ex(table->key_user_data, key);
  } else if (table->key_free != nullptr) {
    table->key_free(key);
  }
}

// Returns a node to the pool while the pool is below pool_ratio of the bucket count,
// else releases it: a cleared table keeps enough nodes to refill a tenth of itself.
void ReleaseNode(HashTable* table, HashNode* node) {
  // Example: with 31 buckets and pool_ratio 0.1, a node is pooled while free_count is 0 to 3 (3/31
  // is about 0.097). At 4, 4/31 is about 0.129, so later nodes are freed.
  if (static_cast<double>(table->free_count) / hash_bucket_count(table) < table->pool_ratio) {
    node->next = table->free_nodes;
    table->free_nodes = node;
    ++table->free_count;
  } else {
    FreeBlock(table, node);
  }
}

}  // namespace

unsigned string_hash(const char* text) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    h = (h << 4) + *p;
    if ((h & 0xF0000000u) != 0) h = (h ^ (h >> 12)) & 0x0FFFFFFFu;
  }
  return h & 0x7FFFFFFFu;
}

HashTable* hash_create(int size_hint, void (*value_free)(void* value)) {
  // Example: a hint of 100 advances past 31 and 61, then stops because the next prime, 127,
  // exceeds it, giving 61 buckets.
  if (size_hint < 1) size_hint = 31;
  int size_index = 0;
  while (size_index < kHashPrimeCount - 1 &&
         static_cast<unsigned>(size_hint) >= kHashPrimes[size_index + 1]) {
    ++size_index;
  }
  // The largest count is kept for growth alone; a table cannot start there.
  if (size_index == kHashPrimeCount - 1) return nullptr;

  auto* table = static_cast<HashTable*>(maw_calloc(1, sizeof(HashTable)));
  if (table == nullptr) return nullptr;
  // This first array comes from memsvc directly, because allocation callbacks can only be set
  // after the table exists.
  table->buckets = static_cast<HashNode**>(maw_calloc(kHashPrimes[size_index], sizeof(HashNode*)));
  if (table->buckets == nullptr) {
    maw_free(table);
    return nullptr;
  }
  table->size_index = size_index;
  // Defaults: grow when entries reach half the bucket count, and pool released nodes up to a tenth
  // of it.
  table->grow_ratio = 0.5;
  table->pool_ratio = 0.1;
  table->value_free = value_free;
  table->hash = TextHash;
  table->compare = TextCompare;
  table->key_copy = TextCopy;
  table->key_free = TextFree;
  return table;
}

int hash_insert(HashTable* table, const void* key, void* value) {
  if (table == nullptr) return -1;
  // Growth runs before the node is placed, so the node lands in the new array. With 11 buckets and
  // 6 entries, 6/11 is about 0.55, so the seventh insert first moves the table to 31 buckets.
  if (table->grow_ratio != 0 &&
      static_cast<double>(table->count) / hash_bucket_count(table) >= table->grow_ratio) {
    hash_grow(table);  // a failed growth only makes the chains longer
  }

  // A pooled node is reused before any allocation, so inserts after a clear need no new node
  // memory.
  HashNode* node = table->free_nodes;
  if (node != nullptr) {
    table->free_nodes = node->next;
    --table->free_count;
  } else {
    node = static_cast<HashNode*>(AllocBlock(table, sizeof(HashNode)));
    if (node == nullptr) return -2;
  }

  node->hash = HashOf(table, key);
  // The key is stored as the _ex copy, the plain copy, or, with neither callback set, the caller's
  // own pointer, which the table then holds without owning.
  if (table->key_copy_ex != nullptr) {
    node->key = table->key_copy_ex(table->key_user_data, key);
  } else if (table->key_copy != nullptr) {
    node->key = table->key_copy(key);
  } else {
    node->key = const_cast<void*>(key);
  }
  // A key that could not be copied would be compared as null later: refuse the entry.
  if (node->key == nullptr && key != nullptr) {
    // The node goes back to the pool, or is freed, without touching count, since it was never
    // linked.
    ReleaseNode(table, node);
    return -2;
  }
  node->value = value;

  // Head insertion, together with find's walk from the head, is what lets the newest entry of a
  // key come before older ones in its chain.
  HashNode** bucket = &table->buckets[node->hash % hash_bucket_count(table)];
  node->next = *bucket;
  *bucket = node;
  ++table->count;
  return 0;
}

void* hash_find(const HashTable* table, const void* key) {
  if (table == nullptr) return nullptr;
  unsigned h = HashOf(table, key);
  for (HashNode* node = table->buckets[h % hash_bucket_count(table)]; node != nullptr;
       node = node->next) {
    // With no compare, keys match by identity, which agrees with PointerHash when hash is also
    // null.
    bool equal = table->compare != nullptr ? table->compare(key, node->key) == 0 : key == node->key;
    if (equal) return node->value;
  }
  return nullptr;
}

void hash_grow(HashTable* table) {
  // At the last prime there is no larger count, so later inserts only lengthen the chains.
  if (table->size_index + 1 >= kHashPrimeCount) return;
  unsigned old_count = hash_bucket_count(table);
  unsigned new_count = kHashPrimes[table->size_index + 1];
  auto* buckets = static_cast<HashNode**>(AllocArray(table, new_count, sizeof(HashNode*)));
  if (buckets == nullptr) return;
  // Nodes are relinked using their stored hash: no hash callback runs and no node is allocated.
  for (unsigned i = 0; i < old_count; ++i) {
    HashNode* node = table->buckets[i];
    while (node != nullptr) {
      HashNode* next = node->next;
      HashNode** bucket = &buckets[node->hash % new_count];
      node->next = *bucket;
      *bucket = node;
      node = next;
    }
  }
  // The old array is released through mem_free, even the first one, which came from maw_calloc.
  FreeBlock(table, table->buckets);
  table->buckets = buckets;
  ++table->size_index;
}

void hash_clear(HashTable* table) {
  if (table == nullptr) return;
  unsigned bucket_count = hash_bucket_count(table);
  for (unsigned i = 0; i < bucket_count; ++i) {
    HashNode* node = table->buckets[i];
    // Each bucket is emptied before its chain is released. ReleaseNode rewrites node->next, so
    // next is saved first.
    table->buckets[i] = nullptr;
    while (node != nullptr) {
      HashNode* next = node->next;
      if (table->value_free != nullptr) table->value_free(node->value);
      FreeKey(table, node->key);
      --table->count;
      ReleaseNode(table, node);
      node = next;
    }
  }
}

void hash_destroy(HashTable* table) {
  if (table == nullptr) return;
  hash_clear(table);
  FreeBlock(table, table->buckets);
  // hash_clear has moved nodes into the pool, and hash_clear never frees the pool itself, so each
  // pooled node is freed here.
  while (table->free_nodes != nullptr) {
    HashNode* next = table->free_nodes->next;
    FreeBlock(table, table->free_nodes);
    table->free_nodes = next;
  }
  // The record always comes from maw_calloc, so it goes back through maw_free whatever callbacks
  // are set.
  maw_free(table);
}

}  // namespace ktvu
