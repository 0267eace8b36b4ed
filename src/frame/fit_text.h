// Fitting a whole text into a caller's buffer: every export that hands out a value or a
// list in a buffer of the caller's size cuts it by one of these rules, here alone.
#ifndef KTVU_FRAME_FIT_TEXT_H_
#define KTVU_FRAME_FIT_TEXT_H_

#include <cstddef>
#include <string_view>

namespace ktvu {

// How a text that does not fit is cut.
enum class Cut {
  kChars,    // as many characters as fit with a terminator (a value)
  kEntries,  // as many whole entries as fit with the closing empty string (a list)
  kNothing,  // nothing: the buffer is left as it was
};

struct Fitted {
  bool whole;     // the whole text went in
  size_t length;  // bytes of the text written (or that would be), terminators not counted
};

// Writes text into out (size bytes) by rule; size 0 takes nothing. A list is given as
// its entries, each with its terminator, without the closing empty string: that is
// written after the entries that fit. A written text is always terminated within size.
// out may be null to learn what would be written.
Fitted FitText(std::string_view text, Cut rule, char* out, size_t size);

// The size a buffer reaches that starts at first bytes and doubles until text fits in it
// whole by rule with spare bytes left over; 0 when that size would pass INT_MAX.
int SizeToFit(std::string_view text, Cut rule, int first, int spare);

}  // namespace ktvu

#endif  // KTVU_FRAME_FIT_TEXT_H_
