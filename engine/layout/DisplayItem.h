// What a view places in a line: one item per word, tab or plain box. The base item answers every
// query from the box that emitted it. Items are plain heap objects owned by the line (or work
// list) they are in.
#pragma once

#include <cstdint>

#include "core/NodeList.h"

namespace vm {

class LayoutView;
class ColorEntry;
class ElemNode;
class FontEntry;
class LayoutBox;
class PaintSpan;
struct LocateRequest;
struct MouseTrack;

class DisplayItem : public ListNode {
 public:
  explicit DisplayItem(LayoutBox* box) : box_(box) {}
  // Stops being the item under the mouse.
  ~DisplayItem() override;

  virtual int32_t StartPos();
  virtual int32_t Length();
  virtual int32_t PositionAt(int x, int y) { (void)x, (void)y; return StartPos(); }
  virtual void PointAt(int32_t position, int* x, int* y) {
    (void)position;
    *x = 0;
    *y = 0;
  }
  virtual int IsBlockStart();
  // A line may break after this item.
  virtual int CanBreakAfter() { return 1; }
  virtual void SetBreakAfter() {}
  // The line breaker starts a new line with this item, before it measures the line.
  virtual void SetLineStart() {}
  virtual int Ascent();
  virtual int Descent();
  virtual int SpaceBefore();
  virtual int Width();
  // The part of Width that trailing blanks take: a line may end in them past its edge, so an item
  // fits a line when the rest of it does.
  virtual int TrailingBlankWidth() { return 0; }
  virtual FontEntry* Font();
  virtual ColorEntry* Color();
  virtual int LeftIndent();
  virtual int FirstIndent();
  virtual int RightIndent();
  virtual int Justify();
  virtual int LinkSourceHidden();
  virtual int LinkTargetHidden();
  virtual int LineKind();
  virtual int ChangeBar();
  virtual int Leading();
  virtual int BaselineShift();
  virtual int IsGenerated();
  virtual void PaintSelection(PaintSpan* span);
  virtual void Paint(int x, int y);
  virtual int MinWidth() { return Width(); }
  virtual void SetTabWidth(int width);
  // The line places the item at x (from its indent), where its stops are every `lineStop` units:
  // a tab takes the width to its next stop; any other item keeps its width.
  virtual void PlaceTab(int x, int lineStop);
  virtual void FitWidth(int width);
  // Paper's last resort for text wider than its line: the item keeps its first characters that
  // fit the width and answers the rest as a new item that follows it (the caller places it).
  // Without `force` nothing is cut when not even one character fits; with it one always stays.
  // A blank that lies at or beyond `blankFrom` (from the item's left) is where the cut goes, so a
  // listing wraps between words when one ends near the line's end. None when the item cannot be
  // cut (the base).
  virtual DisplayItem* SplitAtWidth(int width, bool force, int blankFrom) {
    (void)width, (void)force, (void)blankFrom;
    return nullptr;
  }
  // Only a cut after a blank inside `width` at or beyond `blankFrom` (the item's first character
  // may be that blank); none when there is no such blank.
  virtual DisplayItem* SplitAtBlank(int width, int blankFrom) {
    (void)width, (void)blankFrom;
    return nullptr;
  }
  // Takes back the rest that SplitAtWidth cut off, when `next` is that rest (a new break at
  // another width starts from whole words again); the caller then deletes `next`.
  virtual bool JoinCut(DisplayItem* next) { (void)next; return false; }
  // The item would stand after a label that opens its block (a list item's number or bullet),
  // with `room` left on the label's line. An item that can (a table) fits itself to the room and
  // hangs from its first line's baseline, so the label reads on that line; it answers whether it
  // does. Other items keep to the line rules.
  virtual bool JoinLabelLine(int room) {
    (void)room;
    return false;
  }
  // Pagination's split: the item goes to the list whole.
  virtual void SplitToWidth(int spaceLeft, int pageHeight, NodeList& items);
  virtual int CursorShape();
  virtual int CursorShapeAt(int x, int y);
  // When the item matches the request, the request's callback hears where it stands (x and the
  // baseline y given) and its answer is the result; else 0.
  virtual int MatchesLocate(LocateRequest& request, int x, int y);
  virtual int MouseDown(int x, int y, MouseTrack& track);
  virtual void ShowDragFeedback(MouseTrack& track);
  virtual void DragStarted(MouseTrack& track);
  virtual int DragFeedbackValid(MouseTrack& track);
  virtual void RedrawDragFeedback(MouseTrack& track);
  virtual int DragEnded(MouseTrack& track);
  virtual void HideDragFeedback(MouseTrack& track);
  virtual void Activate(LayoutView* view, MouseTrack& track);
  // The item under the point, and the point relative to it.
  virtual DisplayItem* ItemAt(int x, int y, int* outX, int* outY) {
    *outX = x;
    *outY = y;
    return this;
  }
  virtual DisplayItem* FindItemOfBox(LayoutBox* box, int* outX, int* outY);
  virtual void* HotspotAt(int x, int y) { (void)x, (void)y; return nullptr; }
  virtual void* Graphic();
  virtual void* RefObject();
  virtual int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument);

  int32_t EndPos() { return StartPos() + Length(); }
  LayoutBox* Box() const { return box_; }
  DisplayItem* Next() const { return static_cast<DisplayItem*>(ListNode::Next()); }
  DisplayItem* Prev() const { return static_cast<DisplayItem*>(ListNode::Prev()); }

 private:
  LayoutBox* box_;  // not owned
};

// The item the mouse is over, or none; an item clears it when it dies.
DisplayItem* ItemUnderMouse();
void SetItemUnderMouse(DisplayItem* item);

}  // namespace vm
