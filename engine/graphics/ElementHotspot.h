// The hotspot a hotspot element of a document makes on its picture: the rectangle from RX, RY,
// RW and RH (clamped into the picture), ZOOM, the outline colour LINE, and the outline SHAPE
// names: an ellipse, a polygon read from an element's content, else the square.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "layout/Hotspot.h"

namespace vm {

class InStream;

class ElementHotspot : public Hotspot {
 public:
  ElementHotspot(SgmlDoc* document, ElemNode* element);

  // The host is told first (the element as an HTAG); unless it answers that it took the click,
  // the element's links are followed.
  void Activate(VmWord window) override;
  SgmlDoc* Document() const override { return document_; }
  ElemNode* Element() const override { return element_; }
  std::unique_ptr<Hotspot> Clone() const override;

 private:
  void ReadShape();

  SgmlDoc* document_;
  ElemNode* element_;
};

// A ZOOM value in 1/256 units: "N%" gives (N × 256 + 100) / 100 (at most 32767), 0 gives 0, and
// 1, 2, 3, 4 or more give 256, 512, 1024, 2048; no text gives 0.
int ParseZoomAttr(const char* text);

// The points of a polygon written as numbers in text: runs of digits are numbers (each clamped
// to 0..2047, however long), anything else separates them; numbers pair up as x, y (a last x
// alone gets y 0); at most `limit` points.
std::vector<HotspotPoint> ReadPolygonPoints(InStream& text, size_t limit = Hotspot::kMaxPoints);

}  // namespace vm
