/*
 * Implements the owned parameter texts and the resource-string formatter. LoadResourceString
 * searches the static string table by id, from first to last. format_resource_string loads the
 * resource into a stack buffer, hands it with the nine parameter texts to
 * os_FormatParameterizedString, and writes the caller's string only once both steps have run.
 */
#include "src/containers/enh_str.h"

#include <cstring>

#include "src/containers/string_table.h"
#include "src/outside/basemsg.h"
#include "src/outside/ossvc32.h"

namespace {

char* CopyText(const char* text) {
  // Null becomes the empty text, so c_str never returns null and the formatter always receives
  // nine terminated strings.
  if (text == nullptr) text = "";
  size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

CStringParam::CStringParam(const char* text) : text_(CopyText(text)) {}

CStringParam::CStringParam(const CStringParam& other) : text_(CopyText(other.text_)) {}

CStringParam& CStringParam::operator=(const CStringParam& other) {
  if (this != &other) {
    // The copy is made before the old text is deleted, so a throwing new[] leaves this object with
    // its old text.
    char* copy = CopyText(other.text_);
    delete[] text_;
    text_ = copy;
  }
  return *this;
}

CStringParam::~CStringParam() { delete[] text_; }

bool LoadResourceString(unsigned id, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  for (size_t i = 0; i < ktvu::kStringTableSize; ++i) {
    if (ktvu::kStringTable[i].id != id) continue;
    const char* text = ktvu::kStringTable[i].text;
    size_t length = std::strlen(text);
    // Cut to fit. With size 4 and a 10-character text, length becomes 3, and the buffer holds
    // three characters plus the terminator.
    if (length >= size) length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
  }
  return false;
}

int format_resource_string(std::string* out, unsigned id, const CStringParam& p1,
                           const CStringParam& p2, const CStringParam& p3, const CStringParam& p4,
                           const CStringParam& p5, const CStringParam& p6, const CStringParam& p7,
                           const CStringParam& p8, const CStringParam& p9) {
  if (out == nullptr) return 0;
  char resource[kResourceStringSize];
  if (!LoadResourceString(id, resource, sizeof resource)) return 0;
  char formatted[kResourceStringSize];
  formatted[0] = '\0';
  os_FormatParameterizedString(resource, formatted, sizeof formatted, p1.c_str(), p2.c_str(),
                               p3.c_str(), p4.c_str(), p5.c_str(), p6.c_str(), p7.c_str(),
                               p8.c_str(), p9.c_str());
  // The last byte is terminated whatever the formatter wrote, so the assignment below stops inside
  // the buffer.
  formatted[sizeof formatted - 1] = '\0';
  *out = formatted;
  return 1;
}

// Message objects carry nothing an assignment should copy.
CBaseMessage& CBaseMessage::operator=(const CBaseMessage&) { return *this; }
