// Tab items: their stops and least width.
#include "layout/TabItem.h"

#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

constexpr int kColumnsPerStop = 8;

int Measure(FontEntry* font, const char* text, int length) {
  return MeasureText(CurrentOutputDevice(), font, text, length);
}

}  // namespace

void TabItem::PlaceTab(int x, int lineStop) {
  const int stop = stop_ > 0 ? stop_ : lineStop;
  if (stop < 1) return;
  // The line's first item may stand left of its indent (a hanging label): stops count from the
  // indent either way.
  int width = stop - ((x % stop) + stop) % stop;
  if (width < least_) width += stop;
  width_ = width;
}

int TabItem::ColumnStops(FontEntry* font) {
  if (!font) return 0;
  const int narrow = Measure(font, "iiiiiiii", kColumnsPerStop);
  const int wide = Measure(font, "WWWWWWWW", kColumnsPerStop);
  const int blanks = Measure(font, "        ", kColumnsPerStop);
  if (narrow <= 0 || narrow != wide || narrow != blanks) return 0;
  return blanks;
}

int TabItem::BlankWidth(FontEntry* font) { return font ? Measure(font, " ", 1) : 0; }

}  // namespace vm
