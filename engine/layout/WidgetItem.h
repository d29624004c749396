// A widget in a line: its graphic through the view's renderer, or a "Widget: name" frame with a
// shadow when there is none.
#pragma once

#include <cstdint>
#include <string>

#include "layout/DisplayItem.h"

namespace vm {

class FontEntry;
class PlacedGraphic;
class WidgetBox;

class WidgetItem : public DisplayItem {
 public:
  // The renderer of the box's graphic from the current view; the extent is set here.
  explicit WidgetItem(WidgetBox* box);
  ~WidgetItem() override;

  PlacedGraphic* Renderer() const { return renderer_; }
  // The frame's text (at most 255 characters).
  const std::string& Label() const { return label_; }

  int Ascent() override { return ascent_; }
  int Descent() override { return descent_; }
  int Width() override { return width_; }
  void Paint(int x, int y) override;
  int MinWidth() override;
  void FitWidth(int width) override;
  void SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) override;

 private:
  void TakeRendererExtent();

  PlacedGraphic* renderer_ = nullptr;
  FontEntry* font_ = nullptr;
  std::string label_;
  int16_t width_ = 0;
  int16_t ascent_ = 0;
  int16_t descent_ = 0;
};

}  // namespace vm
