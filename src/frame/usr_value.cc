#include "src/frame/usr_value.h"

#include <climits>
#include <new>

#include "include/kt_pellam.h"

namespace ktvu {
namespace {

constexpr int kFirstValueSize = 256;
// Key and entry lists are usually longer than one value; they start larger.
constexpr int kFirstListSize = 10240;

// Doubles size, refusing sizes the int-sized results of the readers cannot express.
int Doubled(int size) {
  if (size > INT_MAX / 2) throw std::bad_alloc();
  return size * 2;
}

// Fills *list through read(data, size) until the list fits. A list reader answers
// size - 2 when the list was cut to fit, so that answer asks for a larger buffer.
template <typename Read>
int ReadList(std::vector<char>* list, Read&& read) {
  list->assign(static_cast<size_t>(kFirstListSize), '\0');
  for (;;) {
    int size = static_cast<int>(list->size());
    int result = read(list->data(), size);
    if (result < 0) {
      list->assign(2, '\0');
      return result;
    }
    if (result != size - 2) return 0;
    list->assign(static_cast<size_t>(Doubled(size)), '\0');
  }
}

}  // namespace

int ReadUsrValue(const char* path, const char* section, const char* key, const char* default_value,
                 std::string* value) {
  std::vector<char> buffer(static_cast<size_t>(kFirstValueSize), '\0');
  for (;;) {
    int size = static_cast<int>(buffer.size());
    int result = ktvu_get_usr_param(path, section, key, default_value, buffer.data(),
                                    static_cast<unsigned>(size));
    // A value read returns its length + 1; size itself means it may have been cut.
    if (result == size) {
      buffer.assign(static_cast<size_t>(Doubled(size)), '\0');
      continue;
    }
    value->assign(result < 0 ? "" : buffer.data());
    return result;
  }
}

int ReadUsrKeyList(const char* path, const char* section, std::vector<char>* list) {
  return ReadList(list, [&](char* data, int size) {
    return ktvu_get_usr_param(path, section, nullptr, "", data, static_cast<unsigned>(size));
  });
}

int ReadUsrSection(const char* path, const char* section, std::vector<char>* list) {
  return ReadList(
      list, [&](char* data, int size) { return ktvu_get_section(path, section, data, size); });
}

}  // namespace ktvu
