// The layouts of the records that callers read are part of the interface: a change to
// any of them must fail the build, not surprise a caller. Natural alignment, pointers
// of the platform's size; one set of expectations per pointer width.
#include <cstddef>

#include "include/kt_pellam.h"

namespace {

constexpr bool k64 = sizeof(void*) == 8;
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "only 32- and 64-bit layouts");
static_assert(sizeof(int) == 4, "int is 32 bits in every layout");

// Offset of a pointer-sized slot: n pointers in.
constexpr size_t Ptr(size_t n) { return n * (k64 ? 8 : 4); }

static_assert(offsetof(LinkedListNode, item) == 0);
static_assert(offsetof(LinkedListNode, next) == Ptr(1));
static_assert(offsetof(LinkedListNode, prev) == Ptr(2));
static_assert(sizeof(LinkedListNode) == (k64 ? 24 : 12));

static_assert(offsetof(LinkedList, head) == 0);
static_assert(offsetof(LinkedList, cursor) == Ptr(1));
static_assert(offsetof(LinkedList, compare) == Ptr(2));
static_assert(offsetof(LinkedList, item_free) == Ptr(3));
static_assert(offsetof(LinkedList, count) == Ptr(4));
static_assert(offsetof(LinkedList, tail) == (k64 ? 40 : 20));
static_assert(sizeof(LinkedList) == (k64 ? 48 : 24));

static_assert(offsetof(FileNameEntry, path) == 0);
static_assert(offsetof(FileNameEntry, kind) == Ptr(1));
static_assert(sizeof(FileNameEntry) == (k64 ? 16 : 8));

// Only ints and chars: the same on both.
static_assert(offsetof(ParamDataFile, path) == 0);
static_assert(offsetof(ParamDataFile, name) == 260);
static_assert(offsetof(ParamDataFile, exclude_from_file_sets) == 360);
static_assert(offsetof(ParamDataFile, location) == 364);
static_assert(offsetof(ParamDataFile, line_count) == 368);
static_assert(offsetof(ParamDataFile, start_row) == 372);
static_assert(offsetof(ParamDataFile, line_count_copy) == 376);
static_assert(offsetof(ParamDataFile, qualifier) == 380);
static_assert(offsetof(ParamDataFile, delimiter) == 390);
static_assert(offsetof(ParamDataFile, file_key) == 400);
static_assert(sizeof(ParamDataFile) == 1444);

static_assert(offsetof(ParamEntry, data_file) == 0);
static_assert(offsetof(ParamEntry, value_count) == Ptr(1));
static_assert(offsetof(ParamEntry, value_for_each_vuser) == Ptr(1) + 4);
static_assert(offsetof(ParamEntry, start_row) == Ptr(1) + 8);
static_assert(offsetof(ParamEntry, line_count) == Ptr(1) + 12);
static_assert(offsetof(ParamEntry, entry_flag) == Ptr(1) + 16);
static_assert(offsetof(ParamEntry, select_next_row) == Ptr(1) + 20);
static_assert(sizeof(ParamEntry) == (k64 ? 32 : 28));

static_assert(offsetof(ktvu_settings_files, usr_file) == 0);
static_assert(offsetof(ktvu_settings_files, src_cfg) == Ptr(1));
static_assert(offsetof(ktvu_settings_files, out_cfg) == Ptr(2));
static_assert(offsetof(ktvu_settings_files, src_usp) == Ptr(3));
static_assert(offsetof(ktvu_settings_files, out_usp) == Ptr(4));
static_assert(sizeof(ktvu_settings_files) == Ptr(5));

}  // namespace
