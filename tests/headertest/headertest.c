/* The public header compiled strictly as C99, and the library used from C. */
#include "kt_pellam.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* C99 has no static assertions: an array of negative size fails the build. */
#define HEADERTEST_ASSERT(name, cond) typedef char headertest_##name[(cond) ? 1 : -1]

/* These compile-time checks fix the public records' layout for C callers. ParamEntry must be one
   pointer plus six ints with no extra padding (32 bytes with 8-byte pointers and 4-byte ints),
   ParamDataFile must be exactly 1444 bytes, kind must follow a single char pointer, and tail must
   come after count. */
HEADERTEST_ASSERT(error_text_size, KTVU_ERROR_TEXT_SIZE == 520);
HEADERTEST_ASSERT(param_entry_size, sizeof(ParamEntry) == sizeof(void *) + 6 * sizeof(int));
HEADERTEST_ASSERT(param_data_file_size, sizeof(ParamDataFile) == 1444);
HEADERTEST_ASSERT(file_name_entry_kind, offsetof(FileNameEntry, kind) == sizeof(char *));
HEADERTEST_ASSERT(linked_list_tail, offsetof(LinkedList, tail) > offsetof(LinkedList, count));

/* The count of failed checks: every check runs and reports, and main turns any nonzero count into
   exit status 1. */
static int failures = 0;

/* A failure is printed to stderr with its label and counted, but it does not stop the run, so one
   run lists every broken expectation. */
static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "headertest: %s\n", what);
    ++failures;
  }
}

/* The signature matches the list's compare slot. Both arguments are taken as NUL-terminated
   strings, and the result carries strcmp's sign, so equal texts give 0. */
static int compare_text(const void *item, const void *key) {
  return strcmp((const char *)item, (const char *)key);
}

/* The signature matches what ktvu_set_message_handler takes. Every argument is ignored and the
   answer is always KTVU_IDYES. */
static int answer_yes(void *user_data, const char *text, const char *caption, unsigned int style) {
  (void)user_data;
  (void)text;
  (void)caption;
  (void)style;
  return KTVU_IDYES;
}

int main(void) {
  /* codes and expected are read in step by index, so each named error code is pinned to its
     number; index 1, for example, requires KTVU_E_INTERNAL to be -81012. */
  static const int codes[] = {KTVU_E_NO_USR_PATH, KTVU_E_INTERNAL,      KTVU_E_ALREADY_INIT,
                              KTVU_E_NOT_STARTED, KTVU_E_LEVELS_REMAIN, KTVU_E_NO_READER};
  static const int expected[] = {-81001, -81012, -81021, -81022, -81023, -81052};
  char text[KTVU_ERROR_TEXT_SIZE];
  LinkedListNode sentinel;
  LinkedList list;
  FileNameEntry entry;
  ParamDataFile data_file;
  ParamEntry param;
  ktvu_settings_files files;
  size_t i;

  /* The bound is the element count of codes, six here, which must stay equal to the length of
     expected. */
  for (i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i) check(codes[i] == expected[i], "code");
  check(KTVU_PLATFORM_LINUX == 4 && KTVU_PLATFORM_WINDOWS_CONTAINER == 20, "platform codes");
  check(KTVU_LOCATION_SCRIPT_DIR == 0 && KTVU_LOCATION_GLOBAL_DIR == 1 &&
            KTVU_LOCATION_NAMED_DIR == 2,
        "data-file locations");
  check(KTVU_SELECT_RANDOM == 0 && KTVU_SELECT_SEQUENTIAL == 1 && KTVU_SELECT_UNIQUE == 2 &&
            KTVU_SELECT_OTHER == 3,
        "row selections");
  check(strcmp(ktvu_version(), KTVU_VERSION_STRING) == 0, "library version");

  /* The records as a C caller fills and walks them. */
  memset(&sentinel, 0, sizeof(sentinel));
  /* The sentinel serves as both head and tail of an empty list, and its prev points back at the
     list through a cast. No library call walks this list; the block only proves that the fields
     exist with assignable types. */
  sentinel.prev = (LinkedListNode *)(void *)&list;
  list.head = &sentinel;
  list.cursor = NULL;
  list.compare = compare_text;
  list.item_free = NULL;
  list.count = 0;
  list.tail = &sentinel;
  entry.path = NULL;
  /* The two flags are ORed together, and the records check below requires the combined kind to
     equal 48. */
  entry.kind = KTVU_FILE_DESCRIPTOR | KTVU_FILE_SETTINGS;
  memset(&data_file, 0, sizeof(data_file));
  strcpy(data_file.name, "user");
  param.data_file = &data_file;
  /* data_file was zeroed just above, so this copies 0. */
  param.line_count = data_file.line_count_copy;
  param.select_next_row = 1;
  files.usr_file = "a.usr";
  files.src_cfg = files.out_cfg = files.src_usp = files.out_usp = NULL;
  check(list.compare("x", "x") == 0 && entry.kind == 48 && param.data_file->name[0] == 'u' &&
            files.usr_file[0] == 'a',
        "records");

  /* A few calls that need no installation. */
  check(ktvu_set_skip_validate_of_file(3) == 3, "ktvu_set_skip_validate_of_file");
  /* A NULL directory is refused with KTVU_E_INTERNAL and leaves a last error behind, which the
     next check reads back as text. */
  check(ktvu_set_global_data_dir(NULL) == KTVU_E_INTERNAL, "ktvu_set_global_data_dir(NULL)");
  /* The buffer is KTVU_ERROR_TEXT_SIZE (520) bytes. The text must give the code in parentheses,
     then the message, then the name of the call that failed. */
  check(ktvu_get_last_error_string(text) == 0 &&
            strcmp(text,
                   "Error (-81012): KT_PELLAM internal error (Failed at: "
                   "'ktvu_set_global_data_dir')") == 0,
        "last error text");
  /* Closing without a prior ktvu_init is refused with KTVU_E_NOT_STARTED rather than being
     ignored. */
  check(ktvu_close() == KTVU_E_NOT_STARTED, "ktvu_close without ktvu_init");
  /* The handler is installed and then cleared with NULL. Neither call is expected to invoke it;
     both only prove the callback type is usable from C. */
  ktvu_set_message_handler(answer_yes, NULL);
  ktvu_set_message_handler(NULL, NULL);

  /* The process status is the verdict, 0 only when every check passed. */
  return failures == 0 ? 0 : 1;
}
