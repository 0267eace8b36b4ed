// String helpers: owned parameter texts and the formatter of the library's string
// resources, whose "%1" to "%9" stand for up to nine texts.
#ifndef KTVU_CONTAINERS_ENH_STR_H_
#define KTVU_CONTAINERS_ENH_STR_H_

#include <cstddef>
#include <string>

// One parameter text of format_resource_string: a heap copy of the text, made with
// array new and released by the destructor. A null text is held as the empty text.
class CStringParam {
 public:
  CStringParam(const char* text = "");  // NOLINT: converts from text on purpose
  CStringParam(const CStringParam& other);
  CStringParam& operator=(const CStringParam& other);
  virtual ~CStringParam();

  const char* c_str() const { return text_; }

 private:
  char* text_;
};

// Size of the buffers of a resource string and of its formatted text, terminator
// included.
constexpr size_t kResourceStringSize = 1024;

// Copies the library's string resource id into buffer (size bytes, cut to fit and
// terminated). False, with buffer emptied, when the table has no such id.
bool LoadResourceString(unsigned id, char* buffer, size_t size);

// Formats string resource id into *out, each "%1".."%9" replaced by p1..p9, cut to
// kResourceStringSize - 1 characters. 1, or 0 (out unchanged) when the resource does
// not exist or out is null.
int format_resource_string(std::string* out, unsigned id, const CStringParam& p1 = {},
                           const CStringParam& p2 = {}, const CStringParam& p3 = {},
                           const CStringParam& p4 = {}, const CStringParam& p5 = {},
                           const CStringParam& p6 = {}, const CStringParam& p7 = {},
                           const CStringParam& p8 = {}, const CStringParam& p9 = {});

#endif  // KTVU_CONTAINERS_ENH_STR_H_
