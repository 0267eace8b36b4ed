// ossvc32 string services. Comparisons are by unsigned byte; the case-insensitive
// ones fold ASCII letters only, as the INI rules do. A null text sorts before any
// other text.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "components/ossvc32/bounded.h"
#include "src/outside/ossvc32.h"

namespace {

int Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Compares at most n bytes; case_sensitive false folds ASCII letters.
int Compare(const char* a, const char* b, size_t n, bool case_sensitive) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  for (size_t i = 0; i < n; ++i) {
    int ca = static_cast<unsigned char>(a[i]);
    int cb = static_cast<unsigned char>(b[i]);
    if (!case_sensitive) {
      ca = Fold(static_cast<unsigned char>(ca));
      cb = Fold(static_cast<unsigned char>(cb));
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

}  // namespace

int os_strcmp(const char* a, const char* b) { return Compare(a, b, SIZE_MAX, true); }

int os_stricmp(const char* a, const char* b) { return Compare(a, b, SIZE_MAX, false); }

// flags nonzero compares with case (what the library always asks for), 0 without.
int os_strncmp(const char* a, const char* b, size_t n, int flags) {
  return Compare(a, b, n, flags != 0);
}

const char* os_strchr(const char* text, int c) {
  return text != nullptr ? std::strchr(text, c) : nullptr;
}

const char* os_strrchr(const char* text, int c) {
  return text != nullptr ? std::strrchr(text, c) : nullptr;
}

char* os_strncpy(char* target, const char* source, size_t n, int flag) {
  if (target == nullptr) return nullptr;
  if (source == nullptr) source = "";
  if (flag == 0) {
    if (n > 0) ossvc32::StoreCut(std::string_view(source, strnlen(source, n - 1)), target, n);
    return target;
  }
  // At most n bytes: the text, and its terminator only when there is room for it.
  size_t length = strnlen(source, n);
  std::memcpy(target, source, length);
  if (length < n) target[length] = '\0';
  return target;
}

char* os_strdup(const char* text) {
  if (text == nullptr) return nullptr;
  size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void os_strdup_free(void* copy) { std::free(copy); }

// Returns OS_SUCCESS when the whole text fit, 0 when it was cut (still terminated).
int os_FormatParameterizedString(const char* templ, char* output, size_t size, const char* p1,
                                 const char* p2, const char* p3, const char* p4, const char* p5,
                                 const char* p6, const char* p7, const char* p8, const char* p9) {
  if (output == nullptr || size == 0) return 0;
  const char* params[9] = {p1, p2, p3, p4, p5, p6, p7, p8, p9};
  std::string text;
  for (const char* p = templ != nullptr ? templ : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      const char* param = params[p[1] - '1'];
      if (param != nullptr) text += param;
      ++p;
    } else {
      text += *p;
    }
  }
  return ossvc32::StoreCut(text, output, size) ? OS_SUCCESS : 0;
}
