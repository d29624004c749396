// The document view's hit tests, its search and the steps through its marks.
#include "view/DocView.h"

#include <algorithm>

#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/NavEntryBox.h"
#include "layout/LineBox.h"
#include "layout/OutputDevice.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "view/VisibleLine.h"

namespace vm {

namespace {

// The line's item at a point of the window, x from the window's left edge and y from the
// line's top.
DisplayItem* ItemInLine(const VisibleLine& v, int x, int y, int xOffset, int* px, int* py,
                        bool descend) {
  // Window x becomes line x by adding the scroll and taking off the indent: x 10, scrolled by 30,
  // with an indent of 15, gives 25.
  return v.line->ItemAtX(x + xOffset - v.line->LeftIndent(), y, v.Available(), px, py, descend);
}

}  // namespace

// Walks down from the top line and gives null for a y past the last one. Both edges count as
// inside, so a y shared by two lines goes to the upper one.
DisplayItem* DocView::ItemAtPoint(int x, int y, int* px, int* py, bool descend) {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return nullptr;
  for (VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height()); v.line;
       v.Advance())
    if (v.top <= y && y <= v.Bottom()) return ItemInLine(v, x, y - v.top, XOffset(), px, py, descend);
  return nullptr;
}

DisplayItem* DocView::ItemAtPointClamped(int x, int y, int* px, int* py, bool descend) {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return nullptr;
  VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height());
  // Above the window, the answer comes from its top-left corner. A top line starting at -5 is
  // asked at row 5, its first row in view.
  if (y < 0) return ItemInLine(v, 0, -v.top, XOffset(), px, py, descend);
  if (y < device->Height())
    if (DisplayItem* item = ItemAtPoint(x, y, px, py, descend)) return item;
  // Below the window or below the last line: the line at the window's bottom, at its far right.
  LineBox* bottom = LastVisibleLine();
  while (v.line && v.line != bottom) v.Advance();
  // The walk ran off the end without meeting the bottom line.
  if (!v.line) return nullptr;
  // A line cut by the window's bottom is asked at the edge, not at its own bottom: height 100 and
  // a line from 90 to 110 give row 10.
  const int lineY = std::min(device->Height(), v.Bottom()) - v.top;
  return ItemInLine(v, device->Width(), lineY, XOffset(), px, py, descend);
}

// The first line with a nonzero answer ends the walk, so 0 must keep meaning "not found here".
int DocView::FindObject(LocateRequest& request) {
  OutputDevice* device = Device();
  if (!TopLine() || !device) return 0;
  for (VisibleLine v(TopLine(), YOffset(), XOffset(), device->Width(), device->Height()); v.line;
       v.Advance())
    if (int answer = v.line->FindObject(request, v.Left(), v.top, v.Available())) return answer;
  return 0;
}

int DocView::FindText(const char* text, int flags) {
  DisplayNode* display = Display();
  SgmlDoc* document = Document();
  if (!display || !document || !text) return 0;
  ScopedDocView current(this);
  RangeList& marks = MarkList();
  marks.DeleteAll();
  ClearHilite();
  const int hits = SearchDoc(text, *document, display->Element(), marks, flags);
  if (!(flags & kFindNoMove)) {
    // Stopping at the first mark past the top counts on the marks being in order of start.
    RangeItem* next = marks.FirstItem();
    while (next && next->Start() <= TopPos()) next = next->NextItem();
    if (next) {
      // The view stays put when the hit already shows from start to end.
      if (next->End() > LastVisiblePos() || !IsPosVisible(next->Start())) {
        RangeItem* previous = next->PrevItem();
        // Back to the previous hit when the top lies past the middle between the two.
        const bool backward =
            previous && 2 * (int64_t{TopPos()} - previous->Start()) > int64_t{next->Start()} - previous->Start();
        GotoPos(backward ? previous->Start() : next->Start());
      }
    } else if (RangeItem* last = marks.LastItem()) {
      // No hit starts after the top, so the last one before it is shown.
      GotoPos(last->Start());
    }
  }
  // Needed even without a move or a hit, as the old marks and highlight are gone.
  InvalidateWindow();
  OnSelectionChanged();
  return hits;
}

void DocView::ShowHits(NodeList& hits) {
  DisplayNode* display = Display();
  if (!display) return;
  const bool before = flags_ & kPartnerShown;
  const bool several = hits.First() && hits.First()->Next();
  if (several)
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
      box->Notify(0, 0, kNavCountHits, reinterpret_cast<intptr_t>(&hits));
  SetViewBits(kPartnerShown, several);
  // A new layout is made only when the bit flips, and after the boxes were given the list.
  if (before != several) Relayout();
  InvalidateWindow();
}

// A 1 means that there is a mark, even if the view was already there.
int DocView::FirstHit() {
  RangeItem* first = MarkList().FirstItem();
  if (!first) return 0;
  GotoPos(first->Start());
  return 1;
}

int DocView::LastHit() {
  RangeItem* last = MarkList().LastItem();
  if (!last) return 0;
  GotoPos(last->Start());
  return 1;
}

int DocView::PrevHit() {
  int32_t above = TopPos();
  if (YOffset() != 0 && TopLine()) {
    // The top line is cut: the place just inside the window stands for the top.
    for (DisplayItem* item = TopLine()->FirstItem(); item; item = item->Next())
      if (item->Ascent() + item->Descent() > -YOffset()) {
        // YOffset is negative for a cut line, so this is two pixels below the window's top: at
        // -12, row 14 of the item.
        above = item->PositionAt(2, 2 - YOffset());
        break;
      }
  }
  // Searched from the end, so the first mark starting strictly before that place is the closest
  // one.
  RangeItem* mark = MarkList().LastItem();
  while (mark && mark->Start() >= above) mark = mark->PrevItem();
  if (!mark) return 0;
  GotoPos(mark->Start());
  return 1;
}

int DocView::NextHit() {
  OutputDevice* device = Device();
  // Stands when no item is found at the middle of the window's bottom edge.
  int32_t below = LastVisiblePos();
  int px = 0;
  int py = 0;
  if (DisplayItem* item = device ? ItemAtPoint(device->Width() / 2, device->Height(), &px, &py, true) : nullptr)
    below = item->PositionAt(px, py);
  RangeItem* mark = MarkList().FirstItem();
  while (mark && mark->Start() <= below) mark = mark->NextItem();
  for (; mark; mark = mark->NextItem()) {
    const int32_t top = TopPos();
    const int32_t y = YOffset();
    const int32_t x = XOffset();
    GotoPos(mark->Start());
    // Near the end of the text a jump may leave the view where it was. Such a mark is passed over
    // for the next, and 0 is returned when none moves the view.
    if (TopPos() != top || YOffset() != y || XOffset() != x) return 1;
  }
  return 0;
}

}  // namespace vm
