// One laid-out line of display items: it owns them, keeps its ascent, descent and width as items
// join, places tabs on stops of 25 points (a source tab in a fixed-pitch face on every eighth
// column), and paints, hit-tests, highlights and notifies its items with the line's alignment.
// Lines sit in a view's or a composite item's line list.
#pragma once

#include <cstdint>

#include "core/NodeList.h"
#include "layout/DisplayItem.h"

namespace vm {

class RangeItem;
class RangeList;
struct LocateRequest;

class LineBox : public ListNode {
 public:
  // The first item's measures (with its baseline shift, as AddItem takes them); an item wider
  // than `available` is fitted once and measured again. The line owns the item from now on.
  LineBox(DisplayItem* item, int available);
  ~LineBox() override = default;

  virtual int LeftIndent();
  virtual int RightIndent();
  // 16 centred, 32 right, anything else left.
  virtual int Alignment();
  // Tells every item where it stands: Notify (its x, its baseline plus shift, the line's text
  // ascent, the line's descent, a, b).
  virtual void PlaceItems(int x, int y, int available, int a, intptr_t b);

  // Appends the item, gives it the width to the next tab stop, and grows the line.
  void AddItem(DisplayItem* item);
  // Gives the item the width it would take at the line's end (a tab's to its next stop), before
  // the item is placed there or elsewhere.
  void PlaceAtEnd(DisplayItem* item);
  // The same at x of a line.
  static void PlaceAt(DisplayItem* item, int x);
  // Moves the items after `item` to the front of `items` and measures the line again without
  // them (a cut moved back to an earlier place of the line).
  void TakeItemsAfter(DisplayItem* item, NodeList& items);
  // Paints the items at the line whose top is y, then decorations and the change bar.
  void Paint(int x, int y, int available);
  // Each item overlapping the ranges from `range` on paints its selection; answers the first
  // range not finished with, none when the ranges ran out. `list`, when given, is the ordered list
  // without overlaps the ranges belong to (see PaintSpan).
  RangeItem* PaintRanges(int x, int y, int available, RangeItem* range, const RangeList* list = nullptr);
  // The first non-zero answer of the items' MatchesLocate.
  int FindObject(LocateRequest& request, int x, int y, int available);
  // The item under x (the last one beyond the line's end), x from the area's left edge and y
  // from the line's top, with the point relative to the item's top left; with descend the
  // innermost item there. None for a line without items.
  DisplayItem* ItemAtX(int x, int y, int available, int* px, int* py, bool descend);

  int32_t StartPos() const;
  int32_t EndPos() const;
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int Width() const { return width_; }
  int Height() const { return ascent_ + descent_; }
  bool IsBlockStart() const;
  void AddToAscent(int amount) { ascent_ += amount; }
  void AddToDescent(int amount) { descent_ += amount; }
  DisplayItem* FirstItem() const { return static_cast<DisplayItem*>(items_.First()); }
  DisplayItem* LastItem() const { return static_cast<DisplayItem*>(items_.Last()); }
  LineBox* Next() const { return static_cast<LineBox*>(ListNode::Next()); }
  LineBox* Prev() const { return static_cast<LineBox*>(ListNode::Prev()); }
  // Moves the items to the end of `items`, leaving the line empty (a re-break).
  void TakeItems(NodeList& items) { items.AppendAll(items_); }
  // Where the line starts in an area of `available` from x.
  int PlacedX(int x, int available);

 protected:
  // Drawn before the items, the line's left edge at x and its top at y.
  virtual void PaintLead(int x, int y) { (void)x, (void)y; }

 private:
  void Grow(DisplayItem* item);

  NodeList items_;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
  int32_t width_ = 0;
};

// A line that carries on a run cut at the end of the line before (paper only): it stands
// `indent` further in than its block, and a small hooked arrow drawn in that room tells the
// reader the text goes on from the line above.
class ContinuationLineBox : public LineBox {
 public:
  ContinuationLineBox(DisplayItem* item, int available, int indent) : LineBox(item, available), indent_(indent) {}
  int LeftIndent() override { return LineBox::LeftIndent() + indent_; }
  int Alignment() override { return 0; }

 protected:
  void PaintLead(int x, int y) override;

 private:
  int indent_;
};

// A line aligned by its owner (0 left, 16 centre, 32 right) rather than by its first item.
class AlignedLineBox : public LineBox {
 public:
  AlignedLineBox(DisplayItem* item, int available, int alignment)
      : LineBox(item, available), alignment_(static_cast<uint8_t>(alignment)) {}
  int Alignment() override { return alignment_; }

 private:
  uint8_t alignment_;
};

}  // namespace vm
