// Composite items.
#include "layout/CompositeItem.h"

#include "layout/CurrentView.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"

namespace vm {

// Lays out display items as a stack of lines and answers for the whole stack as a single item.
// BuildLines gathers the items, breaks them into lines_ and totals the content width and height.
// Painting, hit-testing and position lookup then walk the lines from the top, adding up line
// heights, and trust those totals until the next build. The ascent is the full content height, so
// a baseline given to Paint is the stack's bottom edge.
CompositeItem::CompositeItem(LayoutBox* box, LayoutBox* firstBox, int width, uint8_t layoutFlags)
    : DisplayItem(box), layoutFlags_(layoutFlags) {
  // During this constructor a virtual call reaches CompositeItem::NewLine, not a subclass's
  // override, which is why subclasses with their own lines build them later.
  if (firstBox) BuildLines(width, firstBox);
}

CompositeItem::~CompositeItem() = default;

LineBox* CompositeItem::FirstLine() const { return static_cast<LineBox*>(lines_.First()); }
LineBox* CompositeItem::LastLine() const { return static_cast<LineBox*>(lines_.Last()); }

LineBox* CompositeItem::NewLine(DisplayItem* item, int available) {
  // The cases match single bits: two alignment bits together, such as 0x01 with 0x04, fall to the
  // default and give a plain LineBox.
  switch (layoutFlags_ & kAlignMask) {
    case kAlignLeft:
      return new AlignedLineBox(item, available, 0);
    case kAlignCenter:
      return new AlignedLineBox(item, available, 16);
    case kAlignRight:
      return new AlignedLineBox(item, available, 32);
    default:
      return new LineBox(item, available);
  }
}

void CompositeItem::BuildLines(int width, LayoutBox* firstBox) {
  contentWidth_ = 0;
  contentHeight_ = 0;
  NodeList items;
  if (firstBox) {
    for (LayoutBox* box = firstBox; box; box = box->Next()) box->EmitItems(items);
  } else {
    // Items belong to their line, so they are taken out before DeleteAll destroys the lines.
    for (LineBox* line = FirstLine(); line; line = line->Next()) line->TakeItems(items);
    lines_.DeleteAll();
  }
  LineBreakRules rules;
  rules.width = width;
  rules.ignoreIndents = layoutFlags_ & kNoIndents;
  rules.blockStartsNewLine = true;
  rules.fitEveryItem = true;
  rules.spaceBeforeOnBlockStarts = true;
  rules.noSpaceBefore = layoutFlags_ & kNoSpaceBefore;
  rules.newLine = [this](DisplayItem* item, int available) { return NewLine(item, available); };
  BreakIntoLines(items, lines_, rules);
  bool ignoreIndents = layoutFlags_ & kNoIndents;
  for (LineBox* line = FirstLine(); line; line = line->Next()) {
    int extent = line->Width() + (ignoreIndents ? 0 : line->LeftIndent() + line->RightIndent());
    if (extent > contentWidth_) contentWidth_ = extent;
    contentHeight_ += line->Height();
  }
}

void CompositeItem::FitWidth(int width) { BuildLines(width, nullptr); }

int32_t CompositeItem::StartPos() {
  LineBox* first = FirstLine();
  return first ? first->StartPos() : Box()->Position();
}

int32_t CompositeItem::Length() {
  LineBox* first = FirstLine();
  return first ? LastLine()->EndPos() - first->StartPos() : 0;
}

int CompositeItem::LineLeft(LineBox* line) {
  return (layoutFlags_ & kNoIndents) ? 0 : line->LeftIndent();
}

int CompositeItem::LineAvailable(LineBox* line) {
  if (layoutFlags_ & kNoIndents) return contentWidth_;
  return contentWidth_ - line->LeftIndent() - line->RightIndent();
}

void CompositeItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  int top = y - Ascent();
  // A composite that starts below the device passes this test, but the loop in PaintLines ends
  // before its first line.
  if (x + contentWidth_ < 0 || x > device->Width() || top + contentHeight_ < 0) return;
  PaintLines(x, top, device->Height());
}

void CompositeItem::PaintLines(int x, int top, int bottom) {
  for (LineBox* line = FirstLine(); line && top <= bottom; line = line->Next()) {
    line->Paint(x + LineLeft(line), top, LineAvailable(line));
    top += line->Height();
  }
}

void CompositeItem::PaintSelection(PaintSpan* span) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || !span) return;
  int top = span->baseline + BaselineShift() - Ascent();
  for (LineBox* line = FirstLine(); line && span->range && top <= device->Height(); line = line->Next()) {
    // The range handed back by one line is where the next goes on; the loop stops once none is
    // left.
    span->range = line->PaintRanges(span->left + LineLeft(line), top, LineAvailable(line), span->range, span->list);
    top += line->Height();
  }
}

DisplayItem* CompositeItem::ItemAt(int x, int y, int* outX, int* outY) {
  int top = 0;
  for (LineBox* line = FirstLine(); line; line = line->Next()) {
    // The y here counts from the composite's top, not its baseline. The lower edge belongs to the
    // next line: with two lines of height 20, y = 20 hits the second.
    if (y >= top && y < top + line->Height()) {
      DisplayItem* item = line->ItemAtX(x - LineLeft(line), y - top, LineAvailable(line), outX, outY, true);
      if (item) return item;
      break;
    }
    top += line->Height();
  }
  *outX = x;
  *outY = y;
  return this;
}

int CompositeItem::PositionAt(int x, int y) {
  int px = 0;
  int py = 0;
  DisplayItem* item = ItemAt(x, y, &px, &py);
  // ItemAt answers this composite when no inner item is hit; asking it for PositionAt again would
  // recurse without end.
  return item == this ? StartPos() : item->PositionAt(px, py);
}

void CompositeItem::PointAt(int32_t position, int* x, int* y) {
  *x = 0;
  *y = 0;
  LineBox* line = FirstLine();
  // An end position belongs to the following line, but the last line takes whatever lies beyond.
  // With lines covering 100 to 110 and 110 to 125, both 110 and 130 select the second.
  while (line && line->Next() && line->EndPos() <= position) {
    *y += line->Height();
    line = line->Next();
  }
  if (!line) return;
  *x = LineLeft(line);
  int remaining = LineAvailable(line) - line->Width();
  int justify = Justify();
  if (justify == 16) *x += remaining / 2;
  if (justify == 32) *x += remaining;
  DisplayItem* item = line->FirstItem();
  // An item of length 0 can't match. If none matches, x has passed every item's width and stays at
  // the end of the line's content.
  while (item && !(item->StartPos() <= position && position < item->EndPos())) {
    *x += item->Width();
    item = item->Next();
  }
  if (!item) return;
  int px = 0;
  int py = 0;
  item->PointAt(position, &px, &py);
  *x += px;
  *y += py;
}

}  // namespace vm
