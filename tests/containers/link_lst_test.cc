// The linked list: set-up, placement and cursor rules, iteration, release, allocation
// failures, and the membership index answering exactly as the walk does.
#include "src/containers/link_lst.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "src/outside/memsvc.h"

namespace {

// Items are small integers carried in the pointer itself.
void* Item(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t Value(const void* item) { return reinterpret_cast<intptr_t>(item); }

int CompareInts(const void* item, const void* key) {
  intptr_t a = Value(item), b = Value(key);
  return a < b ? -1 : (a > b ? 1 : 0);
}
size_t HashInt(const void* item) { return static_cast<size_t>(Value(item)) * 2654435761u; }
// Every item in one chain: the index must still answer by compare alone.
size_t HashCollide(const void*) { return 7; }

std::vector<intptr_t> Items(LinkedList* list) {
  std::vector<intptr_t> items;
  for (void* item = list_first(list); item != nullptr; item = list_next(list)) {
    items.push_back(Value(item));
  }
  return items;
}

// A list whose record is released (cleared) when the test ends.
struct ScopedList {
  ScopedList() {}
  ~ScopedList() { list_clear(&list); }
  LinkedList list = {};
};

TEST(LinkedList, InitSetsUpAnEmptyListMarkedByItsSentinel) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, CompareInts, nullptr));
  ASSERT_NE(nullptr, s.list.head);
  EXPECT_EQ(reinterpret_cast<LinkedListNode*>(&s.list), s.list.head->prev);
  EXPECT_EQ(nullptr, s.list.head->item);
  EXPECT_EQ(nullptr, s.list.head->next);
  EXPECT_EQ(s.list.head, s.list.tail);
  EXPECT_EQ(s.list.head, s.list.cursor);
  EXPECT_EQ(0, s.list.count);
  EXPECT_EQ(nullptr, list_first(&s.list));
  EXPECT_EQ(nullptr, list_find(&s.list, Item(1)));
}

// Each new item goes last, or just before the last when that one compares greater.
TEST(LinkedList, AddUniquePlacesEachItemLastOrBeforeAGreaterLast) {
  struct Case {
    std::vector<intptr_t> added;
    std::vector<intptr_t> expected;
  } cases[] = {
      {{2, 1, 3}, {1, 2, 3}},       {{4, 3, 2}, {3, 2, 4}}, {{4, 3, 2, 1}, {3, 2, 1, 4}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}}, {{5, 1, 5, 1}, {1, 5}},
  };
  for (const Case& c : cases) {
    for (bool indexed : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "case of " << c.added.size() << " items, indexed " << indexed);
      ScopedList s;
      ASSERT_EQ(1, list_init(&s.list, CompareInts, nullptr));
      if (indexed) {
        ASSERT_EQ(1, list_index_by(&s.list, HashInt));
      }
      for (intptr_t v : c.added) list_add_unique(&s.list, Item(v));
      EXPECT_EQ(c.expected, Items(&s.list));
      EXPECT_EQ(static_cast<int>(c.expected.size()), s.list.count);
      EXPECT_EQ(c.expected.back(), Value(s.list.tail->item));
    }
  }
}

TEST(LinkedList, FindLeavesTheCursorWhereTheWalkEnds) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, nullptr, nullptr));
  for (intptr_t v : {10, 30, 20}) list_insert(&s.list, Item(v));  // in order, no compare
  s.list.compare = CompareInts;
  struct Case {
    intptr_t key;
    void* found;
    intptr_t cursor;  // item under the cursor afterwards
  } cases[] = {
      {30, Item(30), 30},                     // a match in the middle stops the walk there
      {10, Item(10), 10}, {25, nullptr, 20},  // last item 20 < 25: cursor on the last
      {15, nullptr, 30},                      // last item 20 > 15: one before the last
      {5, nullptr, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.found, list_find(&s.list, Item(c.key)));
    EXPECT_EQ(c.cursor, Value(s.list.cursor->item));
  }
}

TEST(LinkedList, WithoutCompareItemsKeepTheirOrderAndAddUniqueTakesOnlyOne) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, nullptr, nullptr));
  for (intptr_t v : {3, 1, 2}) EXPECT_EQ(Item(v), list_insert(&s.list, Item(v)));
  EXPECT_EQ((std::vector<intptr_t>{3, 1, 2}), Items(&s.list));

  // No compare calls everything equal, so a list that holds anything refuses more.
  ScopedList u;
  ASSERT_EQ(1, list_init(&u.list, nullptr, nullptr));
  EXPECT_EQ(1, list_add_unique(&u.list, Item(1)));
  EXPECT_EQ(0, list_add_unique(&u.list, Item(2)));
  EXPECT_EQ(1, u.list.count);
}

TEST(LinkedList, InsertWithCompareReturnsTheItemAlreadyListed) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, CompareInts, nullptr));
  EXPECT_EQ(Item(5), list_insert(&s.list, Item(5)));
  EXPECT_EQ(Item(5), list_insert(&s.list, Item(5)));
  EXPECT_EQ(1, s.list.count);
}

TEST(LinkedList, NextStopsAtTheEndWithTheCursorOnTheLastNode) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, nullptr, nullptr));
  list_insert(&s.list, Item(1));
  list_insert(&s.list, Item(2));
  EXPECT_EQ(Item(1), list_first(&s.list));
  EXPECT_EQ(Item(2), list_next(&s.list));
  EXPECT_EQ(nullptr, list_next(&s.list));
  EXPECT_EQ(Item(2), s.list.cursor->item);
  EXPECT_EQ(nullptr, list_next(&s.list));
}

TEST(LinkedList, AddUniqueRefusesAListThatIsNotSetUp) {
  LinkedList zero = {};
  EXPECT_EQ(0, list_add_unique(nullptr, Item(1)));
  EXPECT_EQ(0, list_add_unique(&zero, Item(1)));
  // A record copied from a set-up list is not that list: its sentinel points elsewhere.
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, CompareInts, nullptr));
  LinkedList copy = s.list;
  EXPECT_EQ(0, list_add_unique(&copy, Item(1)));
  EXPECT_EQ(0, s.list.count);
}

std::vector<intptr_t> g_freed;
void RecordFree(void* item) { g_freed.push_back(Value(item)); }

TEST(LinkedList, ClearReleasesEveryItemAndKeepsTheRecord) {
  g_freed.clear();
  LinkedList list = {};
  ASSERT_EQ(1, list_init(&list, CompareInts, RecordFree));
  for (intptr_t v : {1, 2, 3}) list_add_unique(&list, Item(v));
  list_clear(&list);
  EXPECT_EQ((std::vector<intptr_t>{1, 2, 3}), g_freed);
  EXPECT_EQ(nullptr, list.head);
  EXPECT_EQ(nullptr, list.cursor);
  EXPECT_EQ(nullptr, list.tail);
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(CompareInts, list.compare);
  list_clear(&list);  // a second clear finds nothing to release
  EXPECT_EQ(3u, g_freed.size());

  // Setting a filled list up again releases what it held first.
  ASSERT_EQ(1, list_init(&list, CompareInts, RecordFree));
  list_add_unique(&list, Item(9));
  ASSERT_EQ(1, list_init(&list, CompareInts, RecordFree));
  EXPECT_EQ(9, g_freed.back());
  EXPECT_EQ(0, list.count);
  list_clear(&list);
}

int g_allocations_left = 0;
void* LimitedAlloc(size_t size) {
  if (g_allocations_left-- <= 0) return nullptr;
  return maw_malloc(size);
}

TEST(LinkedList, AllocationFailuresAreReportedAndLeaveTheListIntact) {
  ListAlloc previous = list_set_alloc(LimitedAlloc);
  g_allocations_left = 0;
  LinkedList list = {};
  EXPECT_EQ(0, list_init(&list, CompareInts, nullptr));
  EXPECT_EQ(nullptr, list.head);
  EXPECT_EQ(nullptr, list.cursor);

  g_allocations_left = 2;  // the sentinel and one node
  ASSERT_EQ(1, list_init(&list, CompareInts, nullptr));
  EXPECT_EQ(1, list_add_unique(&list, Item(1)));
  EXPECT_EQ(0, list_add_unique(&list, Item(2)));  // no node: not added, caller keeps it
  EXPECT_EQ(nullptr, list_insert(&list, Item(3)));
  EXPECT_EQ((std::vector<intptr_t>{1}), Items(&list));
  list_set_alloc(previous);
  list_clear(&list);
}

// The index must give the walk's answers: results, cursor and placement, over a long
// random mix of additions and searches, with spread and with colliding hashes.
TEST(LinkedList, IndexAnswersExactlyAsTheWalk) {
  for (ListItemHash hash : {HashInt, HashCollide}) {
    ScopedList walked, indexed;
    ASSERT_EQ(1, list_init(&walked.list, CompareInts, nullptr));
    ASSERT_EQ(1, list_init(&indexed.list, CompareInts, nullptr));
    ASSERT_EQ(1, list_index_by(&indexed.list, hash));
    std::mt19937 random(42);
    std::uniform_int_distribution<int> value(1, 300);
    for (int step = 0; step < 3000; ++step) {
      intptr_t v = value(random);
      if (step % 3 == 0) {
        ASSERT_EQ(list_find(&walked.list, Item(v)), list_find(&indexed.list, Item(v)));
      } else {
        ASSERT_EQ(list_add_unique(&walked.list, Item(v)), list_add_unique(&indexed.list, Item(v)));
      }
      ASSERT_EQ(walked.list.cursor->item, indexed.list.cursor->item) << "step " << step;
    }
    EXPECT_TRUE(list_is_indexed(&indexed.list));
    EXPECT_EQ(Items(&walked.list), Items(&indexed.list));
  }
}

int CompareReversed(const void* item, const void* key) { return -CompareInts(item, key); }

TEST(LinkedList, IndexGoesWithTheCompareItWasBuiltFor) {
  ScopedList s;
  ASSERT_EQ(1, list_init(&s.list, CompareInts, nullptr));
  for (intptr_t v : {1, 2, 3}) list_add_unique(&s.list, Item(v));
  ASSERT_EQ(1, list_index_by(&s.list, HashInt));
  EXPECT_TRUE(list_is_indexed(&s.list));
  s.list.compare = CompareReversed;
  EXPECT_EQ(Item(2), list_find(&s.list, Item(2)));
  EXPECT_FALSE(list_is_indexed(&s.list));
  list_clear(&s.list);
  EXPECT_FALSE(list_is_indexed(&s.list));
  // A list without compare cannot be indexed.
  ASSERT_EQ(1, list_init(&s.list, nullptr, nullptr));
  EXPECT_EQ(0, list_index_by(&s.list, HashInt));
}

}  // namespace
