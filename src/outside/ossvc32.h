// ossvc32: string, file and path services. Operations that report success return
// OS_SUCCESS; any other value is failure. Paths accept both separators.
#ifndef KTVU_OUTSIDE_OSSVC32_H_
#define KTVU_OUTSIDE_OSSVC32_H_

#include <cstddef>

#define OS_SUCCESS 0x2000001

// Size of every path buffer these services write without a size argument.
#define OS_PATH_BUFFER 520

// Writes an absolute path, built with prefix, that no file or directory uses yet into
// buffer (OS_PATH_BUFFER bytes); returns buffer, null on failure.
char* os_get_unic_tmp_file(const char* prefix, char* buffer);
int os_make_path(const char* path);
int os_remove_minus_r(const char* path, int recurse, int flags);
// The running program's directory without trailing separator (OS_PATH_BUFFER bytes);
// empty text on failure. Returns buffer.
char* os_get_module_dir_name(char* buffer);
// The directory part of path without trailing separator (OS_PATH_BUFFER bytes, cut to
// fit); returns buffer.
char* os_get_dir_name(const char* path, char* buffer);
// Pointer to the file-name part of path (after the last separator).
const char* os_extract_file_name(const char* path);
// Writes the extension of path, with its dot, into ext (OS_PATH_BUFFER bytes).
void os_split_path(const char* path, char* drive, char* dir, char* name, char* ext);
// The absolute form of path in out, at most size bytes; returns out, null when it
// does not fit.
char* os_full_path(char* out, const char* path, size_t size);
int os_is_absolute_path_name(const char* path);
int os_is_file_exist(const char* path);
int os_is_dir_exist(const char* path);
// mode 0: nonzero when the file exists; mode 2: 1 when it is writable.
int os_is_file_mode(const char* path, int mode);
// Nonzero when the directory grants the access mode (4 read, 2 write).
int os_is_dir_mode(const char* path, int mode);
// Copies source over target (even a read-only target), atomically; the target gets the
// permission bits of a new file.
int os_copy_file(const char* source, const char* target, int overwrite);
int os_remove_file(const char* path, int flags);
// Last modification time as a 32-bit number that grows with time; 0 when missing.
int os_get_file_last_mod_time32(const char* path);
int String2File(const char* text, const char* path);

int os_strcmp(const char* a, const char* b);
int os_stricmp(const char* a, const char* b);
int os_strncmp(const char* a, const char* b, size_t n, int flags);
const char* os_strchr(const char* text, int c);
const char* os_strrchr(const char* text, int c);
// flag 0: a terminated copy that fits in n bytes; flag 1: at most n characters, the
// caller terminates.
char* os_strncpy(char* target, const char* source, size_t n, int flag);
char* os_strdup(const char* text);
void os_strdup_free(void* copy);
// Copies template into output (at most size bytes, terminated), each "%1".."%9"
// replaced by the matching text (null texts read as empty).
int os_FormatParameterizedString(const char* templ, char* output, size_t size, const char* p1,
                                 const char* p2, const char* p3, const char* p4,
                                 const char* p5, const char* p6, const char* p7,
                                 const char* p8, const char* p9);
// The platform's name ("Linux" for 4); "Unknown" for any unknown code.
const char* os_get_os_str_from_type(int platform);

#endif  // KTVU_OUTSIDE_OSSVC32_H_
