// protoini: KtpReader, the protocol descriptor reader. A descriptor is the INI file
// <installation>/dat/protocols/<type>.ktp; the installation is found as the session
// finds it (the parent of the program's directory).
#ifndef KTVU_OUTSIDE_PROTOINI_H_
#define KTVU_OUTSIDE_PROTOINI_H_

#include <memory>
#include <string>
#include <vector>

// How the values of several types combine: 0 all, 1 any, 2 first.
enum MultiKeysRelation { kRelationAll = 0, kRelationAny = 1, kRelationFirst = 2 };

// A list of type names, filled by the caller before a multi-type query.
typedef std::vector<std::string> KtpTypeList;

class KtpReader {
 public:
  // protocols_dir empty: found from the program's directory; otherwise the directory
  // that holds the descriptors (tests).
  explicit KtpReader(const std::string& protocols_dir);
  virtual ~KtpReader();
  KtpReader(const KtpReader&) = delete;
  KtpReader& operator=(const KtpReader&) = delete;

  // Loads the type's descriptor once; a later call for the same type does nothing. A
  // missing descriptor is remembered as empty. Returns 1 when a descriptor was found.
  int AddProtocol(const std::string& type);
  // The value of key in section of the type's descriptor, or default_value when absent;
  // never null, valid until the next call on the reader.
  const char* GetSectionKey(const std::string& type, const char* section, const char* key,
                            const char* default_value);
  // The combined value text for the list, or null ("all" with differing values).
  const char* GetKtpKeyValue(const char* key, const KtpTypeList& types,
                             MultiKeysRelation relation, const char* default_value,
                             const char* section);
  int GetKtpKeyValueAsBool(const char* key, const KtpTypeList& types,
                           MultiKeysRelation relation, const char* default_value,
                           const char* section);
  int AllTypeHaveTheSameValue(const char* key, const KtpTypeList& types,
                              const char* default_value, const char* section);
  // Greatest (max true) or smallest integer value over the list.
  int GetMinMaxValue(const KtpTypeList& types, const char* key, const char* default_value,
                     const char* section, bool max);
  // The comma-separated items of text, then each type's value split at commas; trimmed,
  // empty items dropped, each once; joined with ",".
  std::string GetAllKtpKeysAsUnique(const char* key, const KtpTypeList& types,
                                    const std::string& text, const char* section, int flags);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

#endif  // KTVU_OUTSIDE_PROTOINI_H_
