// Cutting text for paper.
#include "layout/TextCut.h"

namespace vm {

namespace {

// The longest head that fits; widths grow with the characters, so the search may halve.
size_t FittingHead(size_t count, int width, const std::function<int(size_t)>& measure) {
  size_t low = 0;
  size_t high = count - 1;
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (measure(middle) <= width) low = middle;
    else high = middle - 1;
  }
  return low;
}

}  // namespace

size_t BlankCutLength(const char* text, size_t count, int width, int blankFrom,
                      const std::function<int(size_t)>& measure) {
  if (count < 2) return 0;
  // A blank just past the head still ends it: the line's end hides a blank. A blank that begins
  // the text ends the line before it when it lies in the quarter.
  for (size_t blank = FittingHead(count, width, measure) + 1; blank-- > 0;) {
    if (text[blank] != ' ') continue;
    if (blank + 1 < count && measure(blank) >= blankFrom) return blank + 1;
    break;
  }
  return 0;
}

size_t CutLength(const char* text, size_t count, int width, int blankFrom, bool force,
                 const std::function<int(size_t)>& measure) {
  if (count < 2) return 0;
  if (size_t atBlank = BlankCutLength(text, count, width, blankFrom, measure)) return atBlank;
  const size_t low = FittingHead(count, width, measure);
  if (low == 0 && force) return 1;
  return low;
}

}  // namespace vm
