// Double-byte characters as display items.
#include "dbcs/DbcsCharItem.h"

#include "dbcs/DbcsByteClass.h"
#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeItem.h"

namespace vm {

DbcsCharItem::DbcsCharItem(TextRunBox* box, int32_t start, uint8_t lead, uint8_t trail,
                           int32_t width)
    : WordItem(box, start, 2, width, true), lead_(lead), trail_(trail) {}

int DbcsCharItem::PositionAt(int x, int) {
  // With a width of 16, x up to 14 gives the start and 15 gives start + 2, never the trail byte's
  // position.
  return x < Width() - 1 ? StartPos() : StartPos() + 2;
}

int DbcsCharItem::CanBreakAfter() {
  // The flag comes from the following character, so the answer is settled only once EmitItems has
  // handled that one.
  return !noBreakAfter_ && !DbcsNoBreakAfter(lead_, trail_);
}

void DbcsCharItem::PaintSelection(PaintSpan* span) {
  if (!span) return;
  const int32_t start = StartPos();
  const int32_t end = start + 2;
  RangeItem* range = span->range;
  bool inverted = false;
  while (range && range->Start() < end) {
    // A second overlapping range must not invert again, which would undo the first.
    if (!inverted && range->Start() <= start && range->End() > start) {
      if (OutputDevice* device = CurrentOutputDevice())
        device->InvertRect(span->left, span->top, span->left + Width(), span->top + span->height);
      inverted = true;
    }
    // A range reaching the character's end stays current, as it may cover the next item painted
    // with this span.
    if (range->End() >= end) break;
    range = range->NextItem();
  }
  span->range = range;
}

}  // namespace vm
