// The graphic view: zoom steps and limits, scrolling, painting, the mouse and the drawn
// rectangle, the highlight.
#include "view/GraphicView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "layout/GraphicRegion.h"
#include "layout/PlacedGraphic.h"
#include "layout/WebAnchor.h"
#include "view/DrawLevel.h"
#include "wnd/Messages.h"

namespace vm {

namespace {

// Multiplies in 64 bits before dividing, cuts toward zero and answers 0 for a zero denominator.
int32_t Scale(int64_t value, int64_t num, int64_t den) {
  return den == 0 ? 0 : static_cast<int32_t>(value * num / den);
}

// The highest set bit among bits 1 to 15 (bit 0 is the value 1), or 0 when none is.
int HighBit(int32_t zoom) {
  // The natural zoom 256 gives 8. A zoom of 1 gives 0, which the step functions take as having no
  // step.
  for (int bit = 15; bit >= 1; --bit)
    if (zoom & (1 << bit)) return bit;
  return 0;
}

// Limits the zoom so the natural extent scaled by it stays within the picture's limits.
int32_t LimitZoom(int32_t zoom, int32_t natural) {
  // Without an extent, as when no graphic is placed, there is nothing to limit against, and the
  // divisions below need a positive value.
  if (natural <= 0) return zoom;
  // Widened to 64 bits because zoom times extent can exceed 32 bits before the division.
  const int64_t scaled = int64_t{zoom} * natural / GraphicView::kNaturalZoom;
  // Rounded up, so the picture keeps its 8 pixels.
  if (scaled < GraphicView::kMinExtent) return std::max<int32_t>(1, (2048 + natural - 1) / natural);
  // 0x400000 is kMaxExtent times kNaturalZoom. Rounding down keeps the result within the limit: an
  // extent of 1000 gives a zoom of 4194, which scales to 16382 pixels.
  if (scaled > GraphicView::kMaxExtent) return 0x400000 / natural;
  return zoom;
}

}  // namespace

// The placement is taken over as it is, while the entity is shared through its count. Without a
// placement the extents stay 0, and nothing is drawn until SetGraphic brings one.
GraphicView::GraphicView(ViewSurface* surface, PlacedGraphic* placement, ExtId* entity)
    : View(surface), entity_(CountedRef<ExtId>::Share(entity)), placement_(placement) {
  if (placement_) {
    naturalWidth_ = placement_->Width();
    naturalHeight_ = placement_->Height();
  }
  scaledWidth_ = naturalWidth_;
  scaledHeight_ = naturalHeight_;
  // A window's device has its client area's extent from the start.
  if (OutputDevice* device = Device()) {
    winWidth_ = device->Width();
    winHeight_ = device->Height();
  }
}

GraphicView::~GraphicView() {
  // Works on a copy, because SetGraphicView(nullptr) calls back into DetachOverview, which erases
  // from overviews_ during the loop.
  const std::vector<GraphicOverview*> overviews = overviews_;
  for (GraphicOverview* overview : overviews) {
    overview->SetGraphicView(nullptr);
    if (ViewSurface* surface = overview->Surface()) surface->Invalidate();
  }
  // The placement was given a plain pointer to the highlight, so it must be told to drop it before
  // the hotspot is destroyed.
  if (hilite_ && placement_) placement_->SetFlashHotspot(nullptr);
  hilite_.reset();
  ReleasePlacement();
}

// Stops at the top of the 16-bit range, since wrapping to 0 would lose all uses at once.
void GraphicView::AddRef() {
  if (uses_ < UINT16_MAX) ++uses_;
}

// May delete the view, so a caller that doesn't hold another use must not touch it afterwards.
void GraphicView::Release() {
  if (uses_ > 0 && --uses_ == 0) delete this;
}

// Gives up the window's use. The device is forgotten first, as Release may delete the view; if a
// click still holds a use, its handler goes on with a view whose Device() is null.
void GraphicView::OnDeviceGone() {
  ForgetDevice();
  Release();
}

void GraphicView::ReleasePlacement() {
  if (!placement_) return;
  // Clears the pointer to the highlight before letting go, as the hotspot belongs to the view and
  // not to the placement.
  placement_->SetFlashHotspot(nullptr);
  std::exchange(placement_, nullptr)->Release();
}

void GraphicView::Repaint() {
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

void GraphicView::Invalidate() { Repaint(); }

// Works on the highest bit and the one below it. If the lower one is clear it is set, 256 to 384
// (3/2); if set, it is cleared and the value doubled, 384 to 512 (4/3).
int32_t GraphicView::StepIn(int32_t zoom) {
  const int p = HighBit(zoom);
  if (p == 0) return zoom;
  const int32_t b = 1 << (p - 1);
  return (zoom & b) == 0 ? (zoom | b) : (zoom & ~b) * 2;
}

// The reverse of StepIn: 512 has the lower bit clear, so (512 | 256) >> 1 gives 384; 384 has it
// set, and clearing it gives 256.
int32_t GraphicView::StepOut(int32_t zoom) {
  const int p = HighBit(zoom);
  if (p == 0) return zoom;
  const int32_t b = 1 << (p - 1);
  return (zoom & b) == 0 ? (zoom | b) >> 1 : (zoom & ~b);
}

void GraphicView::Flash() {
  OutputDevice* device = Device();
  if (!device) return;
  DrawLevel level(device);
  // Inverting twice restores the pixels, so the flash needs no repaint.
  device->InvertRect(0, 0, winWidth_, winHeight_);
  device->InvertRect(0, 0, winWidth_, winHeight_);
}

// Refuses where SetZoom would limit. For a natural width of 1000, stepping in from 4096 (16000
// pixels) to 6144 would need 24000 pixels, above kMaxExtent, so the window flashes. A view without
// a picture scales to 0 and is refused too.
bool GraphicView::CanZoom(int32_t zoom) {
  auto within = [zoom](int32_t natural) {
    const int64_t scaled = int64_t{zoom} * natural / kNaturalZoom;
    return scaled >= kMinExtent && scaled <= kMaxExtent;
  };
  if (zoom > 0 && zoom <= kMaxZoom && within(naturalWidth_) && within(naturalHeight_)) return true;
  Flash();
  return false;
}

int32_t GraphicView::SetZoom(int32_t zoom, int x, int y) {
  // Each call limits one extent, and the height's limit comes last. The clamp after them keeps the
  // zoom at 1 or more, which the next call relies on when it divides by zoom_.
  zoom = LimitZoom(zoom, naturalWidth_);
  zoom = LimitZoom(zoom, naturalHeight_);
  zoom = std::clamp<int32_t>(zoom, 1, kMaxZoom);
  int anchorX = x, anchorY = y;
  // With this flag the given point moves to the window's centre; otherwise it stays where it is in
  // the window.
  if (flags_ & kKeepsCentre) {
    anchorX = winWidth_ / 2;
    anchorY = winHeight_ / 2;
  }
  // Finds the point in the scaled picture, rescales it and subtracts its place in the window.
  // Going from 256 to 384 at x = 100 with scroll 50 gives 150*384/256 - 100 = 125. This needs the
  // old zoom_, so it comes before the assignment below.
  scrollX_ = Scale(int64_t{x} + scrollX_, zoom, zoom_) - anchorX;
  scrollY_ = Scale(int64_t{y} + scrollY_, zoom, zoom_) - anchorY;
  // Always scaled from the natural extent, so rounding doesn't build up over many steps.
  scaledWidth_ = Scale(naturalWidth_, zoom, kNaturalZoom);
  scaledHeight_ = Scale(naturalHeight_, zoom, kNaturalZoom);
  zoom_ = zoom;
  // The clamps use the new scaled extents and bring the scroll bars up to date. Repainting is left
  // to the caller.
  ClampVertical();
  ClampHorizontal();
  return zoom_;
}

void GraphicView::ClampVertical() {
  // The outer max makes 0 win when the picture is lower than the window, so such a picture sits at
  // the top.
  scrollY_ = std::max(0, std::min(scrollY_, scaledHeight_ - winHeight_));
  ViewSurface* surface = Surface();
  if (!surface) return;
  if (winHeight_ < scaledHeight_) {
    // The flag remembers the bar's state, so showing and hiding are asked for only on a change,
    // while range and position are passed on each time.
    if (!(flags_ & kVBarShown)) {
      surface->ShowVScroll();
      flags_ |= kVBarShown;
    }
    surface->SetVScroll(scrollY_, winHeight_, scaledHeight_);
  } else if (flags_ & kVBarShown) {
    surface->HideVScroll();
    flags_ &= ~kVBarShown;
  }
}

void GraphicView::ClampHorizontal() {
  // As in ClampVertical, a picture narrower than the window gets position 0.
  scrollX_ = std::max(0, std::min(scrollX_, scaledWidth_ - winWidth_));
  ViewSurface* surface = Surface();
  if (!surface) return;
  if (winWidth_ < scaledWidth_) {
    if (!(flags_ & kHBarShown)) {
      surface->ShowHScroll();
      flags_ |= kHBarShown;
    }
    surface->SetHScroll(scrollX_, winWidth_, scaledWidth_);
  } else if (flags_ & kHBarShown) {
    surface->HideHScroll();
    flags_ &= ~kHBarShown;
  }
}

int GraphicView::ZoomIn(int x, int y, bool force) {
  if ((flags_ & kPansOnZoom) && !force) {
    // While unforced zooming is turned into panning, a click moves its point to the centre if the
    // view keeps its centre, and otherwise does nothing. Ctrl with the wheel forces its way past
    // this.
    if (!(flags_ & kKeepsCentre)) return 0;
    ScrollTo(scrollX_ + x - winWidth_ / 2, scrollY_ + y - winHeight_ / 2, true);
    return 1;
  }
  const int32_t zoom = StepIn(zoom_);
  // A zoom without bits 1..15 has no step: nothing changes (and repeated steps end).
  if (zoom == zoom_ || !CanZoom(zoom)) return 0;
  SetZoom(zoom, x, y);
  Repaint();
  return 1;
}

int GraphicView::ZoomOut(int x, int y, bool force) {
  // The pan is the same as in ZoomIn: with these flags, either request brings the point to the
  // centre.
  if ((flags_ & kPansOnZoom) && !force) {
    if (!(flags_ & kKeepsCentre)) return 0;
    ScrollTo(scrollX_ + x - winWidth_ / 2, scrollY_ + y - winHeight_ / 2, true);
    return 1;
  }
  const int32_t zoom = StepOut(zoom_);
  // A zoom without bits 1..15 has no step: nothing changes (and repeated steps end).
  if (zoom == zoom_ || !CanZoom(zoom)) return 0;
  SetZoom(zoom, x, y);
  Repaint();
  return 1;
}

void GraphicView::Reset(unsigned flags, int32_t zoom, int32_t x, int32_t y) {
  // Clears the position before zooming, so the old one isn't rescaled. The wanted position is set
  // after the zoom because it is clamped against the new scaled extents.
  scrollX_ = scrollY_ = 0;
  SetZoom(zoom ? zoom : kNaturalZoom, 0, 0);
  ScrollTo(x, y, false);
  SetViewFlags(flags);
  Repaint();
}

// Positions outside the picture are accepted and clamped, so callers can pass plain sums.
void GraphicView::ScrollTo(int32_t x, int32_t y, bool repaint) {
  scrollX_ = x;
  scrollY_ = y;
  ClampVertical();
  ClampHorizontal();
  if (repaint) Repaint();
}

void GraphicView::ScrollToX(int32_t x) {
  scrollX_ = x;
  ClampHorizontal();
  Repaint();
}

void GraphicView::ScrollToY(int32_t y) {
  scrollY_ = y;
  ClampVertical();
  Repaint();
}

void GraphicView::SetWindowSize(int width, int height) {
  winWidth_ = width;
  winHeight_ = height;
  // A larger window lowers the greatest scroll position, so the picture may shift and a bar may
  // go.
  ClampHorizontal();
  ClampVertical();
  Repaint();
}

void GraphicView::SetViewFlags(unsigned flags) {
  const unsigned old = flags_;
  // The two scroll bar bits come from the view and the rest from the caller: 0x13 with a request
  // of 0x21 becomes 0x23. Taking them from the caller would upset the clamps' record of which bars
  // are shown.
  flags_ = (flags_ & (kHBarShown | kVBarShown)) | (flags & ~(kHBarShown | kVBarShown));
  if ((old ^ flags_) & kOutlinesShown) Repaint();
}

void GraphicView::OnSize() {
  if (OutputDevice* device = Device()) SetWindowSize(device->Width(), device->Height());
}

void GraphicView::OnPaint() {
  OutputDevice* device = Device();
  if (!device) return;
  DrawLevel level(device);
  int32_t coveredWidth = 0, coveredHeight = 0;
  if (placement_ && scaledWidth_ > 0 && scaledHeight_ > 0) {
    const bool outlines = (flags_ & kOutlinesShown) != 0;
    placement_->SetOutlinesShown(outlines);
    // The scroll position is the picture point at the window's origin, so the picture is drawn
    // that far up and left.
    placement_->DrawInRect(-scrollX_, -scrollY_, scaledWidth_, scaledHeight_);
    // A draw with outlines inverts the selection itself.
    if (Hotspot* selected = placement_->Selected(); selected && !outlines)
      placement_->XorHotspotOutline(*selected);
    coveredWidth = scaledWidth_;
    coveredHeight = scaledHeight_;
  }
  // Erases only what the picture leaves bare, in strips that don't overlap. In a 300x200 window a
  // 200x100 picture leaves x 200 to 300 at full height, then y 100 to 200 under the picture. Where
  // the picture is smaller than the window the scroll position is 0, so its scaled extent marks
  // the edge.
  if (winWidth_ > coveredWidth) {
    device->EraseRect(coveredWidth, 0, winWidth_, winHeight_);
    if (winHeight_ > coveredHeight) device->EraseRect(0, coveredHeight, coveredWidth, winHeight_);
  } else if (winHeight_ > coveredHeight) {
    device->EraseRect(0, coveredHeight, winWidth_, winHeight_);
  }
  // Each paint passes the current scroll position and size on, so scrolling code needn't tell the
  // overviews itself.
  for (GraphicOverview* overview : overviews_) overview->Refresh();
}

// Force skips only the test for active hotspots; without a placement the answer is still null.
Hotspot* GraphicView::HotspotAt(int x, int y, bool force) {
  if (!placement_ || !(force || (flags_ & kHotspotsActive))) return nullptr;
  return placement_->HotspotAt(x, y);
}

int GraphicView::CursorKind(Hotspot* hotspot) const {
  if (!hotspot) return 0;
  WebAnchor* anchor = hotspot->Anchor();
  if (!anchor) return 4;
  // A note goes before links: an anchor with both gives 5, and 6 needs links and no note.
  return anchor->LinkCount() == 0 || anchor->NoteLength() > 0 ? 5 : 6;
}

// Repaint concerns the removal of an old highlight; giving a first one asks for none here.
// Replacing nothing with nothing isn't reported.
void GraphicView::SetHiliteSpot(std::unique_ptr<Hotspot> hotspot, bool repaint) {
  const bool had = hilite_ != nullptr;
  if (had) {
    // The placement must let go of its pointer before reset destroys the hotspot.
    if (placement_) placement_->SetFlashHotspot(nullptr);
    hilite_.reset();
    if (repaint) Repaint();
  }
  hilite_ = std::move(hotspot);
  if (hilite_ && placement_) placement_->SetFlashHotspot(hilite_.get());
  // Comes last because the host may react to it, and by then the highlight and the placement
  // agree.
  if (had || hilite_) OnHiliteChanged();
}

void GraphicView::ZoomToHotspot(const GraphicRegion& region) {
  auto hotspot = std::make_unique<Hotspot>(region);
  // Has to come before the scroll positions are worked out, since they use the scaled extents. A
  // region zoom of 0 keeps the current one.
  if (region.zoom != 0) SetZoom(region.zoom, 0, 0);
  const int64_t grid = Hotspot::kGrid;
  // Regions are in grid units of the whole picture. A region that comes out at 400 and 200 pixels
  // wide, in a window of 600, gives (200 - 600)/2 + 400 = 200, which puts its centre, 500, at the
  // window's 300.
  scrollX_ = static_cast<int32_t>((region.w * int64_t{scaledWidth_} / grid - winWidth_) / 2 +
                                  region.x * int64_t{scaledWidth_} / grid);
  scrollY_ = static_cast<int32_t>((region.h * int64_t{scaledHeight_} / grid - winHeight_) / 2 +
                                  region.y * int64_t{scaledHeight_} / grid);
  ClampVertical();
  ClampHorizontal();
  SetHiliteSpot(std::move(hotspot), false);
  Repaint();
}

void GraphicView::SetGraphic(PlacedGraphic* placement, ExtId* entity) {
  entity_ = CountedRef<ExtId>::Share(entity);
  // Being handed the placement already shown must not release it, since it stays in use.
  if (placement != placement_) {
    if (hilite_ && placement_) placement_->SetFlashHotspot(nullptr);
    ReleasePlacement();
    placement_ = placement;
  }
  naturalWidth_ = placement_ ? placement_->Width() : 0;
  naturalHeight_ = placement_ ? placement_->Height() : 0;
  // The same zoom keeps the scroll position: about the origin, or about the window's centre
  // (a view that keeps its centre zooms about nothing else).
  if (flags_ & kKeepsCentre)
    SetZoom(zoom_, winWidth_ / 2, winHeight_ / 2);
  else
    SetZoom(zoom_, 0, 0);
  // The highlight outlives the change of graphic, and the new placement has to be told of it.
  if (hilite_ && placement_) placement_->SetFlashHotspot(hilite_.get());
  // Each overview makes a new placement from the view's new one, so this must follow the
  // assignment of placement_. The copy keeps the loop steady if the list changes meanwhile.
  for (GraphicOverview* overview : std::vector<GraphicOverview*>(overviews_)) {
    overview->SetGraphicView(this);
    if (ViewSurface* surface = overview->Surface()) surface->Invalidate();
  }
}

void GraphicView::AttachOverview(GraphicOverview* overview) {
  if (!overview) return;
  // Attaching twice leaves one entry but still renews the overview's placement. An overview that
  // followed another view leaves that view's list in SetGraphicView.
  if (std::find(overviews_.begin(), overviews_.end(), overview) == overviews_.end())
    overviews_.push_back(overview);
  overview->SetGraphicView(this);
}

// Does nothing for an overview that isn't listed, and leaves the overview's own pointer to the
// view alone.
void GraphicView::DetachOverview(GraphicOverview* overview) {
  overviews_.erase(std::remove(overviews_.begin(), overviews_.end(), overview), overviews_.end());
}

// Mouse and keys.

void GraphicView::DrawBand(int x1, int y1, int x2, int y2) {
  // The rectangle is XORed, so a second call with the same corners removes it.
  OutputDevice* device = Device();
  if (!device) return;
  DrawLevel level(device);
  device->DrawFocusRect(x1, y1, x2, y2);
}

void GraphicView::OnLButtonDown(int x, int y, int) {
  // The highlight's change reaches the host, which may close the window.
  AddRef();
  SetHiliteSpot(nullptr, true);
  // If the window went during the call above, its use is gone and the one taken here may be the
  // last; Release then ends the view.
  if (!Device()) {
    Release();
    return;
  }
  pressX_ = curX_ = x;
  pressY_ = curY_ = y;
  // The picture's right edge in the window is its scaled width less the scroll position: 500
  // scaled and scrolled by 100 ends at 400.
  if (x < 0 || y < 0 || x > scaledWidth_ - scrollX_ || y > scaledHeight_ - scrollY_) {
    mouseMode_ = kMouseLeftOutside;
  } else {
    mouseMode_ = kMouseLeftOnPicture;
    rubberBand_ = false;
    if (Hotspot* hotspot = HotspotAt(x, y, false)) {
      DrawLevel level(Device());
      // A hotspot was found, so placement_ isn't null here.
      placement_->SelectHotspot(hotspot);
    }
  }
  Release();
}

void GraphicView::OnMouseMove(int x, int y) {
  ViewSurface* surface = Surface();
  if (!surface) return;
  const int kind = CursorKind(HotspotAt(x, y, false));
  const bool pressed = mouseMode_ == kMouseLeftOnPicture || mouseMode_ == kMouseRight;
  if (!pressed || !(flags_ & kHotspotsActive)) {
    surface->SetHitCursor(x, y, kCursorAsker, kind, 0);
    return;
  }
  surface->SetHitCursor(x, y, kCursorAsker, kind, 1);
  if (rubberBand_) {
    // Erases the band at the last point before drawing it to the new one, so curX_ and curY_ may
    // only change after both.
    DrawBand(pressX_, pressY_, curX_, curY_);
    // Movement of up to 2 pixels each way still counts as a click. Beyond that the pressed hotspot
    // is deselected, so the release highlights the band instead of following it.
    DrawBand(pressX_, pressY_, x, y);
  } else if (std::abs(x - pressX_) > 2 || std::abs(y - pressY_) > 2) {
    if (placement_) {
      DrawLevel level(Device());
      placement_->DeselectHotspot();
    }
    DrawBand(pressX_, pressY_, x, y);
    rubberBand_ = true;
  }
  curX_ = x;
  curY_ = y;
  const bool outside = x < 0 || x > winWidth_ || y < 0 || y > winHeight_;
  // The timer runs only while the drag is outside the window, so OnTick can go on scrolling when
  // the mouse rests there.
  surface->SetTickTimer(outside ? 1 : 0);
}

void GraphicView::OnTick() {
  ViewSurface* surface = Surface();
  if (!surface) return;
  const bool pressed = mouseMode_ == kMouseLeftOnPicture || mouseMode_ == kMouseRight;
  if (!pressed || !(flags_ & kHotspotsActive)) {
    surface->SetTickTimer(0);
    return;
  }
  // The further out the pointer, the faster the scrolling: at 320 in a window 300 wide, each tick
  // asks for 20 pixels.
  int32_t dx = curX_ < 0 ? curX_ : curX_ > winWidth_ ? curX_ - winWidth_ : 0;
  int32_t dy = curY_ < 0 ? curY_ : curY_ > winHeight_ ? curY_ - winHeight_ : 0;
  // Cut down to what the picture can still move: at 390 of at most 400, 20 becomes 10. The press
  // point then shifts by the real distance and stays on the same spot of the picture.
  dx = std::clamp(scrollX_ + dx, 0, std::max(0, scaledWidth_ - winWidth_)) - scrollX_;
  dy = std::clamp(scrollY_ + dy, 0, std::max(0, scaledHeight_ - winHeight_)) - scrollY_;
  ScrollTo(scrollX_ + dx, scrollY_ + dy, false);
  pressX_ -= dx;
  pressY_ -= dy;
  DrawLevel level(Device());
  // Paints at once instead of invalidating. The full paint wipes the old band, so it is drawn only
  // once afterwards.
  OnPaint();
  if (rubberBand_) DrawBand(pressX_, pressY_, curX_, curY_);
}

void GraphicView::HiliteBand() {
  const int left = std::min(pressX_, curX_), right = std::max(pressX_, curX_);
  const int top = std::min(pressY_, curY_), bottom = std::max(pressY_, curY_);
  // Erases the band with the same corners, in the same order, as it was last drawn; the sorted
  // ones are for the region.
  DrawBand(pressX_, pressY_, curX_, curY_);
  rubberBand_ = false;
  if (scaledWidth_ <= 0 || scaledHeight_ <= 0) return;
  const int64_t grid = Hotspot::kGrid;
  GraphicRegion region;
  // Stored in grid units, the region keeps its place at every zoom: 100 in the window plus a
  // scroll of 150, in a picture 1000 wide, is a quarter of the grid.
  region.x = Scale(int64_t{left} + scrollX_, grid, scaledWidth_);
  region.y = Scale(int64_t{top} + scrollY_, grid, scaledHeight_);
  region.w = Scale(right - left, grid, scaledWidth_);
  region.h = Scale(bottom - top, grid, scaledHeight_);
  SetHiliteSpot(std::make_unique<Hotspot>(region), true);
}

void GraphicView::OnLButtonUp(int, int) {
  // Reset before anything is done, so the press is over even if following a hotspot or changing
  // the highlight leads back into the view.
  const int mode = std::exchange(mouseMode_, kMouseIdle);
  if (mode == kMouseLeftOutside) {
    ZoomIn(pressX_, pressY_, false);
    return;
  }
  if (mode != kMouseLeftOnPicture) return;
  if (rubberBand_) {
    HiliteBand();
    return;
  }
  Hotspot* pressed = nullptr;
  if (placement_) {
    DrawLevel level(Device());
    pressed = placement_->DeselectHotspot();
  }
  // A click that hit no hotspot is a zoom request at the press point, not at the point of release.
  if (!pressed) {
    ZoomIn(pressX_, pressY_, false);
    return;
  }
  // Following the hotspot may close the window and so delete the view: it stays until the
  // call is over, and nothing of it is touched afterwards.
  AddRef();
  pressed->Activate(Window());
  Release();
}

// Unlike the left button, this makes no difference between on and off the picture. The extra use
// and the Device() test guard against the host closing the window when the highlight goes.
int GraphicView::OnRButtonDown(int x, int y) {
  AddRef();
  SetHiliteSpot(nullptr, true);
  if (Device()) {
    mouseMode_ = kMouseRight;
    rubberBand_ = false;
    pressX_ = curX_ = x;
    pressY_ = curY_ = y;
    if (Hotspot* hotspot = HotspotAt(x, y, false)) {
      DrawLevel level(Device());
      placement_->SelectHotspot(hotspot);
    }
  }
  Release();
  return 1;
}

int GraphicView::OnRButtonUp(int, int) {
  if (mouseMode_ != kMouseRight) return 1;
  mouseMode_ = kMouseIdle;
  if (rubberBand_) {
    HiliteBand();
    return 1;
  }
  Hotspot* pressed = nullptr;
  if (placement_) {
    DrawLevel level(Device());
    pressed = placement_->DeselectHotspot();
  }
  // A right click highlights the hotspot instead of following it. It passes a clone, because
  // SetHiliteSpot takes ownership and the original stays with the placement.
  if (pressed)
    SetHiliteSpot(pressed->Clone(), true);
  else
    ZoomOut(pressX_, pressY_, false);
  return 1;
}

// Goes through OnScroll, so keys and scroll bars share steps and clamping; the thumb value 0 isn't
// used by these codes.
void GraphicView::OnKey(unsigned virtualKey) {
  switch (virtualKey) {
    case wnd::kVkPrior: OnScroll(false, kScrollPageBack, 0); break;
    case wnd::kVkNext: OnScroll(false, kScrollPageOn, 0); break;
    case wnd::kVkLeft: OnScroll(true, kScrollLineBack, 0); break;
    case wnd::kVkUp: OnScroll(false, kScrollLineBack, 0); break;
    case wnd::kVkRight: OnScroll(true, kScrollLineOn, 0); break;
    case wnd::kVkDown: OnScroll(false, kScrollLineOn, 0); break;
    default: break;
  }
}

void GraphicView::OnScroll(bool horizontal, int code, int thumb) {
  int32_t& position = horizontal ? scrollX_ : scrollY_;
  // Page steps are five quarters of the window.
  const int32_t page = (horizontal ? winWidth_ : winHeight_) * 5 / 4;
  switch (code) {
    case kScrollPageBack: position -= page; break;
    case kScrollLineBack: position -= kLineStep; break;
    case kScrollLineOn: position += kLineStep; break;
    case kScrollPageOn: position += page; break;
    case kScrollThumb:
      // The horizontal thumb is already in pixels, while the vertical one counts 8192nds of the
      // scaled height: 4096 in a picture 1000 high gives 500.
      position = horizontal ? thumb : Scale(thumb, scaledHeight_, 8192);
      break;
    default: return;
  }
  if (horizontal)
    ClampHorizontal();
  else
    ClampVertical();
  Repaint();
}

void GraphicView::OnWheel(int lines, int ctrl, int x, int y) {
  // With ctrl only the sign of lines counts, one forced step a call. Otherwise 3 lines move the
  // view 36 pixels toward the top.
  if (ctrl) {
    if (lines > 0) ZoomIn(x, y, true);
    if (lines < 0) ZoomOut(x, y, true);
    return;
  }
  scrollY_ -= lines * kLineStep;
  ClampVertical();
  Repaint();
}

void GraphicView::OnAutoScroll(int dx, int dy) {
  const int32_t oldX = scrollX_, oldY = scrollY_;
  ScrollTo(scrollX_ + dx, scrollY_ + dy, false);
  // Compares after clamping, so pushing on against an edge doesn't repaint.
  if (scrollX_ != oldX || scrollY_ != oldY) Repaint();
}

}  // namespace vm
