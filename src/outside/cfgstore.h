// cfgstore: the INI configuration store. One handle per process caches INI files as
// sources, named by their path text exactly as given; a source keeps the content read
// when it was added until it is deleted.
#ifndef KTVU_OUTSIDE_CFGSTORE_H_
#define KTVU_OUTSIDE_CFGSTORE_H_

#include <cstddef>
#include <string>

typedef struct config_store config_store;

// Status of the two list operations when the list does not fit the buffer.
#define CONFIG_E_TOO_SMALL (-12)

config_store* new_config_ex(int flags);
void delete_config(config_store* store);
// 0 when path is a source now (read now, or already held); negative when unreadable.
int config_add_ini_file_source(config_store* store, const char* path);
// Non-null when path is currently a source.
const void* config_get_source(config_store* store, const char* path);
int config_delete_source(config_store* store, const char* path);
// The value text, owned by the store and valid until the next call on it; null when
// the section or key is absent (or path is not a source).
const char* config_get_attrib_val(config_store* store, const char* path, const char* section,
                                  const char* key);
// Lists: NUL-terminated strings ended by an empty string; CONFIG_E_TOO_SMALL when they
// do not fit in size bytes (the buffer then holds as many whole entries as fit, listed).
int config_get_section_as_string(config_store* store, const char* path, const char* section,
                                 char* buffer, int size);
int config_get_section_keys_as_string(config_store* store, const char* path, const char* section,
                                      char* buffer, int size);
int config_get_section_names_as_string(config_store* store, const char* path, char* buffer,
                                       int size);
// The same three lists whole, replacing *list: each entry followed by its terminator, so
// that list->c_str() reads as the whole list (the string's own terminator closes it).
// 0, or negative for a null argument, a path that is not a source (*list then empty) or
// a failed allocation.
int config_read_section(config_store* store, const char* path, const char* section,
                        std::string* list);
int config_read_section_keys(config_store* store, const char* path, const char* section,
                             std::string* list);
int config_read_section_names(config_store* store, const char* path, std::string* list);
// Edits the held source (negative on failure); config_cat_attrib appends text to the
// key's value (creating it when absent).
int config_set_attrib(config_store* store, const char* path, const char* section, const char* key,
                      const char* value);
int config_cat_attrib(config_store* store, const char* path, const char* section, const char* key,
                      const char* text);
// Writes the held source back to its file atomically; non-negative on success.
int config_save(config_store* store, const char* path, int flags);

#endif  // KTVU_OUTSIDE_CFGSTORE_H_
