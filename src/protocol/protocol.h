// Script types and protocol descriptors: the internal routines that the other
// subsystems share (file sets, settings, the command line).
//
// A type string is one protocol name ("VXWeb") or the combined form "Multi+a+b" of a
// multi-protocol script. Every lookup of a descriptor turns the blanks of a type name
// into underscores first.
#ifndef KTVU_PROTOCOL_PROTOCOL_H_
#define KTVU_PROTOCOL_PROTOCOL_H_

#include <string>

#include "src/outside/protoini.h"

// The prefix of a combined type string, compared with case over its six characters.
constexpr char kMultiPrefix[] = "Multi+";
constexpr size_t kMultiPrefixLength = 6;

// True when type begins with "Multi+".
bool ktvu_is_combined_type(const char* type);

// Replaces every blank of text with an underscore, in place. Null is accepted.
void ktvu_spaces_to_underscores(char* text);
void ktvu_spaces_to_underscores(std::string* text);

// The protocols a type string stands for, each registered with reader: the type itself
// for a single type; the names after "Multi+" up to the first empty one for a combined
// type ("Multi+a++b" gives [a], "Multi+" nothing). type has its blanks turned already.
KtpTypeList ktvu_get_type_protocols(KtpReader* reader, const std::string& type);

// Fills list from a script descriptor: [General] Type (blanks turned into underscores),
// or for the type "Multi" the comma-separated [General] ActiveTypes, empty pieces
// included. register_names nonzero registers every name with the session's reader.
// False for a null path, a descriptor that cannot be read, or an absent key.
bool ktvu_get_script_protocols(KtpTypeList* list, const char* usr_path, int register_names);

// The value of [General] key of a multi-protocol script ("GenerateTypes",
// "RecordedProtocols"), or the type of a single-protocol one; with common_names set,
// each protocol's [Protocol] CommonName followed by a comma instead. 0; -81012 for bad
// arguments; -81027 when the text does not fit dst with its terminator; a read error.
int ktvu_get_protocols_data(const char* usr_path, const char* key, int common_names, char* dst,
                            int dst_size);

// The script language from the extension of the first action's file: 0 c (any
// extension beginning with a lower-case c), 1 vb, 2 vbs, 3 java, 4 js; -1 otherwise.
int ktvu_get_script_language(const char* usr_path);

// Reads key of section of the descriptor of type (blanks turned) directly through the
// session's store into dst (dst_size bytes). An absent key gives the empty text. 0;
// -81050 for an empty or null type, section or key, a null dst or dst_size below 1;
// -81049 when the descriptor cannot be opened; -81027 (no message) when the value does
// not fit dst with its terminator; -81022 without a session. dst is empty on failure.
int ktvu_get_ktp_file_key(char* dst, int dst_size, const char* type, const char* section,
                          const char* key);

namespace ktvu {

// The work of the exports of the same names, for callers inside the library: the same
// results, codes and messages, without the exports' exception guard.
int CfgUseThreads(const char* cfg_path);  // ktvu_cfg_get_use_threads
int KtpGetInt(const char* type, const char* section, const char* key, int relation,
              const char* default_value, int* value_out);  // ktvu_ktp_get_int
int DriverNameFromType(const char* type, int platform,
                       char* dst);  // ktvu_get_driver_name_from_type

}  // namespace ktvu

#endif  // KTVU_PROTOCOL_PROTOCOL_H_
