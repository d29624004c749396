// The overview of a graphic view: the whole picture fitted into the window and the frame of the
// part the view shows, which the user drags; the view scrolls when the frame is released.
#include <algorithm>
#include <utility>

#include "layout/Graphic.h"
#include "layout/PlacedGraphic.h"
#include "view/GraphicView.h"
#include "view/HostWnd.h"

namespace vm {

namespace {

// What SetHitCursor is told in its width argument: the asking view.
constexpr int kOverviewAsker = 5;

// The product is formed in 64 bits before dividing, so large extents don't overflow. The quotient
// is cut toward zero, and a zero denominator gives 0.
int32_t Scale(int64_t value, int64_t num, int64_t den) {
  return den == 0 ? 0 : static_cast<int32_t>(value * num / den);
}

// Pairs BeginDraw with EndDraw on every way out of a scope, and does nothing for a null device.
// Copying is deleted because a copy would end the same drawing twice.
class DrawLevel {
 public:
  explicit DrawLevel(OutputDevice* device) : device_(device) {
    if (device_) device_->BeginDraw();
  }
  ~DrawLevel() {
    if (device_) device_->EndDraw();
  }
  DrawLevel(const DrawLevel&) = delete;
  DrawLevel& operator=(const DrawLevel&) = delete;

 private:
  OutputDevice* device_;
};

}  // namespace

GraphicOverview::GraphicOverview(ViewSurface* surface) : View(surface) {}

// Leaving the view's list matters as much as the release: the view calls its listed overviews when
// it paints and when it is destroyed.
GraphicOverview::~GraphicOverview() {
  ReleasePlacement();
  if (view_) view_->DetachOverview(this);
}

void GraphicOverview::ReleasePlacement() {
  if (placement_) std::exchange(placement_, nullptr)->Release();
}

// Placing needs a HostWnd; on another kind of surface, or without a source graphic, the overview
// goes without a placement and OnPaint draws no picture.
PlacedGraphic* GraphicOverview::PlaceHere(PlacedGraphic& shown) {
  Graphic* graphic = shown.Source();
  auto* window = dynamic_cast<HostWnd*>(Surface());
  return graphic && window ? graphic->PlaceOnDevice(window) : nullptr;
}

// Calling this again with the view already followed is how a changed graphic gets here: the old
// placement goes, a new one is made and the view's list stays as it is. Entering that list is
// AttachOverview's work, not done here.
void GraphicOverview::SetGraphicView(GraphicView* view) {
  ReleasePlacement();
  if (view_ && view_ != view) view_->DetachOverview(this);
  view_ = view;
  if (view_ && view_->Placement()) placement_ = PlaceHere(*view_->Placement());
  if (!view_) {
    picWidth_ = picHeight_ = 0;
    frame_ = Frame{};
    dragging_ = false;
  }
}

// Cross products compare the proportions without division. For a 200x200 window and an 800x400
// picture, 400*200 < 200*800, so the width fills the window and the height becomes 200*400/800 =
// 100.
void GraphicOverview::Fit() {
  OutputDevice* device = Device();
  if (!view_ || !placement_ || !device) return;
  const int64_t width = device->Width(), height = device->Height();
  const int64_t scaledWidth = view_->ScaledWidth(), scaledHeight = view_->ScaledHeight();
  if (scaledWidth <= 0 || scaledHeight <= 0) {
    picWidth_ = picHeight_ = 0;
    return;
  }
  if (scaledHeight * width < height * scaledWidth) {
    picWidth_ = static_cast<int32_t>(width);
    picHeight_ = Scale(width, scaledHeight, scaledWidth);
  } else {
    picHeight_ = static_cast<int32_t>(height);
    picWidth_ = Scale(height, scaledWidth, scaledHeight);
  }
}

// Takes the smaller of the two ratios, overview to scaled picture, and keeps it for OnLButtonUp to
// undo. With 100/400, a scroll position of 400 and a window width of 300 give x1 = 100 and x2 =
// 700*100/400 = 175.
void GraphicOverview::ComputeFrame() {
  frame_ = Frame{};
  scaleNum_ = scaleDen_ = 1;
  if (!view_) return;
  const int64_t scaledWidth = view_->ScaledWidth(), scaledHeight = view_->ScaledHeight();
  if (scaledHeight * picWidth_ < scaledWidth * picHeight_) {
    scaleNum_ = picWidth_;
    scaleDen_ = static_cast<int32_t>(scaledWidth);
  } else {
    scaleNum_ = picHeight_;
    scaleDen_ = static_cast<int32_t>(scaledHeight);
  }
  // An overview of no extent, or a picture of none, has no frame.
  if (scaleNum_ <= 0 || scaleDen_ <= 0) return;
  frame_.x1 = Scale(view_->ScrollX(), scaleNum_, scaleDen_);
  frame_.y1 = Scale(view_->ScrollY(), scaleNum_, scaleDen_);
  frame_.x2 = Scale(int64_t{view_->ScrollX()} + view_->WinWidth(), scaleNum_, scaleDen_);
  frame_.y2 = Scale(int64_t{view_->ScrollY()} + view_->WinHeight(), scaleNum_, scaleDen_);
}

void GraphicOverview::DrawFrame() {
  OutputDevice* device = Device();
  // A negative x1 is the mark of no frame, as set by a default Frame.
  if (!device || frame_.x1 < 0) return;
  DrawLevel level(device);
  // Outside, on and inside the frame: XORs, so drawing it twice erases it.
  device->DrawFocusRect(frame_.x1 - 1, frame_.y1 - 1, frame_.x2 + 1, frame_.y2 + 1);
  device->DrawFocusRect(frame_.x1, frame_.y1, frame_.x2, frame_.y2);
  device->DrawFocusRect(frame_.x1 + 1, frame_.y1 + 1, frame_.x2 - 1, frame_.y2 - 1);
}

void GraphicOverview::OnPaint() {
  OutputDevice* device = Device();
  if (!device) return;
  DrawLevel level(device);
  // Erasing also wipes the old XORed frame, so one DrawFrame at the end is enough here, unlike in
  // Refresh.
  device->EraseRect(0, 0, device->Width(), device->Height());
  if (view_ && placement_) {
    Fit();
    if (picWidth_ > 0 && picHeight_ > 0) placement_->DrawInRect(0, 0, picWidth_, picHeight_);
  }
  ComputeFrame();
  DrawFrame();
}

void GraphicOverview::Refresh() {
  if (!Device() || !Surface() || !Surface()->IsDrawable()) return;
  // The first call erases the frame at its old place, so it must come before ComputeFrame
  // overwrites frame_.
  DrawFrame();
  ComputeFrame();
  DrawFrame();
}

void GraphicOverview::MoveFrame(int32_t x1, int32_t y1) {
  const int32_t width = frame_.x2 - frame_.x1, height = frame_.y2 - frame_.y1;
  // The outer max wins when the frame is larger than the picture, so the corner then rests at 0.
  // The size is kept.
  x1 = std::max(0, std::min(x1, picWidth_ - width));
  y1 = std::max(0, std::min(y1, picHeight_ - height));
  frame_ = Frame{x1, y1, x1 + width, y1 + height};
}

void GraphicOverview::OnLButtonDown(int x, int y, int) {
  dragging_ = true;
  if (frame_.x1 < 0) return;
  // A press outside the frame first centres it on the point, as far as the picture allows; the
  // grab offset is taken after that, so the drag goes on from the new place.
  if (x < frame_.x1 || x > frame_.x2 || y < frame_.y1 || y > frame_.y2) {
    DrawFrame();
    MoveFrame(x - (frame_.x2 - frame_.x1) / 2, y - (frame_.y2 - frame_.y1) / 2);
    DrawFrame();
  }
  grabX_ = x - frame_.x1;
  grabY_ = y - frame_.y1;
}

void GraphicOverview::OnMouseMove(int x, int y) {
  if (dragging_ && frame_.x1 >= 0) {
    const Frame old = frame_;
    MoveFrame(x - grabX_, y - grabY_);
    if (!(frame_ == old)) {
      const Frame moved = frame_;
      // DrawFrame reads frame_, so the old value is put back just long enough to erase it.
      frame_ = old;
      DrawFrame();
      frame_ = moved;
      DrawFrame();
    }
  }
  if (ViewSurface* surface = Surface()) surface->SetHitCursor(x, y, kOverviewAsker, 0, dragging_ ? 1 : 0);
}

void GraphicOverview::OnLButtonUp(int, int) {
  const bool dragged = std::exchange(dragging_, false);
  if (!dragged || !view_ || frame_.x1 < 0 || scaleNum_ <= 0) return;
  // The inverse of ComputeFrame's scaling: at 100/400 a corner at 100 scrolls to 400. The view
  // clamps the position, and its repaint brings the frame into line through Refresh.
  view_->ScrollTo(Scale(frame_.x1, scaleDen_, scaleNum_), Scale(frame_.y1, scaleDen_, scaleNum_), true);
}

}  // namespace vm
