// The library's doubly linked list: a plain LinkedList record (include/kt_pellam.h)
// whose behaviour is set by its compare and item_free fields.
//
// Layout: `head` is a sentinel node that holds no item; its `prev` points back at the
// list record, which marks the list as set up. `cursor` is the current node of
// list_find, list_first and list_next, and the node after which list_insert links.
// Nodes come from a process-wide allocation function (memsvc maw_malloc unless
// replaced) and go back to maw_free. The record itself belongs to whoever made it and
// must be zero-filled before its first list_init.
#ifndef KTVU_CONTAINERS_LINK_LST_H_
#define KTVU_CONTAINERS_LINK_LST_H_

#include <cstddef>

#include "include/kt_pellam.h"

// 0 when item equals key; used with the sign of the byte comparison by list_find.
typedef int (*ListCompare)(const void* item, const void* key);
typedef void (*ListItemFree)(void* item);
// Allocates one list node of size bytes; the block must be one maw_free accepts.
typedef void* (*ListAlloc)(size_t size);
// Hash of an item for a list's membership index; equal items must hash alike.
typedef size_t (*ListItemHash)(const void* item);

// Sets the list up empty with the two callbacks (clearing it first when it is set up).
// 1, or 0 when the sentinel cannot be allocated (head and cursor are then null).
int list_init(LinkedList* list, ListCompare compare, ListItemFree item_free);

// Looks key up with compare (a null compare calls everything equal) and returns the
// first equal item, or null. Leaves cursor on the match; without one, on the last
// node, or on the node before it when the last item compares greater than key.
void* list_find(LinkedList* list, const void* key);

// Links item after cursor and makes it the cursor. With compare set, an equal item
// already listed is returned instead and nothing is linked (the search also moves
// cursor, which places the item). Null when no node can be allocated.
void* list_insert(LinkedList* list, void* item);

// 1 when item was linked; 0 when the list is not set up, an equal item is listed
// (the caller keeps item) or no node can be allocated.
int list_add_unique(LinkedList* list, void* item);

// Iteration through cursor: the first item, then each following one; null at the end
// (cursor then stays on the last node).
void* list_first(LinkedList* list);
void* list_next(LinkedList* list);

// Releases every node (passing each item to item_free when both are set) and the
// sentinel; head, cursor and tail become null. The record and its callbacks stay.
void list_clear(LinkedList* list);

// Replaces the process-wide node allocation function (null restores maw_malloc) and
// returns the previous one. Tests use it to make node allocation fail.
ListAlloc list_set_alloc(ListAlloc alloc);

// Gives the list a membership index, so that list_find (and with it list_insert and
// list_add_unique) answers in constant time instead of walking. hash must agree with
// the list's compare (items that compare equal hash alike) and every key later passed
// to list_find must be an item of the same kind. Results and cursor placement are
// exactly those of the walk, provided the list never holds two equal items (which
// list_add_unique guarantees). The index is dropped by list_clear, by list_init, or
// when compare is changed. 1 on success (also when already indexed), 0 when the index
// cannot be built (the list then keeps working by walking).
int list_index_by(LinkedList* list, ListItemHash hash);

// True while the list has a membership index in force.
bool list_is_indexed(const LinkedList* list);

#endif  // KTVU_CONTAINERS_LINK_LST_H_
