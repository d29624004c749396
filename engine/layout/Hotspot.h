// A clickable region of a graphic: a rectangle on the picture's 2048-unit grid, the zoom a
// graphic view jumps to, and an outline of points on a second 2048-unit grid inside the
// rectangle (the square unless a shape gives other points). Hotspot elements of documents and
// graphic anchors of webs make the graphics' own hotspots; a view that highlights a region owns
// that one, and the placements showing its outline only refer to it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "api/Vellumat.h"
#include "layout/GraphicRegion.h"

namespace vm {

class ElemNode;
class SgmlDoc;
class WebAnchor;

struct HotspotPoint {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const HotspotPoint&) const = default;
};

class Hotspot {
 public:
  static constexpr int kGrid = 2048;
  static constexpr size_t kMaxPoints = 100;

  // The square outline, zoom as the region says, no line colour.
  explicit Hotspot(const GraphicRegion& rect) : rect_(rect) {}
  virtual ~Hotspot() = default;
  Hotspot(const Hotspot&) = delete;
  Hotspot& operator=(const Hotspot&) = delete;

  // The two shared outlines: the square's 4 corners and a circle of 32 points starting at
  // (1024, 2048).
  static std::span<const HotspotPoint> Square();
  static std::span<const HotspotPoint> Circle();

  const GraphicRegion& Rect() const { return rect_; }
  std::span<const HotspotPoint> Points() const { return owned_.empty() ? shared_ : std::span<const HotspotPoint>(owned_); }
  bool HasLineColor() const { return hasLine_; }
  // 0x00BBGGRR.
  uint32_t LineColor() const { return lineColor_; }

  // Whether a point of the picture grid lies inside: in the rectangle (left and top edges
  // included) and inside the outline by the even-odd rule.
  bool Contains(int gridX, int gridY) const;

  // Clicked in a graphic view shown in the host window (0: a window of no host). The base does
  // nothing. The host's answer may close the window and so end the picture that holds this
  // hotspot: nothing of the hotspot may be touched once the host was asked.
  virtual void Activate(VmWord window) { (void)window; }
  // Reads the geometry again from its source. The base has none.
  virtual void Refresh() {}
  // The web anchor, document and element behind the hotspot; none for the base.
  virtual WebAnchor* Anchor() const { return nullptr; }
  virtual SgmlDoc* Document() const { return nullptr; }
  virtual ElemNode* Element() const { return nullptr; }
  // A new hotspot of the same source; the base copies its geometry and colour.
  virtual std::unique_ptr<Hotspot> Clone() const;

 protected:
  void SetRect(const GraphicRegion& rect) { rect_ = rect; }
  void UseSharedPoints(std::span<const HotspotPoint> points) {
    owned_.clear();
    shared_ = points;
  }
  void UseOwnPoints(std::vector<HotspotPoint> points) { owned_ = std::move(points); }
  void SetLineColor(uint32_t color) {
    lineColor_ = color;
    hasLine_ = true;
  }
  void ClearLineColor() { hasLine_ = false; }

 private:
  GraphicRegion rect_;
  std::span<const HotspotPoint> shared_ = Square();
  std::vector<HotspotPoint> owned_;
  uint32_t lineColor_ = 0;
  bool hasLine_ = false;
};

}  // namespace vm
