// One formatted piece of a document in a display's box list: it answers measurement and format
// queries, emits the display items a view places in lines, paints, takes part in mouse handling,
// copies its text and receives notifications. Measurements are in device units of the current
// output device.
//
// Boxes live in their display's arena: they are made with `new (arena) Box(...)`, their delete
// does nothing, and clearing the box list runs each destructor before the arena frees the
// memory at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Arena.h"
#include "core/NodeList.h"

namespace vm {

class LayoutView;
class CharFormat;
class ColorEntry;
class ElemNode;
class ExtId;
class FontEntry;
class PaintSpan;
struct MouseTrack;

// The device rectangle an item's track covers.
struct TrackRect {
  int left;
  int top;
  int right;
  int bottom;
};

class LayoutBox : public ListNode {
 public:
  // Takes a use of the format.
  LayoutBox(int32_t position, CharFormat* format);
  // Gives the format back.
  ~LayoutBox() override;

  static void* operator new(size_t size, Arena& arena) { return arena.AllocAligned(size); }
  // The arena frees boxes all at once.
  static void operator delete(void*) {}
  static void operator delete(void*, Arena&) {}

  virtual int32_t TextLength() { return 0; }
  virtual int IsBlockStart() { return 0; }
  virtual int Ascent() { return 0; }
  virtual int Descent() { return 0; }
  virtual int SpaceBefore() { return 0; }
  virtual int Width() { return 0; }
  virtual FontEntry* Font();
  virtual ColorEntry* Color();
  virtual int LeftIndent();
  virtual int FirstIndent();
  virtual int RightIndent();
  virtual int Leading();
  // The downward shift of the baseline in device units: minus the format's offset, so a
  // positive offset raises the text wherever lines add the shift to y.
  virtual int BaselineShift();
  virtual int Justify();
  virtual int LinkSourceHidden();
  virtual int LinkTargetHidden();
  virtual int LineKind();
  virtual int ChangeBar();
  // The box stands at its position without being document text there.
  virtual int IsGenerated() { return 0; }
  // What the box shows or refers to, opaque to layout.
  virtual void* Graphic() { return nullptr; }
  virtual void* RefObject() { return nullptr; }
  virtual LayoutBox* OwnerOf(ElemNode* element) { (void)element; return nullptr; }
  // Whether the box shows the picture of the entity with that identifier.
  virtual bool ShowsPicture(const ExtId& entity) { (void)entity; return false; }
  // Appends the box's items to the list (the base: one plain item).
  virtual void EmitItems(NodeList& items);
  virtual void Paint(int x, int y) { (void)x, (void)y; }
  virtual void PaintSelection(PaintSpan* span) { (void)span; }
  // Characters the box gives to copied text of [from, to), and writing them.
  virtual int32_t TextLengthIn(int32_t from, int32_t to) { (void)from, (void)to; return 0; }
  virtual void CopyText(int32_t from, int32_t to, char* out) { (void)from, (void)to, (void)out; }
  virtual void SetTabWidth(int width) { (void)width; }
  virtual void FitWidth(int width) { (void)width; }
  virtual int CursorShape() { return 0; }
  virtual int CursorShapeAt(int x, int y) { (void)x, (void)y; return 0; }
  // Non-zero when the box takes the press and has filled the track's rectangle.
  virtual int MouseDown(int x, int y, MouseTrack& track) { (void)x, (void)y, (void)track; return 0; }
  virtual void ShowDragFeedback(MouseTrack& track);
  virtual void DragStarted(MouseTrack& track) { (void)track; }
  virtual int DragFeedbackValid(MouseTrack& track) { (void)track; return 1; }
  virtual void RedrawDragFeedback(MouseTrack& track);
  virtual int DragEnded(MouseTrack& track) { (void)track; return 1; }
  virtual void HideDragFeedback(MouseTrack& track);
  // The box was clicked in the view (opaque to layout).
  virtual void Activate(LayoutView* view, MouseTrack& track) { (void)view, (void)track; }
  virtual int Notify(int x, int y, int kind, intptr_t argument) { (void)x, (void)y, (void)kind, (void)argument; return 0; }

  LayoutBox* Next() const { return static_cast<LayoutBox*>(ListNode::Next()); }
  LayoutBox* Prev() const { return static_cast<LayoutBox*>(ListNode::Prev()); }
  int32_t Position() const { return position_; }
  CharFormat* Format() const { return format_; }

 protected:
  // The track's rectangle on the device: relative to the drawing point's top, which the box's
  // ascent and baseline shift place.
  TrackRect TrackArea(const MouseTrack& track);
  void InvertTrack(const MouseTrack& track);
  void SetPosition(int32_t position) { position_ = position; }

 private:
  // The position last: a derived box's first small field fills the tail after it, so the common
  // boxes (text runs, block breaks) take 40 bytes rather than 48.
  CharFormat* format_;
  int32_t position_;
};

// Points to device units on the current output device; unchanged (72 dots per inch) without one.
int PointsToDeviceX(int points);
int PointsToDeviceY(int points);

}  // namespace vm
