// Boxes that show one of the engine's 13 built-in icons, sized from the icon metrics (screen
// pixels, converted to the device's). IconBox marks an element's link ends at its end; FlagIconBox
// marks an element with an extended pointer at its start. Pressing one shows the pressed icon
// while the pointer stays on it.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class LayoutView;
enum BuiltinIcon : int {
  kIconId = 0,
  kIconIdRef = 1,
  kIconBadIdRef = 2,
  kIconNavC = 3,
  kIconNavO = 4,
  kIconNavE = 5,
  kIconAtNavC = 6,
  kIconAtNavO = 7,
  kIconAtNavE = 8,
  kIconNavLw = 9,
  kIconNote = 10,
  kIconLink = 11,
  kIconDefault = 12,
};

// A built-in icon's extent on the current output device: the icon metrics are screen pixels, so
// a printer draws the icon scaled and a box reserves as much. 0 when the bitmaps are not loaded.
int BuiltinIconAscentOnDevice(int icon);
int BuiltinIconDescentOnDevice(int icon);
int BuiltinIconWidthOnDevice(int icon);

class BuiltinIconBox : public LayoutBox {
 public:
  BuiltinIconBox(int32_t position, int icon, CharFormat* format, void* data)
      : LayoutBox(position, format), icon_(icon), data_(data) {}

  int Ascent() override;
  int Descent() override;
  int Width() override;
  void* RefObject() override { return data_; }
  void Paint(int x, int y) override;
  // Inverts the icon's column of the line when the current range overlaps the box's text; a box
  // of no text inverts nothing.
  void PaintSelection(PaintSpan* span) override;
  void ShowDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void RedrawDragFeedback(MouseTrack& track) override;
  void HideDragFeedback(MouseTrack& track) override;

  int Icon() const { return icon_; }

 private:
  // The view's background over the track's rectangle, then the icon with or without its mask.
  void DrawOverBackground(const MouseTrack& track, int masked);

  int32_t icon_;
  void* data_;
};

class IconBox : public BuiltinIconBox {
 public:
  IconBox(ElemNode* element, CharFormat* format);
  int CursorShape() override { return 1; }
  int MouseDown(int x, int y, MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;
};

class FlagIconBox : public BuiltinIconBox {
 public:
  FlagIconBox(ElemNode* element, CharFormat* format);
  int CursorShape() override { return 12; }
  int MouseDown(int x, int y, MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;
};

}  // namespace vm
