/*
 * kt_pellam: questions and preparation for virtual-user scripts.
 *
 * A script is a directory holding a descriptor (.usr), run-time settings (.cfg),
 * run logic (.usp), parameter files and their data files, and the action sources.
 * Every query names the script by the path of its .usr file.
 *
 * Conventions of every export:
 *   - an int result: 0 or a non-negative count on success, a negative KTVU_E_* code
 *     on failure; most failures leave a one-line message for
 *     ktvu_get_last_error_string();
 *   - text goes into buffers the caller owns, never written past the size given;
 *   - lists the library allocates belong to the caller from the moment they are
 *     stored in the out-argument, also when the call then fails, and go back through
 *     the matching release export (each export below says which, and what a failing
 *     call leaves in its out-arguments);
 *   - a null argument gives KTVU_E_INTERNAL with a message naming the export; a call
 *     that needs a session while none is open gives KTVU_E_NOT_STARTED without one.
 *
 * The state is process-wide and unguarded: one call into the library at a time.
 */
#ifndef KT_PELLAM_H
#define KT_PELLAM_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(KTVU_BUILDING_LIBRARY)
#define KTVU_EXPORT __declspec(dllexport)
#else
#define KTVU_EXPORT __declspec(dllimport)
#endif
#else
#define KTVU_EXPORT __attribute__((visibility("default")))
#endif

/* ------------------------------------------------------------------------- */
/* Version of this header. The library built from it answers the same string  */
/* through ktvu_version(); a caller compares the two to notice a mismatch.    */
/* The build checks these numbers against the project's version.             */
/* ------------------------------------------------------------------------- */
#define KTVU_VERSION_MAJOR 0
#define KTVU_VERSION_MINOR 1
#define KTVU_VERSION_PATCH 0
#define KTVU_VERSION_STRING "0.1.0"

/* ------------------------------------------------------------------------- */
/* Error codes. Fixed numbers: never renumbered.                             */
/* ------------------------------------------------------------------------- */
#define KTVU_E_NO_USR_PATH -81001        /* no descriptor path, or no type list in it */
#define KTVU_E_USR_MISSING -81002        /* descriptor or run-logic file missing */
#define KTVU_E_NO_TYPE -81003            /* no usable script type / parameter type */
#define KTVU_E_NO_OUT_CFG -81004         /* no output settings path */
#define KTVU_E_NO_CFG -81005             /* settings path null or source missing */
#define KTVU_E_NO_DEFAULT_CFG -81006     /* no source settings and no default */
#define KTVU_E_COPY_CFG -81007           /* copying the settings file failed */
#define KTVU_E_FILE_MISSING -81009       /* INI or data file cannot be loaded */
#define KTVU_E_NO_MEMORY -81011          /* out of memory (or answer too long) */
#define KTVU_E_INTERNAL -81012           /* null argument or size 0 or less */
#define KTVU_E_NO_PROGRAM_DIR -81013     /* running program's directory unknown */
#define KTVU_E_SETTINGS_TEMP -81014      /* settings text cannot be stored */
#define KTVU_E_NO_ITERATIONS -81015      /* no positive iteration count */
#define KTVU_E_DATA_FILE -81016          /* a data file cannot be counted */
#define KTVU_E_TEMP_DIR -81017           /* session temporary directory */
#define KTVU_E_REMOVE_DIR -81018         /* temporary directory cannot be removed */
#define KTVU_E_ALL_DATA_FILES -81019     /* every data file failed; answer complete */
#define KTVU_E_SOME_DATA_FILES -81020    /* some data files failed; answer complete */
#define KTVU_E_ALREADY_INIT -81021       /* already initialised; one more level */
#define KTVU_E_NOT_STARTED -81022        /* not started / no row-count table */
#define KTVU_E_LEVELS_REMAIN -81023      /* ktvu_init levels remain */
#define KTVU_E_PLATFORM -81024           /* type not supported on the platform */
#define KTVU_E_NO_PELLAM_DAT -81026      /* installation's pellam.dat */
#define KTVU_E_TOO_SMALL -81027          /* answer does not fit, or a list was cut */
#define KTVU_E_PARAM_ENGINE -81028       /* parameter engine cannot be created */
#define KTVU_E_PARAM_NAME -81030         /* a parameter has no name */
#define KTVU_E_NO_PARAM_DAT -81031       /* installation's param.dat */
#define KTVU_E_TABLE_LOCATION -81032     /* table location missing */
#define KTVU_E_DELIMITER -81033          /* delimiter missing */
#define KTVU_E_START_ROW -81035          /* start row missing */
#define KTVU_E_UPDATE_METHOD -81036      /* update method / row selection missing */
#define KTVU_E_OPEN_CFG -81037           /* settings file cannot be opened */
#define KTVU_E_WRITE_CFG -81038          /* settings file cannot be written */
#define KTVU_E_SAVE_CFG -81039           /* settings file cannot be saved */
#define KTVU_E_COPY_FILE -81040          /* AED or run-logic copy failed */
#define KTVU_E_NO_OUT_USP -81041         /* no output run-logic path */
#define KTVU_E_NO_SRC_USP -81042         /* run-logic source missing */
#define KTVU_E_READ_ONLY_FOLDER -81043   /* conversion: folder read-only */
#define KTVU_E_CREATE_IN_FOLDER -81044   /* conversion: cannot create a file */
#define KTVU_E_USER_DECLINED -81046      /* the user refused the replacement */
#define KTVU_E_NO_ACTIVE_APP -81047      /* no application code set */
#define KTVU_E_KTP_MISSING -81049        /* protocol descriptor cannot be opened */
#define KTVU_E_KTP_ENTRY -81050          /* descriptor entry cannot be read */
#define KTVU_E_NO_READER -81052          /* protocol reader missing */

/* Size of the last-error text and of the library's path fields. */
#define KTVU_ERROR_TEXT_SIZE 520
#define KTVU_PATH_FIELD_SIZE 520

/* ------------------------------------------------------------------------- */
/* Platform codes, as used in descriptor keys ("<key>_<name>") and messages.  */
/* ------------------------------------------------------------------------- */
#define KTVU_PLATFORM_UNKNOWN 0
#define KTVU_PLATFORM_SUNOS 1
#define KTVU_PLATFORM_HPUX 2
#define KTVU_PLATFORM_AIX 3
#define KTVU_PLATFORM_LINUX 4
#define KTVU_PLATFORM_IRIX 5
#define KTVU_PLATFORM_OSF1 6
#define KTVU_PLATFORM_UNIXWARE 7
#define KTVU_PLATFORM_FREEBSD 8
#define KTVU_PLATFORM_NETBSD 9
#define KTVU_PLATFORM_OPENBSD 10
#define KTVU_PLATFORM_DARWIN 11
#define KTVU_PLATFORM_ZOS 12
#define KTVU_PLATFORM_TRU64 13
#define KTVU_PLATFORM_SCO 14
#define KTVU_PLATFORM_QNX 15
#define KTVU_PLATFORM_UNIX 16
#define KTVU_PLATFORM_WINDOWS 17
#define KTVU_PLATFORM_WINDOWS64 18
#define KTVU_PLATFORM_WINDOWS_ARM64 19
#define KTVU_PLATFORM_WINDOWS_CONTAINER 20

/* ------------------------------------------------------------------------- */
/* Records callers read. Field order and natural alignment are part of the    */
/* interface (checked by static assertions in the library).                   */
/* ------------------------------------------------------------------------- */

/* One node of a LinkedList. */
typedef struct LinkedListNode {
  void *item;                  /* the stored item; null in the sentinel */
  struct LinkedListNode *next; /* following node, null after the last */
  struct LinkedListNode *prev; /* preceding node; the sentinel's points at the list */
} LinkedListNode;

/* A doubly linked list whose behaviour is set by its two callbacks. */
typedef struct LinkedList {
  LinkedListNode *head;   /* sentinel node (holds no item); first node is head->next */
  LinkedListNode *cursor; /* current node of list_first / list_next / list_find */
  int (*compare)(const void *item, const void *key); /* 0 = equal; null: no check */
  void (*item_free)(void *item);                     /* releases an item, or null */
  int count;              /* number of items */
  LinkedListNode *tail;   /* last node (the sentinel when empty) */
} LinkedList;

/* Kinds of FileNameEntry (bit flags). Local files lie in the script's directory; global
 * files outside it. */
#define KTVU_FILE_LOCAL_DATA 1           /* data file of a "Local" table parameter */
#define KTVU_FILE_GLOBAL_DATA 2          /* data file of a "Global" table parameter */
#define KTVU_FILE_DIR_DATA 4             /* data file in a directory the parameter names */
#define KTVU_FILE_DESCRIPTOR 16          /* the script descriptor (.usr) */
#define KTVU_FILE_SETTINGS 32            /* run-time settings named by DefaultCfg */
#define KTVU_FILE_ACTION_SOURCE 64       /* an action source, or a wildcard for them all */
#define KTVU_FILE_EXTRA 128              /* extra file, AED file, protocol file or directory */
#define KTVU_FILE_PARAM 256              /* the local parameter file */
#define KTVU_FILE_GLOBAL_PARAM 512       /* global parameter file, relative to the data dir */
#define KTVU_FILE_GLOBAL_PARAM_ABS 1024  /* global parameter file named by an absolute path */
#define KTVU_FILE_RUN_LOGIC 4096         /* run logic named by the settings' DefaultRunLogic */
#define KTVU_FILE_COMPONENT 65536        /* component named by a relative path */
#define KTVU_FILE_GLOBAL_COMPONENT 131072     /* component relative to the data dir */
#define KTVU_FILE_GLOBAL_COMPONENT_ABS 262144 /* component named by an absolute path */

/* One file of a script: a canonical path and its kind. */
typedef struct FileNameEntry {
  char *path; /* canonical path, native separators; owned by the entry */
  int kind;   /* one of the KTVU_FILE_* values */
} FileNameEntry;

/* A LinkedList of FileNameEntry items; release with ktvu_free_filename_list. */
typedef LinkedList FileNameList;

/* Where a parameter's data file lies (ParamDataFile.location). */
#define KTVU_LOCATION_SCRIPT_DIR 0 /* "Local": the script's directory */
#define KTVU_LOCATION_GLOBAL_DIR 1 /* "Global": the global data directory */
#define KTVU_LOCATION_NAMED_DIR 2  /* a directory the parameter names */

/* How a parameter picks its next row (ParamEntry.select_next_row). */
#define KTVU_SELECT_RANDOM 0     /* "Random" */
#define KTVU_SELECT_SEQUENTIAL 1 /* "Sequential" */
#define KTVU_SELECT_UNIQUE 2     /* "Unique" */
#define KTVU_SELECT_OTHER 3      /* any other value (a spreadsheet's own rule) */

/* The data file of one data-file parameter. */
typedef struct ParamDataFile {
  char path[260];             /* directory, separator, table name; may be empty */
  char name[100];             /* the parameter's name */
  int exclude_from_file_sets; /* nonzero: left out of the file lists */
  int location;               /* KTVU_LOCATION_* */
  int line_count;             /* lines of the data file; -1 when unknown */
  int start_row;              /* first data row */
  int line_count_copy;        /* equal to line_count */
  char qualifier[10];         /* text qualifier, at most 5 characters */
  char delimiter[10];         /* column delimiter, at most 5 characters */
  char file_key[1044];        /* full path, "~!~", the parameter's name */
} ParamDataFile;

/* One data-file parameter of a script's test information. */
typedef struct ParamEntry {
  ParamDataFile *data_file; /* the entry's data file */
  int value_count;          /* iterations for EachIteration, 1 for Once, else 0 */
  int value_for_each_vuser; /* -1, or the attribute value_for_each_vuser */
  int start_row;            /* copy of data_file->start_row */
  int line_count;           /* copy of data_file->line_count_copy */
  int entry_flag;           /* always 1 */
  int select_next_row;      /* KTVU_SELECT_* */
} ParamEntry;

/* Test information: a LinkedList of ParamEntry items; release with ktvu_free_test_info. */
typedef LinkedList TestInfo;

/* One script of ktvu_multiuser_config; the roles of ktvu_copy_cfg_and_usp's paths. */
typedef struct ktvu_settings_files {
  const char *usr_file; /* the script's .usr file */
  const char *src_cfg;  /* settings to copy, or null for the script's DefaultCfg */
  const char *out_cfg;  /* output settings file */
  const char *src_usp;  /* run logic to copy, or null/empty to build one */
  const char *out_usp;  /* output run-logic file */
} ktvu_settings_files;

/* A parent window handle, passed through to the settings editor. */
typedef void *ktvu_window;

/* ------------------------------------------------------------------------- */
/* Messages and dialogs                                                       */
/* ------------------------------------------------------------------------- */

/* Message box styles and answers (the Windows MessageBox values). */
#define KTVU_MB_OK 0x0u
#define KTVU_MB_YESNO 0x4u
#define KTVU_MB_ICONQUESTION 0x20u
#define KTVU_MB_ICONEXCLAMATION 0x30u
#define KTVU_IDOK 1
#define KTVU_IDYES 6
#define KTVU_IDNO 7

/* Shows a message to the user and returns the answer (KTVU_IDOK, KTVU_IDYES or
 * KTVU_IDNO). Without a handler, the text goes to standard error and the answer is
 * KTVU_IDOK for an OK box and KTVU_IDNO for a question. */
typedef int (*ktvu_message_handler)(void *user_data, const char *text, const char *caption,
                                    unsigned int style);

/* Installs the message handler; null restores the standard-error default. */
KTVU_EXPORT void ktvu_set_message_handler(ktvu_message_handler handler, void *user_data);

/* ------------------------------------------------------------------------- */
/* Session                                                                    */
/* ------------------------------------------------------------------------- */

/* Opens the session: finds the installation (the parent of the program's
 * directory, or of $KTVU_PROGRAM_DIR), checks dat/pellam.dat and dat/param.dat,
 * and makes the temporary directory, the INI cache, the parameter engine and the
 * protocol reader. 0 when it is already open. */
KTVU_EXPORT int ktvu_start(void);

/* Closes the session and removes its temporary directory. */
KTVU_EXPORT int ktvu_end(void);

/* Opens one level of the data scope (starting the session when needed). dir is
 * the global data directory; null or empty reads [Misc] DataDir of the profile
 * file named by dat/cfg/pellam.cfg, "None" when there is none. A second level
 * returns KTVU_E_ALREADY_INIT and is still counted. */
KTVU_EXPORT int ktvu_init(const char *dir);

/* Closes one level of the data scope; the last level releases the row-count table. */
KTVU_EXPORT int ktvu_close(void);

/* Replaces the global data directory (at most 519 characters). */
KTVU_EXPORT int ktvu_set_global_data_dir(const char *dir);

/* Nonzero: the file-set and test-information queries do not check referenced
 * files against the disk. Returns flag. */
KTVU_EXPORT int ktvu_set_skip_validate_of_file(int flag);

/* Copies the last error text with its terminator into dst, which must hold
 * KTVU_ERROR_TEXT_SIZE (520) bytes. Returns 0. */
KTVU_EXPORT int ktvu_get_last_error_string(char *dst);

/* The version of the library that runs, "MAJOR.MINOR.PATCH" (KTVU_VERSION_STRING of
 * the header it was built from). A static string: never freed, valid for the life of
 * the process. Needs no session. */
KTVU_EXPORT const char *ktvu_version(void);


/* ------------------------------------------------------------------------- */
/* Script INI access (every read goes through the session's INI cache)        */
/* ------------------------------------------------------------------------- */

/* One value (section and key given), the key names of a section (key null) or the
 * section names (section null) of an INI file. A value read returns its length + 1
 * (size when it was cut to size-1 characters), an absent value the default's length;
 * a key list returns size, or size-2 when cut; the section list returns size. */
KTVU_EXPORT int ktvu_get_usr_param(const char *path, const char *section, const char *key,
                                   const char *default_value, char *out, unsigned int size);

/* A section's key=value entries as a list; 0, or size-2 when cut. */
KTVU_EXPORT int ktvu_get_section(const char *path, const char *section, char *out, int size);

/* One value (key given) in a malloc block of length + 10 bytes, or a section's key list
 * in a block that grows until it holds the whole list; returns the block's size (0 when
 * there is nothing). The caller frees *out with free().
 * *out with a key: written only, never read. A value gives a new block in *out (a block
 * left there before is not freed); an absent value returns 0 with *out untouched; a
 * block that cannot be had returns 0 with *out null.
 * *out without a key: read and written. On entry it is null or a block from an earlier
 * call (or from malloc), which is grown (to 2048 bytes first) and reused; on return it
 * holds the list. When a block cannot be had or grown, the result is 0 and *out null:
 * the block given on entry has been freed.
 * Without a session: KTVU_E_NOT_STARTED; a null section: 0; a file that cannot be
 * loaded: KTVU_E_FILE_MISSING. In these cases *out is untouched. */
#ifdef __cplusplus
} /* extern "C" */
KTVU_EXPORT int ktvu_get_section_records(const char *path, const char *section, const char *key,
                                         char **out);
extern "C" {
#endif

/* One value of any INI file; works without a session (read uncached). 0 when out holds
 * the value or the default; the value's length when it does not fit (out untouched). */
KTVU_EXPORT int ktvu_get_key_from_file(const char *path, const char *section, const char *key,
                                       const char *default_value, char *out, int size);

/* Drops a file from the INI cache. Returns 0. */
KTVU_EXPORT int ktvu_clear_cashed_file(const char *path);

/* Drops a script's descriptor, settings, run logic and parameter file from the cache. */
KTVU_EXPORT int ktvu_clear_cashed_user(const char *usr_path, const char *cfg_path);

/* Releases a FileNameList and every entry in it; null is accepted. Returns 0. */
KTVU_EXPORT int ktvu_free_filename_list(FileNameList *list);

/* ------------------------------------------------------------------------- */
/* Script type and defaults                                                    */
/* ------------------------------------------------------------------------- */

/* The script's type: [General] Type, or for the type "Multi" the combined form
 * "Multi+a+b" of its ActiveTypes a,b. Returns the count of the last read as
 * ktvu_get_usr_param gives it (0 for "Multi+" without ActiveTypes). A "Multi" script
 * needs type_size of at least 8: with 6 or 7 bytes type holds "Multi" and the result
 * is KTVU_E_TOO_SMALL. A test-case script ("Wendal") without its Test.tsp shows a
 * message and still succeeds. */
KTVU_EXPORT int ktvu_get_type(const char *usr_path, char *type, int type_size);
/* [General] DefaultCfg, DefaultRunLogic, BinaryUserFile: ktvu_get_usr_param's answer. */
KTVU_EXPORT int ktvu_get_default_cfg(const char *usr_path, char *dst, int dst_size);
KTVU_EXPORT int ktvu_get_default_usp(const char *usr_path, char *dst, int dst_size);
KTVU_EXPORT int ktvu_get_binary_user_file(const char *usr_path, char *dst, int dst_size);
/* [General] UseThreads of a settings file: 1 on, 0 off, 2 not decided, -1 unreadable.
 * type is not consulted. */
KTVU_EXPORT int ktvu_cfg_get_use_threads(const char *type, const char *cfg_path);
/* The regenerated / recorded protocols of a multi-protocol script ([General]
 * GenerateTypes / RecordedProtocols), or the type of any other script; with
 * common_names, each protocol's common name followed by a comma. 0, or
 * KTVU_E_TOO_SMALL when the text does not fit dst with its terminator. */
KTVU_EXPORT int ktvu_get_regenerate_protocols(const char *usr_path, int common_names, char *dst,
                                              int dst_size);
KTVU_EXPORT int ktvu_get_recoreded_protocols(const char *usr_path, int common_names, char *dst,
                                             int dst_size);

/* ------------------------------------------------------------------------- */
/* Protocol descriptor queries                                                 */
/* ------------------------------------------------------------------------- */

/* How the values of several protocols combine: all, any, or the first protocol's. */
typedef enum ktp_multi_logic {
  KTP_MULTI_ALL = 0,
  KTP_MULTI_ANY = 1,
  KTP_MULTI_FIRST = 2
} ktp_multi_logic;

/* The type queries: type is a type string ("Multi+a+b" stands for the protocols a and b;
 * blanks read as underscores). A key a descriptor lacks reads as default_value. Each
 * returns 0 with the answer, KTVU_E_INTERNAL for a null argument (or an unknown
 * relation) and KTVU_E_NO_READER without a session, both with a message; on failure
 * the out-argument is untouched. */

/* The key's value as an int, combined over the type's protocols by relation
 * (ktp_multi_logic), into *value_out. "RunTimeBrowser" stays nonzero only when every
 * protocol has the same "RunTimeBrowserGroup" in section "Pellam". */
KTVU_EXPORT int ktvu_ktp_get_int(const char *type, const char *section, const char *key,
                                 int relation, const char *default_value, int *value_out);
/* The key's text, combined by logic, into dst (dst_size bytes); an empty dst when the
 * reader has no text. KTVU_E_NO_MEMORY, without a message and with dst untouched, when
 * the text and its terminator do not fit. */
#ifdef __cplusplus
} /* extern "C" */
KTVU_EXPORT int ktvu_ktp_get_string(const char *type, const char *section, const char *key,
                                    ktp_multi_logic logic, const char *default_value, char *dst,
                                    unsigned int dst_size);
extern "C" {
#endif
/* The smallest (min_max 0) or greatest (nonzero) int value of the key among the type's
 * protocols, into *value_out. */
KTVU_EXPORT int ktvu_ktp_get_min_max_int(const char *type, const char *section, const char *key,
                                         const char *default_value, int min_max, int *value_out);
/* The key's value combined over the protocols of a script ([General] Type, or ActiveTypes
 * of a "Multi" script): whether any protocol has it (flag 0) or all have it (flag
 * nonzero). Returns the combined value itself; KTVU_E_NO_USR_PATH (no message) when the
 * descriptor names no type; KTVU_E_INTERNAL and KTVU_E_NO_READER as the type queries. */
KTVU_EXPORT int ktvu_ktp_get_int_from_usr(const char *usr_path, const char *section,
                                          const char *key, int flag, const char *default_value);
/* The values of the key over a script's protocols, each once, as the reader joins them
 * with text, into dst (dst_size bytes). 0; KTVU_E_NO_USR_PATH (no message) for a null
 * usr_path or a descriptor that names no type; KTVU_E_NO_MEMORY (no message) when the
 * text and its terminator do not fit; KTVU_E_INTERNAL and KTVU_E_NO_READER as the type
 * queries. dst is untouched on every failure. */
KTVU_EXPORT int ktvu_get_all_ktp_key_from_script_as_unique(const char *usr_path,
                                                           const char *section, const char *key,
                                                           const char *text, char *dst,
                                                           int dst_size);
/* Whether a script of type may run as threads on platform: 0 when the settings file
 * turns threads off, else the protocol's "EnableThreads<platform name>" of section
 * "Pellam" ("EnableThreads" alone for KTVU_PLATFORM_WINDOWS64 and later), nonzero when
 * allowed. -1 (no message) for a null type, an unreadable settings file or a failed
 * descriptor query. */
KTVU_EXPORT int ktvu_get_use_threads_by_platform(const char *type, const char *cfg_path,
                                                 int platform);

/* ------------------------------------------------------------------------- */
/* Driver resolution                                                           */
/* ------------------------------------------------------------------------- */

/* Size of the dst buffers of the three driver queries: they never write more than
 * this many bytes, and a descriptor value that does not fit (1024 characters or more)
 * gives KTVU_E_TOO_SMALL instead of a cut name. */
#define KTVU_DRIVER_BUFFER_SIZE 1024

/* The driver that runs a script on a platform (codes from 18 on read the keys of 17):
 * the greatest, without regard to case, of the names that the descriptors of the
 * type's pieces give for the platform ("Multi+a+b": Multi, a and b). The script's
 * stored type is used, so a multi-protocol script gets the "Multi" descriptor's. */
KTVU_EXPORT int ktvu_get_driver_name(const char *usr_path, int platform, char *dst);
KTVU_EXPORT int ktvu_get_driver_name_from_type(const char *type, int platform, char *dst);
/* The driver's arguments ("<platform>_ARG"), from the "Multi" descriptor for a
 * combined type; empty when the descriptor has none. */
KTVU_EXPORT int ktvu_get_driver_args_from_type(const char *type, int platform, char *dst);

/* ------------------------------------------------------------------------- */
/* Script command line                                                         */
/* ------------------------------------------------------------------------- */

/* The driver options from the script's settings (modem speed, non-working days).
 * *cmd_line_len: the size of cmd_line on entry (at least 143), the text's length on
 * return. 0; -1 for bad arguments or when the text (at most 412 characters) and its
 * terminator do not fit, and then nothing is written; KTVU_E_NO_READER for a combined
 * type without a session. */
KTVU_EXPORT int ktvu_get_script_cmd_line(const char *type, const char *usr_path, char *cmd_line,
                                         int *cmd_line_len);

/* ------------------------------------------------------------------------- */
/* Test information and named lists                                            */
/* ------------------------------------------------------------------------- */

/* The iteration count and every data-file parameter of a script. run_settings is a
 * settings file path or the settings text itself. 0; KTVU_E_ALL_DATA_FILES or
 * KTVU_E_SOME_DATA_FILES with a complete list when data files could not be counted;
 * another negative code with its message. The record is stored in *test_info once the
 * iteration count is known, and is the caller's from then on, also when the call fails
 * (it then holds the entries read so far); earlier failures (a null argument, settings
 * text that cannot be stored, no iteration count) leave *test_info untouched. So: set
 * *test_info to null, call, and release whatever it holds with ktvu_free_test_info. */
KTVU_EXPORT int ktvu_get_test_info(const char *usr_path, const char *run_settings,
                                   TestInfo **test_info);
/* Releases the record, its entries and their data files; null is accepted. Returns 0. */
KTVU_EXPORT int ktvu_free_test_info(TestInfo *test_info);

/* Key lists of sections "Actions", "Transactions", "Rendezvous" in a buffer the library
 * sizes (10240 bytes, doubled until the list fits), stored in *keys: returns its size,
 * or a negative code (KTVU_E_FILE_MISSING with its message, KTVU_E_NOT_STARTED). The
 * buffer is the caller's whatever the result, and goes back through the matching _free
 * (null accepted). *keys is null only when no buffer could be had (KTVU_E_NO_MEMORY) or
 * usr_path is null (KTVU_E_INTERNAL); a null keys gives KTVU_E_INTERNAL. */
KTVU_EXPORT int ktvu_get_actions(const char *usr_path, char **keys);
KTVU_EXPORT int ktvu_get_transactions(const char *usr_path, char **keys);
KTVU_EXPORT int ktvu_get_rendezvous(const char *usr_path, char **keys);
KTVU_EXPORT void ktvu_get_actions_free(void *keys);
KTVU_EXPORT void ktvu_get_transactions_free(void *keys);
KTVU_EXPORT void ktvu_get_rendezvous_free(void *keys);
/* The entries of "Recorded Actions" / "Modified Actions" without the extra files. */
KTVU_EXPORT int ktvu_get_recorded_action(const char *usr_path, char *buf, int len);
KTVU_EXPORT int ktvu_get_modified_action(const char *usr_path, char *buf, int len);

/* ------------------------------------------------------------------------- */
/* File sets                                                                   */
/* ------------------------------------------------------------------------- */

/* Both listings read the script's test information (run_settings as for
 * ktvu_get_test_info) and store a new FileNameList in *list, which the caller releases
 * with ktvu_free_filename_list. A path is listed once, with the kind it was first
 * offered with. Codes that leave a complete list in *list: 0; KTVU_E_ALL_DATA_FILES or
 * KTVU_E_SOME_DATA_FILES (data files could not be counted); KTVU_E_TOO_SMALL (no
 * message) when the "Components" key list was cut, with the components read. Any other
 * code leaves *list null unless stated below; KTVU_E_INTERNAL for a null argument, and
 * KTVU_E_NO_MEMORY when the list itself cannot be made, leave it untouched. */

/* The files outside the script's directory: data files of "Global" parameters
 * (KTVU_FILE_GLOBAL_DATA) and of parameters in a named directory (KTVU_FILE_DIR_DATA),
 * the global parameter file and the components named relative to the global data
 * directory or by an absolute path. KTVU_E_NO_MEMORY when the list or an entry cannot
 * be made; a code of the test information (such as KTVU_E_NO_ITERATIONS) with its
 * message. */
KTVU_EXPORT int ktvu_get_global_files(const char *usr_path, const char *run_settings,
                                      FileNameList **list);
/* The files in (or named relative to) the script's directory: data files of "Local"
 * parameters, extra files, settings, run logic, descriptor, parameter file, action
 * sources, local components, the AED file, then what the protocols' descriptors name
 * for every script ("RunTimeExtraFileExt" patterns, "RunTimeExtraDir" directories that
 * exist, or all of them when include_missing_dirs is nonzero). KTVU_E_NO_MEMORY when a
 * buffer, the list or an entry cannot be made (*list untouched when the first buffer
 * or the list cannot be had); a code of the test information. Two failures of the protocols' step
 * keep the list made so far in *list, for the caller to release: KTVU_E_NO_USR_PATH (no
 * message) when the script names no protocol, and a descriptor read's code
 * (KTVU_E_KTP_MISSING, KTVU_E_KTP_ENTRY) with its message. */
KTVU_EXPORT int ktvu_get_local_files(const char *usr_path, const char *run_settings,
                                     FileNameList **list, int include_missing_dirs);

/* ------------------------------------------------------------------------- */
/* Run-time settings                                                           */
/* ------------------------------------------------------------------------- */

/* Size of the dat_path_out and type_out buffers of the copy. */
#define KTVU_DAT_PATH_BUFFER_SIZE 1040
#define KTVU_TYPE_BUFFER_SIZE 260

/* Copies the script's settings (src_cfg, or the .usr's DefaultCfg when null) to out_cfg and
 * its run logic (src_usp; null, empty or without sections: built from the script) to
 * out_usp, records out_usp's file name as [General] DefaultRunLogic of out_cfg and makes
 * both outputs writable. dat_path_out receives the pellam.dat path
 * (KTVU_DAT_PATH_BUFFER_SIZE bytes), type_out the script type with blanks turned into
 * underscores (KTVU_TYPE_BUFFER_SIZE bytes). */
KTVU_EXPORT int ktvu_copy_cfg_and_usp(const char *usr_path, const char *src_cfg,
                                      const char *out_cfg, const char *src_usp,
                                      const char *out_usp, char *dat_path_out, char *type_out);
/* ktvu_copy_cfg_and_usp after dropping any cached content of out_cfg and out_usp. */
KTVU_EXPORT int ktvu_force_copy_cfg_and_usp(const char *usr_path, const char *src_cfg,
                                            const char *out_cfg, const char *src_usp,
                                            const char *out_usp, char *dat_path_out,
                                            char *type_out);
/* Writes usp_name as [General] DefaultRunLogic of cfg_path; the save's result (0 or more). */
KTVU_EXPORT int ktvu_set_usp_file_name_in_cfg(const char *usp_name, const char *cfg_path);

/* 1 when the run logic names an action the script no longer has, else 0. */
KTVU_EXPORT int ktvu_is_need_refresh_runlogic(const char *usp_path, const char *usr_path);
/* Brings the run logic in line with the script: when it names actions the script no longer
 * has, replaces it with the script's default run logic (asking first when ask_user is
 * nonzero; a refusal gives KTVU_E_USER_DECLINED) and returns 1; otherwise appends the
 * script's actions it does not list yet and returns 0. A run logic that cannot be written
 * is a failure with its code and message: KTVU_E_COPY_FILE when the replacement cannot be
 * copied, KTVU_E_SAVE_CFG when the appended list cannot be saved. */
KTVU_EXPORT int ktvu_refresh_runlogic(const char *usp_path, void *unused, const char *usr_path,
                                      int ask_user);

/* Records the active application, whose defaults ktvu_create_default_cfg_usp_by_app writes. */
KTVU_EXPORT int ktvu_set_active_app(int app);
/* Copies as ktvu_copy_cfg_and_usp does and writes the active application's defaults into
 * out_cfg, showing nothing; KTVU_E_NO_ACTIVE_APP before any ktvu_set_active_app. */
KTVU_EXPORT int ktvu_create_default_cfg_usp_by_app(const char *usr_path, const char *src_cfg,
                                                   const char *out_cfg, const char *src_usp,
                                                   const char *out_usp);
/* Copies as ktvu_copy_cfg_and_usp does and runs the settings editor on out_cfg; the
 * copy's error code or the dialog's end code. */
KTVU_EXPORT int ktvu_user_config(const char *usr_path, const char *src_cfg, const char *out_cfg,
                                 const char *src_usp, const char *out_usp, ktvu_window parent,
                                 int editor_arg);
/* Copies every script's files in turn (the first failure is returned, with no editor) and
 * runs one settings editor for all of them; the dialog's end code. A count below 1 gives
 * KTVU_E_INTERNAL. */
KTVU_EXPORT int ktvu_multiuser_config(int count, const ktvu_settings_files *scripts,
                                      ktvu_window parent, int editor_arg);

/* The settings editor. The library draws no window: when the editor runs modally, the
 * host's editor handler receives a description of everything the editor was given and
 * its answer is the dialog's end code. Without a handler the end code is
 * KTVU_EDITOR_CANCEL and nothing is changed. Every pointer of the description is valid
 * only during the handler's call. */

/* Script languages, as the editor is given them (from the first action's file). */
#define KTVU_SCRIPT_LANG_C 0    /* an extension beginning with "c"; also the fallback */
#define KTVU_SCRIPT_LANG_VB 1
#define KTVU_SCRIPT_LANG_VBS 2
#define KTVU_SCRIPT_LANG_JAVA 3
#define KTVU_SCRIPT_LANG_JS 4

/* End codes of the editor's dialog. */
#define KTVU_EDITOR_OK 1
#define KTVU_EDITOR_CANCEL 2

/* One script of an editor opened for several scripts (ktvu_multiuser_config). */
typedef struct ktvu_editor_script {
  const char *dat_path;           /* the installation's pellam.dat */
  const char *usr_path;           /* the script's .usr file */
  const char *cfg_path;           /* the settings file the editor works on */
  const char *script_type;        /* [General] Type, blanks turned into underscores */
  int script_lang;                /* KTVU_SCRIPT_LANG_* */
  int multi_type_count;           /* entries of multi_types */
  const char *const *multi_types; /* protocol types of a "Multi" script, else null */
} ktvu_editor_script;

/* What the editor was given. */
typedef struct ktvu_editor_request {
  int setting_kind;               /* kind of settings edited: 1, run-time settings */
  const char *dat_path;           /* the installation's pellam.dat */
  const char *script_type;        /* the (first) script's type */
  const char *cfg_path;           /* the (first) script's output settings file */
  int multi_type;                 /* nonzero: made for several protocol types */
  int multi_type_count;           /* entries of multi_types */
  const char *const *multi_types; /* protocol types of the multi-protocol script(s), or null */
  ktvu_window parent;             /* the caller's parent window, or null */
  int editor_arg;                 /* the int the caller passed on (1 when defaults are made) */
  int script_lang;                /* KTVU_SCRIPT_LANG_* of the (first) script */
  const char *script_name;        /* the script's name; empty when none was given */
  int script_count;               /* entries of scripts; 0 for a one-script editor */
  const ktvu_editor_script *scripts; /* each script of a multi-script editor, or null */
} ktvu_editor_request;

/* Runs the editor for the host and returns the dialog's end code. */
typedef int (*ktvu_settings_editor_handler)(void *user_data, const ktvu_editor_request *request);

/* Installs the editor handler; null restores the default (end code KTVU_EDITOR_CANCEL). */
KTVU_EXPORT void ktvu_set_settings_editor_handler(ktvu_settings_editor_handler handler,
                                                  void *user_data);

/* ------------------------------------------------------------------------- */
/* AED script file                                                             */
/* ------------------------------------------------------------------------- */

/* A script's AED script is "KtwiAedScript.xml" in its directory; run-time settings name
 * the AED file they use as [WEB] AedFileNameScript, a file name in the settings file's
 * directory ("NO_APP_AT_AED": none). */

/* Writes aed_name as [WEB] AedFileNameScript straight into cfg_path (a null name removes
 * the key). A copy of cfg_path in the INI cache is not updated: ktvu_get_aed_file gives
 * the old value until ktvu_clear_cashed_file. Nonzero when written, 0 on any failure,
 * which leaves its code and message as the last error: KTVU_E_INTERNAL for a null cfg_path,
 * KTVU_E_WRITE_CFG when the file cannot be written, KTVU_E_NO_MEMORY. */
KTVU_EXPORT int ktvu_set_aed_file(const char *cfg_path, const char *aed_name);
/* [WEB] AedFileNameScript of cfg_path into buf (size bytes), as ktvu_get_usr_param
 * reads it: its result (the value's length + 1, or size when cut); 0 with buf empty when
 * the key is absent or holds "NO_APP_AT_AED"; KTVU_E_INTERNAL for a null argument or a
 * size below 1 (buf untouched); KTVU_E_NOT_STARTED (buf untouched) and
 * KTVU_E_FILE_MISSING (buf empty) as ktvu_get_usr_param. */
KTVU_EXPORT int ktvu_get_aed_file(const char *cfg_path, char *buf, int size);
/* 1 when the script uses an AED script: its directory holds "KtwiAedScript.xml" (the
 * settings are then not read), or cfg_path (may be null) names one; otherwise 0.
 * KTVU_E_INTERNAL for a null usr_path. */
KTVU_EXPORT int ktvu_is_aed_enable(const char *usr_path, const char *cfg_path);
/* Copies the script's "KtwiAedScript.xml" over destination, makes destination writable
 * and records its file name in cfg_path (as ktvu_set_aed_file). 0; KTVU_E_INTERNAL for a
 * null argument; KTVU_E_COPY_FILE with its message when the script has no AED script or
 * the copy fails; KTVU_E_WRITE_CFG with its message when cfg_path cannot be written. */
KTVU_EXPORT int ktvu_copy_aed_file(const char *usr_path, const char *cfg_path,
                                   const char *destination);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KT_PELLAM_H */
