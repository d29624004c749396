// The graphic view, which shows one graphic entity in a window, zooms it in steps of alternately
// 3/2 and 4/3, scrolls it, highlights and activates its hotspots and lets the user draw a
// rectangle that becomes the highlighted region; and the overview that shows the whole picture
// of a graphic view scaled into another window, with a frame marking the part the view shows.
//
// The picture is drawn by its placement on the view's device (PlacedGraphic), which the view
// owns. A view lives while it has uses: its window holds one, and a click holds one more while
// an activated hotspot may lead the host to close the window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/Vellumat.h"
#include "core/CountedRef.h"
#include "layout/Hotspot.h"
#include "sgml/resources/ExtId.h"
#include "view/View.h"

namespace vm {

class GraphicOverview;
class PlacedGraphic;
struct GraphicRegion;

class GraphicView : public View {
 public:
  // Bits of Flags().
  static constexpr unsigned kHBarShown = 0x01;
  static constexpr unsigned kVBarShown = 0x02;
  static constexpr unsigned kKeepsCentre = 0x04;     // zooms about the window's centre
  static constexpr unsigned kPansOnZoom = 0x08;      // an unforced zoom request pans instead
  static constexpr unsigned kHotspotsActive = 0x10;
  static constexpr unsigned kOutlinesShown = 0x20;
  // The zoom is in 1/256; the scaled picture stays 8..0x4000 pixels each way.
  static constexpr int32_t kNaturalZoom = 256;
  static constexpr int32_t kMaxZoom = 0x8000;
  static constexpr int32_t kMinExtent = 8;
  static constexpr int32_t kMaxExtent = 0x4000;
  static constexpr int kLineStep = 12;
  // What SetHitCursor is told in its width argument: the asking view.
  static constexpr int kCursorAsker = 3;
  // Mouse modes.
  static constexpr int kMouseIdle = 0;
  static constexpr int kMouseLeftOnPicture = 1;
  static constexpr int kMouseRight = 2;
  static constexpr int kMouseLeftOutside = -1;

  // Takes the placement (owned) and one use of the entity; sizes from the placement. Reset sets
  // the scroll position and zoom; the creators call it at once.
  GraphicView(ViewSurface* surface, PlacedGraphic* placement, ExtId* entity);
  ~GraphicView() override;

  void AddRef();
  // Deletes the view at its last use.
  void Release();

  // The window handle of the view's device; 0 when it has none.
  virtual VmWord Window() { return 0; }
  // Zooms to the region's zoom, centres its rectangle, highlights it and repaints.
  virtual void ZoomToHotspot(const GraphicRegion& region);
  // Sets the zoom (256 for 0), the scroll position and the view's own flags, and repaints.
  virtual void Reset(unsigned flags, int32_t zoom, int32_t x, int32_t y);
  // Bits 0x01 and 0x02 stay the view's; a change of the outline bit repaints.
  virtual void SetViewFlags(unsigned flags);
  // The overview follows this view until either goes.
  virtual void AttachOverview(GraphicOverview* overview);
  // Repaints the whole window.
  virtual void Invalidate();
  // Shows the placement (of a reloaded graphic) in place of the one shown; the view keeps it.
  virtual void SetGraphic(PlacedGraphic* placement, ExtId* entity);
  // The highlight changed; the host-connected view tells the host.
  virtual void OnHiliteChanged() {}
  // What the host asks of the view by code; the base answers 0.
  virtual VmWord Query(int code, VmWord argument) { (void)code, (void)argument; return 0; }

  void OnSize() override;
  void OnPaint() override;
  bool PaintsWholeDevice() const override { return true; }
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y, int shift) override;
  void OnLButtonUp(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnRButtonUp(int x, int y) override;
  void OnKey(unsigned virtualKey) override;
  void OnScroll(bool horizontal, int code, int thumb) override;
  void OnTick() override;
  void OnWheel(int lines, int ctrl, int x, int y) override;
  void OnAutoScroll(int dx, int dy) override;
  void OnDeviceGone() override;
  int Kind() override { return static_cast<int>(ViewKind::kGraphic); }

  // The view owns the highlight it is given; none removes it.
  void SetHiliteSpot(std::unique_ptr<Hotspot> hotspot, bool repaint);
  // The hotspot under a window point when hotspots are active or the call forces it.
  Hotspot* HotspotAt(int x, int y, bool force);
  // One zoom step about the point: 1 when the view changed.
  int ZoomIn(int x, int y, bool force);
  int ZoomOut(int x, int y, bool force);
  // The zoom, limited to the scaled extents, about the point; answers the zoom set.
  int32_t SetZoom(int32_t zoom, int x, int y);
  void ScrollTo(int32_t x, int32_t y, bool repaint);
  void ScrollToX(int32_t x);
  void ScrollToY(int32_t y);
  void SetWindowSize(int width, int height);
  // Whether the zoom keeps the scaled picture within its limits; flashes the window when not.
  bool CanZoom(int32_t zoom);

  // The zoom one step in and out; unchanged for a zoom without bits 1..15.
  static int32_t StepIn(int32_t zoom);
  static int32_t StepOut(int32_t zoom);

  ExtId* Entity() const { return entity_.Get(); }
  PlacedGraphic* Placement() const { return placement_; }
  const Hotspot* Hilite() const { return hilite_.get(); }
  unsigned Flags() const { return flags_; }
  int32_t Zoom() const { return zoom_; }
  int32_t ScrollX() const { return scrollX_; }
  int32_t ScrollY() const { return scrollY_; }
  int32_t ScaledWidth() const { return scaledWidth_; }
  int32_t ScaledHeight() const { return scaledHeight_; }
  int32_t NaturalWidth() const { return naturalWidth_; }
  int32_t NaturalHeight() const { return naturalHeight_; }
  int32_t WinWidth() const { return winWidth_; }
  int32_t WinHeight() const { return winHeight_; }
  int MouseMode() const { return mouseMode_; }
  bool RubberBand() const { return rubberBand_; }
  const std::vector<GraphicOverview*>& Overviews() const { return overviews_; }
  // An overview going away leaves the list.
  void DetachOverview(GraphicOverview* overview);

 protected:
  void Repaint();

 private:
  void ClampVertical();
  void ClampHorizontal();
  void Flash();
  void DrawBand(int x1, int y1, int x2, int y2);
  // The rectangle from the press point to the current point becomes the highlight.
  void HiliteBand();
  void ReleasePlacement();
  int CursorKind(Hotspot* hotspot) const;
  int Centre(int x, int y, int32_t* newX, int32_t* newY) const;

  uint16_t uses_ = 1;
  std::vector<GraphicOverview*> overviews_;
  CountedRef<ExtId> entity_;
  PlacedGraphic* placement_;
  std::unique_ptr<Hotspot> hilite_;
  unsigned flags_ = 0;
  // 32 bits: zooming in from 0x6000 reaches 0x8000, beyond a signed 16-bit value.
  int32_t zoom_ = kNaturalZoom;
  int32_t winWidth_ = 0;
  int32_t winHeight_ = 0;
  int32_t naturalWidth_ = 0;
  int32_t naturalHeight_ = 0;
  int32_t scaledWidth_ = 0;
  int32_t scaledHeight_ = 0;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int mouseMode_ = kMouseIdle;
  bool rubberBand_ = false;
  int pressX_ = 0, pressY_ = 0, curX_ = 0, curY_ = 0;
};

class GraphicOverview : public View {
 public:
  explicit GraphicOverview(ViewSurface* surface);
  ~GraphicOverview() override;

  void OnPaint() override;
  bool PaintsWholeDevice() const override { return true; }
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y, int shift) override;
  void OnLButtonUp(int x, int y) override;
  int Kind() override { return static_cast<int>(ViewKind::kOverview); }
  // Follows the view (none: shows nothing) with a placement of its graphic of its own.
  virtual void SetGraphicView(GraphicView* view);

  // The graphic view's paint moved or resized the part it shows: the frame follows.
  void Refresh();

  GraphicView* Followed() const { return view_; }
  PlacedGraphic* Placement() const { return placement_; }
  int32_t PicWidth() const { return picWidth_; }
  int32_t PicHeight() const { return picHeight_; }
  int32_t ScaleNum() const { return scaleNum_; }
  int32_t ScaleDen() const { return scaleDen_; }
  struct Frame {
    int32_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    bool operator==(const Frame&) const = default;
  };
  const Frame& FrameRect() const { return frame_; }
  bool Dragging() const { return dragging_; }

 protected:
  // A placement of the view's graphic on this overview's device, or none.
  virtual PlacedGraphic* PlaceHere(PlacedGraphic& shown);

 private:
  void Fit();
  void ComputeFrame();
  void DrawFrame();
  // Moves the frame's corner to (x1, y1) within the picture.
  void MoveFrame(int32_t x1, int32_t y1);
  void ReleasePlacement();

  GraphicView* view_ = nullptr;
  PlacedGraphic* placement_ = nullptr;
  int32_t picWidth_ = 0;
  int32_t picHeight_ = 0;
  int32_t scaleNum_ = 1;
  int32_t scaleDen_ = 1;
  Frame frame_;
  bool dragging_ = false;
  int32_t grabX_ = 0;
  int32_t grabY_ = 0;
};

}  // namespace vm
