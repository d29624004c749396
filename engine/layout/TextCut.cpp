// Cutting text for paper.
#include "layout/TextCut.h"

namespace vm {

size_t CutLength(const char* text, size_t count, int width, int blankFrom, bool force,
                 const std::function<int(size_t)>& measure) {
  if (count < 2) return 0;
  // The longest head that fits; widths grow with the characters, so the search may halve.
  size_t low = 0;
  size_t high = count - 1;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (measure(middle) <= width) low = middle;
    else high = middle - 1;
  }
  // A blank just past the head still ends it: the line's end hides a blank.
  for (size_t blank = low; blank > 0; --blank) {
    if (text[blank] != ' ') continue;
    if (blank + 1 < count && measure(blank) >= blankFrom) return blank + 1;
    break;
  }
  if (low == 0 && force) return 1;
  return low;
}

}  // namespace vm
