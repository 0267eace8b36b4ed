// Values of protocol descriptors for a type string or a script, combined over its
// protocols by the session's descriptor reader.
#include <cstring>
#include <string>

#include "include/kt_pellam.h"
#include "src/frame/errors.h"
#include "src/frame/session.h"
#include "src/outside/ossvc32.h"
#include "src/protocol/protocol.h"

namespace {

// The reader knows the relations all, any and first; any other number is a caller's
// mistake, refused before it reaches the reader's enumeration.
bool ToRelation(int value, MultiKeysRelation* relation) {
  // Any value outside the inclusive span from kRelationAll to kRelationFirst is refused here, so
  // the cast below only ever sees a value inside that span.
  if (value < kRelationAll || value > kRelationFirst) return false;
  *relation = static_cast<MultiKeysRelation>(value);
  return true;
}

// The protocol list of a type argument: a copy with blanks turned, split and registered.
KtpTypeList TypeProtocols(KtpReader* reader, const char* type) {
  // The type is copied so that turning blanks into underscores never touches the caller's string.
  std::string copy(type);
  ktvu_spaces_to_underscores(&copy);
  return ktvu_get_type_protocols(reader, copy);
}

}  // namespace

namespace ktvu {

// Combines a key over every protocol of the type as a truth value under the given relation; the
// answer goes to value_out and 0 is returned.
int KtpGetInt(const char* type, const char* section, const char* key, int relation,
              const char* default_value, int* value_out) {
  constexpr char kOp[] = "ktvu_ktp_get_int";
  MultiKeysRelation how;
  // ToRelation comes last in the chain, so it runs only after every pointer is known to be
  // non-null, and how is set only when the whole condition holds.
  KTVU_CHECK_ARG(type != nullptr && section != nullptr && key != nullptr &&
                     default_value != nullptr && value_out != nullptr && ToRelation(relation, &how),
                 kOp);
  KtpReader* reader = Session().protocol_reader.get();
  // A session without a descriptor reader is an internal error, never a default value.
  if (reader == nullptr) return InternalError(KTVU_E_NO_READER, kOp);
  KtpTypeList list = TypeProtocols(reader, type);
  int value = reader->GetKtpKeyValueAsBool(key, list, how, default_value, section);
  // A run-time browser is shared only by protocols of one browser group.
  if (value != 0 && std::strcmp(key, "RunTimeBrowser") == 0) {
    // A nonzero answer is replaced by the reader's verdict on whether every protocol has the same
    // RunTimeBrowserGroup under Pellam, with an empty default; a zero answer stays zero.
    value = reader->AllTypeHaveTheSameValue("RunTimeBrowserGroup", list, "", "Pellam");
  }
  *value_out = value;
  return 0;
}

}  // namespace ktvu

int ktvu_ktp_get_int(const char* type, const char* section, const char* key, int relation,
                     const char* default_value, int* value_out) {
  return ktvu::Guarded("ktvu_ktp_get_int", [&] {
    return ktvu::KtpGetInt(type, section, key, relation, default_value, value_out);
  });
}

int ktvu_ktp_get_string(const char* type, const char* section, const char* key,
                        ktp_multi_logic logic, const char* default_value, char* dst,
                        unsigned int dst_size) {
  constexpr char kOp[] = "ktvu_ktp_get_string";
  return ktvu::Guarded(kOp, [&]() -> int {
    MultiKeysRelation how;
    KTVU_CHECK_ARG(type != nullptr && section != nullptr && key != nullptr &&
                       default_value != nullptr && dst != nullptr && dst_size > 0 &&
                       ToRelation(static_cast<int>(logic), &how),
                   kOp);
    KtpReader* reader = ktvu::Session().protocol_reader.get();
    if (reader == nullptr) return ktvu::InternalError(KTVU_E_NO_READER, kOp);
    KtpTypeList list = TypeProtocols(reader, type);
    const char* text = reader->GetKtpKeyValue(key, list, how, default_value, section);
    // A null text from the reader is not a failure: dst becomes empty and the call succeeds.
    if (text == nullptr) {
      dst[0] = '\0';
      return 0;
    }
    size_t length = std::strlen(text);
    // length excludes the terminator, so a dst_size of 8 holds at most 7 characters; on failure
    // dst is left as it was.
    if (length >= dst_size) return KTVU_E_NO_MEMORY;
    std::memcpy(dst, text, length + 1);
    return 0;
  });
}

int ktvu_ktp_get_min_max_int(const char* type, const char* section, const char* key,
                             const char* default_value, int min_max, int* value_out) {
  constexpr char kOp[] = "ktvu_ktp_get_min_max_int";
  return ktvu::Guarded(kOp, [&]() -> int {
    KTVU_CHECK_ARG(type != nullptr && section != nullptr && key != nullptr &&
                       default_value != nullptr && value_out != nullptr,
                   kOp);
    KtpReader* reader = ktvu::Session().protocol_reader.get();
    if (reader == nullptr) return ktvu::InternalError(KTVU_E_NO_READER, kOp);
    KtpTypeList list = TypeProtocols(reader, type);
    *value_out = reader->GetMinMaxValue(list, key, default_value, section, min_max != 0);
    return 0;
  });
}

int ktvu_ktp_get_int_from_usr(const char* usr_path, const char* section, const char* key, int flag,
                              const char* default_value) {
  constexpr char kOp[] = "ktvu_ktp_get_int_from_usr";
  return ktvu::Guarded(kOp, [&]() -> int {
    KTVU_CHECK_ARG(
        usr_path != nullptr && section != nullptr && key != nullptr && default_value != nullptr,
        kOp);
    KtpReader* reader = ktvu::Session().protocol_reader.get();
    if (reader == nullptr) return ktvu::InternalError(KTVU_E_NO_READER, kOp);
    KtpTypeList list;
    // A script whose protocols cannot be read is reported as a missing script path.
    if (!ktvu_get_script_protocols(&list, usr_path, 1)) return KTVU_E_NO_USR_PATH;
    // flag 0 asks whether any protocol has the value, any other flag whether all have.
    MultiKeysRelation how = flag == 0 ? kRelationAny : kRelationAll;
    // The truth value is the return value itself, in the same channel as the error codes.
    return reader->GetKtpKeyValueAsBool(key, list, how, default_value, section);
  });
}

int ktvu_get_all_ktp_key_from_script_as_unique(const char* usr_path, const char* section,
                                               const char* key, const char* text, char* dst,
                                               int dst_size) {
  constexpr char kOp[] = "ktvu_get_all_ktp_key_from_script_as_unique";
  return ktvu::Guarded(kOp, [&]() -> int {
    if (usr_path == nullptr) return KTVU_E_NO_USR_PATH;
    KTVU_CHECK_ARG(
        section != nullptr && key != nullptr && text != nullptr && dst != nullptr && dst_size > 0,
        kOp);
    KtpReader* reader = ktvu::Session().protocol_reader.get();
    if (reader == nullptr) return ktvu::InternalError(KTVU_E_NO_READER, kOp);
    KtpTypeList list;
    if (!ktvu_get_script_protocols(&list, usr_path, 1)) return KTVU_E_NO_USR_PATH;
    std::string all = reader->GetAllKtpKeysAsUnique(key, list, text, section, 1);
    // The same fit rule as the string query: the joined text plus its terminator must fit in
    // dst_size bytes.
    if (all.size() >= static_cast<size_t>(dst_size)) return KTVU_E_NO_MEMORY;
    std::memcpy(dst, all.c_str(), all.size() + 1);
    return 0;
  });
}

int ktvu_get_use_threads_by_platform(const char* type, const char* cfg_path, int platform) {
  return ktvu::Guarded("ktvu_get_use_threads_by_platform", [&]() -> int {
    // A null type answers -1 rather than an error code.
    if (type == nullptr) return -1;
    std::string copy(type);
    ktvu_spaces_to_underscores(&copy);
    // Threads off, or an unreadable settings file, decide without the protocol.
    int code = ktvu::CfgUseThreads(cfg_path);
    // A code of zero or below is returned unchanged, so the protocol descriptor is consulted only
    // when the settings allow threads.
    if (code <= 0) return code;
    // Platforms from 18 on share the key without a platform suffix.
    std::string key = "EnableThreads";
    // A platform below KTVU_PLATFORM_WINDOWS64 reads "EnableThreads" followed by its platform
    // string; every later platform reads the bare key.
    if (platform < KTVU_PLATFORM_WINDOWS64) key += os_get_os_str_from_type(platform);
    int value = 0;
    // Any failure of the read collapses to -1. The default "0" makes a protocol without the key
    // read as threads off.
    if (ktvu::KtpGetInt(copy.c_str(), "Pellam", key.c_str(), 0, "0", &value) != 0) return -1;
    return value;
  });
}
