// Lines of display items.
#include "layout/LineBox.h"

#include <algorithm>

#include "layout/CurrentView.h"
#include "layout/DragState.h"
#include "layout/LocateRequest.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeItem.h"

namespace vm {

namespace {

// The line's tab stop in device units, 25 points; below 1 (a device under 3 dots per inch) there is no
// stop, and tabs keep their width.
int TabStop() {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->PointsToX(25) : 25;
}

// The y of a decoration line, from the baseline, for the item's extents above (d) and below (e)
// the baseline.
int DecorationY(int kind, int baseline, int d, int e) {
  // With a baseline of 100, d of 12 and e of 4, kind 4 gives 90, kind 8 gives 96, kind 12 gives
  // 102, and any other kind gives the baseline itself.
  switch (kind) {
    case 4:
      return baseline - d + e / 2;
    case 8:
      return baseline - (d - e) / 2;
    case 12:
      return baseline + e / 2;
    default:
      return baseline;
  }
}

}  // namespace

LineBox::LineBox(DisplayItem* item, int available) {
  items_.Append(item);
  // A tab's width depends on where it stands, so the item is placed before its width is read.
  PlaceAt(item, 0);
  width_ = item->Width();
  if (width_ > available) {
    item->FitWidth(available);
    width_ = item->Width();
  }
  int shift = item->BaselineShift();
  // A positive shift lowers the item, moving height from above the baseline to below it: ascent
  // 10, descent 4 and shift 3 give 7 and 7. Read after FitWidth, so the fitted measures count.
  ascent_ = item->Ascent() - shift;
  descent_ = item->Descent() + shift;
}

int LineBox::LeftIndent() { return FirstItem() ? FirstItem()->LeftIndent() : 0; }
int LineBox::RightIndent() { return FirstItem() ? FirstItem()->RightIndent() : 0; }
int LineBox::Alignment() { return FirstItem() ? FirstItem()->Justify() : 0; }

void LineBox::Grow(DisplayItem* item) {
  width_ += item->Width();
  int shift = item->BaselineShift();
  ascent_ = std::max(ascent_, item->Ascent() - shift);
  descent_ = std::max(descent_, item->Descent() + shift);
}

void LineBox::PlaceAt(DisplayItem* item, int x) { item->PlaceTab(x, TabStop()); }

void LineBox::PlaceAtEnd(DisplayItem* item) { PlaceAt(item, width_); }

void LineBox::AddItem(DisplayItem* item) {
  items_.Append(item);
  PlaceAtEnd(item);
  // Must follow PlaceAtEnd, which takes width_ as the x where the new item begins.
  Grow(item);
}

// Popping from the back and prepending keeps the moved items in order. An `item` that is not on
// the line empties it. Measures are rebuilt from the kept items alone, so anything put in by
// AddToAscent or AddToDescent is lost; the breaker therefore cuts before it adds leading.
void LineBox::TakeItemsAfter(DisplayItem* item, NodeList& items) {
  while (LastItem() && LastItem() != item) items.Prepend(items_.PopLast());
  width_ = 0;
  ascent_ = 0;
  descent_ = 0;
  bool first = true;
  for (DisplayItem* kept = FirstItem(); kept; kept = kept->Next()) {
    if (first) {
      // The first item sets the measures outright, as the constructor does. Going through Grow
      // would hold the ascent at 0 or more, while an item of ascent 5 and shift 8 gives -3.
      width_ = kept->Width();
      ascent_ = kept->Ascent() - kept->BaselineShift();
      descent_ = kept->Descent() + kept->BaselineShift();
      first = false;
      continue;
    }
    Grow(kept);
  }
}

int LineBox::PlacedX(int x, int available) {
  // For x 10, available 200 and width 150, centred gives 35 and right gives 60. A line wider than
  // the area starts left of where it otherwise would: width 220 set right gives -10.
  switch (Alignment()) {
    case 16:
      return x + (available - width_) / 2;
    case 32:
      return x + (available - width_);
    default:
      return x;
  }
}

int32_t LineBox::StartPos() const { return FirstItem() ? FirstItem()->StartPos() : 0; }
int32_t LineBox::EndPos() const { return LastItem() ? LastItem()->EndPos() : 0; }
bool LineBox::IsBlockStart() const { return FirstItem() && FirstItem()->IsBlockStart(); }

void LineBox::Paint(int x, int y, int available) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  PaintLead(x, y);
  int baseline = y + ascent_;
  DragState& drag = TheDragState();
  int left = PlacedX(x, available);
  int maxAscent = 0;
  int maxDescent = 0;
  int changeBar = 0;
  for (DisplayItem* item = FirstItem(); item; item = item->Next()) {
    int shift = item->BaselineShift();
    int width = item->Width();
    item->Paint(left, baseline + shift);
    if (drag.hasTrack && drag.stage != DragState::kNone && DragState::Item() == item) {
      drag.track.x = left;
      drag.track.y = baseline + shift;
      drag.redraw = true;
    }
    int ascent = item->Ascent();
    int descent = item->Descent();
    // Gathered from the items because ascent_ and descent_ may also hold space before and leading,
    // which the change bar leaves out.
    maxAscent = std::max(maxAscent, ascent);
    maxDescent = std::max(maxDescent, descent);
    changeBar |= item->ChangeBar();
    if (int kind = item->LineKind()) {
      int d = ascent - shift;
      int e = descent + shift;
      if (d + e > 0 && width > 0) {
        int lineY = DecorationY(kind, baseline, d, e);
        device->DrawLine(left, lineY, left + width, lineY);
      }
    }
    left += width;
  }
  if (changeBar) device->DrawChangeBar(baseline - maxAscent, baseline + maxDescent);
}

RangeItem* LineBox::PaintRanges(int x, int y, int available, RangeItem* range, const RangeList* list) {
  int left = PlacedX(x, available);
  DisplayItem* first = FirstItem();
  int spaceBefore = first ? first->SpaceBefore() : 0;
  PaintSpan span;
  span.top = y + spaceBefore;
  // Space before is part of ascent_, so it comes off the height as well as the top: ascent 20,
  // descent 5 and space 8 leave 17.
  span.height = Height() - spaceBefore;
  span.baseline = y + ascent_;
  span.list = list;
  // Items and ranges advance together, so both must run in document order. Ends are exclusive: a
  // range 5 to 10 touches neither an item ending at 5 nor one starting at 10.
  for (DisplayItem* item = first; item && range; item = item->Next()) {
    int32_t start = item->StartPos();
    while (range && range->End() <= start) range = range->NextItem();
    if (!range) break;
    if (item->EndPos() > range->Start()) {
      span.left = left;
      span.range = range;
      item->PaintSelection(&span);
      // PaintSelection may move span.range on, and the next item continues from there.
      range = span.range;
    }
    left += item->Width();
  }
  return range;
}

int LineBox::FindObject(LocateRequest& request, int x, int y, int available) {
  int left = PlacedX(x, available);
  for (DisplayItem* item = FirstItem(); item; item = item->Next()) {
    if (int answer = item->MatchesLocate(request, left, y + ascent_ + item->BaselineShift())) return answer;
    left += item->Width();
  }
  return 0;
}

DisplayItem* LineBox::ItemAtX(int x, int y, int available, int* px, int* py, bool descend) {
  DisplayItem* item = FirstItem();
  if (!item) return nullptr;
  // x is relative to the area's left edge; the walk starts where the alignment puts the line.
  int left = PlacedX(0, available);
  // An x exactly on an item's right edge still belongs to that item: with widths 10 and 20 from 0,
  // x 10 finds the first and x 11 the second. Left of the line, the first item answers with a
  // negative px.
  while (item->Next() && left + item->Width() < x) {
    left += item->Width();
    item = item->Next();
  }
  *px = x - left;
  *py = y + item->Ascent() - ascent_ - item->BaselineShift();
  if (descend) return item->ItemAt(*px, *py, px, py);
  return item;
}

void LineBox::PlaceItems(int x, int y, int available, int a, intptr_t b) {
  int left = PlacedX(x, available);
  DisplayItem* first = FirstItem();
  // Items are told the ascent without the space before, though their baseline still counts it.
  int textAscent = ascent_ - (first ? first->SpaceBefore() : 0);
  for (DisplayItem* item = first; item; item = item->Next()) {
    item->Notify(left, y + ascent_ + item->BaselineShift(), textAscent, descent_, a, b);
    left += item->Width();
  }
}

void ContinuationLineBox::PaintLead(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || indent_ < 4) return;
  // A hook down and to the right, ending in an arrow head, in the middle of the indent.
  const int left = x - indent_ * 3 / 4;
  // At x 100 and indent 18 the hook runs from 87 to 96, leaving a gap before the text.
  const int right = x - indent_ / 4;
  const int top = y + Ascent() / 4;
  const int middle = y + Ascent() * 2 / 3;
  // At least 1, since an indent of 4 leaves a stroke of 2 units, whose third rounds to 0.
  const int head = std::max((right - left) / 3, 1);
  device->SelectColor(device->TextColor());
  device->DrawLine(left, top, left, middle);
  device->DrawLine(left, middle, right, middle);
  device->DrawLine(right - head, middle - head, right, middle);
  device->DrawLine(right - head, middle + head, right, middle);
}

}  // namespace vm
