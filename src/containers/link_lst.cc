#include "src/containers/link_lst.h"

#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "src/outside/memsvc.h"

namespace {

ListAlloc g_alloc = maw_malloc;

// Open-addressing table of list nodes by the hash of their items: one contiguous
// block with linear probing, at most half full, so that a search for an absent item
// usually ends at the first empty slot without touching any item. Nodes are never
// removed one by one (the list has no removal; clearing drops the whole table).
class NodeTable {
 public:
  // The node whose item compares equal to key among those stored with hash h.
  LinkedListNode* Find(size_t h, const void* key, ListCompare compare) const {
    if (slots_.empty()) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = Mix(h) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.node == nullptr) return nullptr;
      if (slot.hash == h && compare(slot.node->item, key) == 0) return slot.node;
    }
  }

  // Stores node under h (equal items are not looked for). Throws std::bad_alloc.
  void Add(size_t h, LinkedListNode* node) {
    if ((size_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
    Place(h, node);
    ++size_;
  }

  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > slots_.size()) Grow(capacity);
  }

 private:
  struct Slot {
    size_t hash;
    LinkedListNode* node;  // null: empty
  };

  // Spreads the item hash over the bits used as slot number.
  static size_t Mix(size_t h) {
    uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x);
  }

  void Place(size_t h, LinkedListNode* node) {
    size_t mask = slots_.size() - 1;
    size_t i = Mix(h) & mask;
    while (slots_[i].node != nullptr) i = (i + 1) & mask;
    slots_[i] = {h, node};
  }

  void Grow(size_t capacity) {
    std::vector<Slot> old(capacity, Slot{0, nullptr});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.node != nullptr) Place(slot.hash, slot.node);
    }
  }

  std::vector<Slot> slots_;  // size a power of two, or empty
  size_t size_ = 0;
};

// A membership index of one list. It stays valid only while the list keeps the
// sentinel and compare it had when the index was built; a record set up afresh (or
// given another compare) silently loses it.
struct ListIndex {
  ListItemHash hash = nullptr;
  ListCompare compare = nullptr;
  const LinkedListNode* sentinel = nullptr;
  NodeTable nodes;
};

// Indexes by list record. Never destroyed, so that lists released during static
// destruction still find a live map.
std::unordered_map<const LinkedList*, ListIndex>& Indexes() {
  static auto* indexes = new std::unordered_map<const LinkedList*, ListIndex>();
  return *indexes;
}

// The index last found, so that a run of additions to one list looks it up once.
// Elements of the map keep their address until erased; every erase forgets it.
const LinkedList* g_last_list = nullptr;
ListIndex* g_last_index = nullptr;

void Erase(std::unordered_map<const LinkedList*, ListIndex>::iterator it) {
  g_last_list = nullptr;
  g_last_index = nullptr;
  Indexes().erase(it);
}

ListIndex* IndexOf(const LinkedList* list) {
  ListIndex* index = g_last_list == list ? g_last_index : nullptr;
  if (index == nullptr) {
    auto& indexes = Indexes();
    if (indexes.empty()) return nullptr;
    auto it = indexes.find(list);
    if (it == indexes.end()) return nullptr;
    g_last_list = list;
    g_last_index = index = &it->second;
  }
  if (index->sentinel != list->head || index->compare != list->compare ||
      list->compare == nullptr) {
    Erase(Indexes().find(list));
    return nullptr;
  }
  return index;
}

void DropIndex(const LinkedList* list) {
  auto& indexes = Indexes();
  if (indexes.empty()) return;
  auto it = indexes.find(list);
  if (it != indexes.end()) Erase(it);
}

// Records a newly linked node stored under h; a failure drops the whole index (the list
// then walks).
void IndexAdd(const LinkedList* list, ListIndex* index, size_t h, LinkedListNode* node) {
  try {
    index->nodes.Add(h, node);
  } catch (const std::bad_alloc&) {
    DropIndex(list);
  }
}

int AllEqual(const void*, const void*) { return 0; }

bool IsSetUp(const LinkedList* list) {
  return list != nullptr && list->head != nullptr &&
         list->head->prev == reinterpret_cast<const LinkedListNode*>(list);
}

// Where the walk of list_find ends when nothing equals key: the last node, or the one
// before it when the last item compares greater.
void PlaceAfterMiss(LinkedList* list, ListCompare compare, const void* key) {
  list->cursor = list->tail;
  if (compare(list->tail->item, key) > 0 && list->cursor->prev != nullptr) {
    list->cursor = list->cursor->prev;
  }
}

// Links a new node for item after cursor, recording it in index (when not null) under h,
// the item's hash. Null when no node can be had.
LinkedListNode* LinkAfterCursor(LinkedList* list, void* item, ListIndex* index, size_t h) {
  auto* node = static_cast<LinkedListNode*>(g_alloc(sizeof(LinkedListNode)));
  if (node == nullptr) return nullptr;
  LinkedListNode* after = list->cursor != nullptr ? list->cursor : list->tail;
  node->item = item;
  node->prev = after;
  node->next = after->next;
  if (after->next != nullptr) after->next->prev = node;
  after->next = node;
  list->count++;
  list->cursor = node;
  if (node->next == nullptr) list->tail = node;
  if (index != nullptr) IndexAdd(list, index, h, node);
  return node;
}

// list_find with the list's index (null: walk) and, with an index, key's hash h.
void* Find(LinkedList* list, const void* key, ListIndex* index, size_t h) {
  ListCompare compare = list->compare != nullptr ? list->compare : AllEqual;
  list->cursor = list->head;
  LinkedListNode* node = list->head->next;
  if (node == nullptr) return nullptr;

  if (index != nullptr) {
    if (LinkedListNode* match = index->nodes.Find(h, key, compare)) {
      list->cursor = match;
      return match->item;
    }
    PlaceAfterMiss(list, compare, key);
    return nullptr;
  }

  int r = 0;
  for (;; node = node->next) {
    list->cursor = node;
    r = compare(node->item, key);
    if (r == 0 || node->next == nullptr) break;
  }
  if (r > 0 && list->cursor->prev != nullptr) list->cursor = list->cursor->prev;
  return r == 0 ? list->cursor->item : nullptr;
}

size_t HashFor(const ListIndex* index, const void* item) {
  return index != nullptr ? index->hash(item) : 0;
}

}  // namespace

int list_init(LinkedList* list, ListCompare compare, ListItemFree item_free) {
  if (list->head != nullptr) list_clear(list);
  DropIndex(list);
  list->count = 0;
  list->compare = compare;
  list->item_free = item_free;
  auto* sentinel = static_cast<LinkedListNode*>(g_alloc(sizeof(LinkedListNode)));
  if (sentinel == nullptr) {
    list->head = nullptr;
    list->cursor = nullptr;
    return 0;
  }
  sentinel->item = nullptr;
  sentinel->next = nullptr;
  sentinel->prev = reinterpret_cast<LinkedListNode*>(list);
  list->head = list->tail = list->cursor = sentinel;
  return 1;
}

void* list_find(LinkedList* list, const void* key) {
  if (list == nullptr || list->head == nullptr) return nullptr;
  if (list->head->next == nullptr) {
    list->cursor = list->head;
    return nullptr;
  }
  ListIndex* index = IndexOf(list);
  return Find(list, key, index, HashFor(index, key));
}

// The item's hash serves both the search and the new node's place in the index.
void* list_insert(LinkedList* list, void* item) {
  if (list == nullptr || list->head == nullptr) return nullptr;
  ListIndex* index = IndexOf(list);
  const size_t h = HashFor(index, item);
  if (list->compare != nullptr) {
    if (void* found = Find(list, item, index, h)) return found;
  }
  return LinkAfterCursor(list, item, index, h) != nullptr ? item : nullptr;
}

int list_add_unique(LinkedList* list, void* item) {
  if (!IsSetUp(list)) return 0;
  ListIndex* index = IndexOf(list);
  const size_t h = HashFor(index, item);
  if (Find(list, item, index, h) != nullptr) return 0;
  // The search has placed cursor; searching again inside list_insert would only
  // repeat it, so the node is linked directly.
  return LinkAfterCursor(list, item, index, h) != nullptr ? 1 : 0;
}

void* list_first(LinkedList* list) {
  if (list == nullptr || list->count <= 0 || list->head == nullptr || list->head->next == nullptr) {
    return nullptr;
  }
  list->cursor = list->head->next;
  return list->cursor->item;
}

void* list_next(LinkedList* list) {
  if (list == nullptr || list->cursor == nullptr || list->cursor->next == nullptr) {
    return nullptr;
  }
  list->cursor = list->cursor->next;
  return list->cursor->item;
}

void list_clear(LinkedList* list) {
  if (list == nullptr) return;
  DropIndex(list);
  if (list->head == nullptr) return;
  LinkedListNode* node = list->head->next;
  while (list->count != 0 && node != nullptr) {
    if (list->item_free != nullptr && node->item != nullptr) list->item_free(node->item);
    LinkedListNode* prev = node->prev;
    LinkedListNode* next = node->next;
    prev->next = next;
    if (next != nullptr) {
      next->prev = prev;
      list->cursor = next;
    } else {
      list->cursor = prev;
      list->tail = prev;
    }
    maw_free(node);
    list->count--;
    node = next;
  }
  maw_free(list->head);
  list->head = list->cursor = list->tail = nullptr;
  list->count = 0;
}

ListAlloc list_set_alloc(ListAlloc alloc) {
  ListAlloc previous = g_alloc;
  g_alloc = alloc != nullptr ? alloc : maw_malloc;
  return previous;
}

int list_index_by(LinkedList* list, ListItemHash hash) {
  if (!IsSetUp(list) || list->compare == nullptr || hash == nullptr) return 0;
  if (ListIndex* index = IndexOf(list)) {
    if (index->hash == hash) return 1;
  }
  try {
    ListIndex index;
    index.hash = hash;
    index.compare = list->compare;
    index.sentinel = list->head;
    index.nodes.Reserve(static_cast<size_t>(list->count > 0 ? list->count : 0));
    // Only the first of two equal items is indexed: list_find answers with the first.
    for (LinkedListNode* node = list->head->next; node != nullptr; node = node->next) {
      size_t h = hash(node->item);
      if (index.nodes.Find(h, node->item, list->compare) == nullptr) index.nodes.Add(h, node);
    }
    Indexes()[list] = std::move(index);
    return 1;
  } catch (const std::bad_alloc&) {
    DropIndex(list);
    return 0;
  }
}

bool list_is_indexed(const LinkedList* list) { return IndexOf(list) != nullptr; }
