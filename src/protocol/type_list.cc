// Turning type strings and script descriptors into the protocol lists the descriptor
// reader combines.
#include <cstring>

#include "src/frame/session.h"
#include "src/frame/usr_value.h"
#include "src/outside/ossvc32.h"
#include "src/protocol/protocol.h"

bool ktvu_is_combined_type(const char* type) {
  return type != nullptr && os_strncmp(type, kMultiPrefix, kMultiPrefixLength, 1) == 0;
}

void ktvu_spaces_to_underscores(char* text) {
  if (text == nullptr) return;
  for (char* c = text; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
}

void ktvu_spaces_to_underscores(std::string* text) {
  for (char& c : *text) {
    if (c == ' ') c = '_';
  }
}

KtpTypeList ktvu_get_type_protocols(KtpReader* reader, const std::string& type) {
  KtpTypeList list;
  if (!ktvu_is_combined_type(type.c_str())) {
    if (reader != nullptr) reader->AddProtocol(type);
    list.push_back(type);
    return list;
  }
  // The names after the prefix, each ended by '+'; the walk stops at the first empty
  // name, so "Multi+a++b" stands for [a] alone.
  std::string rest = type.substr(kMultiPrefixLength) + "+";
  size_t start = 0;
  for (;;) {
    size_t plus = rest.find('+', start);
    if (plus == std::string::npos || plus == start) break;
    std::string name = rest.substr(start, plus - start);
    if (reader != nullptr) reader->AddProtocol(name);
    list.push_back(name);
    start = plus + 1;
  }
  return list;
}

bool ktvu_get_script_protocols(KtpTypeList* list, const char* usr_path, int register_names) {
  if (usr_path == nullptr) return false;
  KtpReader* reader = register_names ? ktvu::Session().protocol_reader.get() : nullptr;
  std::string type;
  // A failed read (no session, an unreadable descriptor) is no list, like an absent key.
  if (ktvu::ReadUsrValue(usr_path, "General", "Type", "", &type, ktvu::Report::kQuiet) <= 0) {
    return false;
  }
  if (type != "Multi") {
    ktvu_spaces_to_underscores(&type);
    if (reader != nullptr) reader->AddProtocol(type);
    list->push_back(type);
    return true;
  }
  std::string active;
  if (ktvu::ReadUsrValue(usr_path, "General", "ActiveTypes", "", &active, ktvu::Report::kQuiet) <=
      0) {
    return false;
  }
  // Every piece counts, empty ones too ("a,,b" gives a, "", b); names keep their blanks.
  size_t start = 0;
  for (;;) {
    size_t comma = active.find(',', start);
    std::string name = active.substr(start, comma == std::string::npos ? comma : comma - start);
    if (reader != nullptr) reader->AddProtocol(name);
    list->push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}
