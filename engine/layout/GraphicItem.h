// The icon graphic of an element shown collapsed (a GraphicBox), drawn through the view's
// renderer; activating it is the box's.
#pragma once

#include "layout/DisplayItem.h"

namespace vm {

class PlacedGraphic;

class GraphicItem : public DisplayItem {
 public:
  // Takes the renderer; it goes back to the current view when the item goes.
  GraphicItem(LayoutBox* box, PlacedGraphic* renderer);
  ~GraphicItem() override;

  PlacedGraphic* Renderer() const { return renderer_; }

  int Ascent() override;
  int Descent() override;
  int Width() override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override;
  void RedrawDragFeedback(MouseTrack& track) override;
  void HideDragFeedback(MouseTrack& track) override;

 private:
  void Feedback(MouseTrack& track, bool pressed);

  PlacedGraphic* renderer_;
};

// Inverts the line's part under an item of the text [start, start + length) when the painted
// range overlaps it (nothing for length 0).
void InvertSelectedSpan(PaintSpan* span, int32_t start, int32_t length, int width);

}  // namespace vm
