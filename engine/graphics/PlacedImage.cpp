// Placements: sizes, the display rectangle and the device's calls.
#include "graphics/PlacedImage.h"

#include <algorithm>

#include "core/CoreContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/DeviceDc.h"
#include "graphics/GraphicHost.h"
#include "layout/Hotspot.h"
#include "layout/OutputDevice.h"
#include "view/ViewSurface.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

// COLORREFs (0x00BBGGRR) of the outlines without a line colour.
constexpr uint32_t kRed = 0x0000FF;
// The complement of kRed, as AnimateOutline derives the second colour from a line colour.
constexpr uint32_t kCyanOfRed = 0xFFFF00;

int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

// The other side of an aspect: natural other x given / natural given; 0 for a zero natural side.
int16_t Follow(int given, int naturalGiven, int naturalOther) {
  if (naturalGiven == 0) return 0;
  // The product is formed in 64 bits before dividing: a natural 200 x 100 given width 50 yields
  // height 25.
  return Clamp16(int64_t{naturalOther} * given / naturalGiven);
}

}  // namespace

PlacedImage::PlacedImage(CachedGraphic& graphic, OutputDevice& device)
    : graphic_(graphic),
      device_(device),
      width_(static_cast<int16_t>(graphic.NaturalWidth())),
      height_(static_cast<int16_t>(graphic.NaturalHeight())),
      descent_(static_cast<int16_t>(graphic.Descent())) {
  graphic_.AddUse();
  graphic_.AddPlacement(this);
}

PlacedImage::~PlacedImage() {
  // The use is given back last, so the graphic is still held while its placement list changes.
  graphic_.RemovePlacement(this);
  graphic_.ReleaseUse();
}

void PlacedImage::Draw(int x, int y, bool highlighted) {
  device_.DrawRenderer(this, x, y, highlighted ? 1 : 0);
  // Recorded after the picture is drawn, because SetDisplayRect may paint hotspot outlines over
  // it. A highlighted draw leaves the old rectangle in force.
  if (!highlighted) SetDisplayRect(x, y, width_, height_);
}

void PlacedImage::Release() {
  if (auto* surface = dynamic_cast<ViewSurface*>(&device_)) surface->DetachRenderer(this);
  // The object is gone after this line, so neither this function nor its caller may touch it
  // again.
  delete this;
}

void PlacedImage::Hide() {
  // Cleared first, so OnHide already finds no display rectangle and HotspotAt answers none.
  ClearDisplayRect();
  OnHide();
}

ExtId* PlacedImage::Entity() { return graphic_.Entity(); }
vm::Graphic* PlacedImage::Source() { return &graphic_; }

bool PlacedImage::Counts(const Hotspot& hotspot) const {
  return !docFilter_ || !hotspot.Document() || hotspot.Document() == docFilter_;
}

Hotspot* PlacedImage::HotspotAt(int x, int y) const {
  // Also guards the two divisions below.
  if (dispW_ == 0 || dispH_ == 0) return nullptr;
  // The point on the picture's grid, 16-bit as the grid is.
  const auto gridX = static_cast<int16_t>((int64_t{x - dispX_} * Hotspot::kGrid) / dispW_);
  // A point a quarter of the way down maps to a quarter of kGrid, whatever size the picture was
  // drawn at.
  const auto gridY = static_cast<int16_t>((int64_t{y - dispY_} * Hotspot::kGrid) / dispH_);
  for (const std::unique_ptr<Hotspot>& hotspot : graphic_.Hotspots())
    if (Counts(*hotspot) && hotspot->Contains(gridX, gridY)) return hotspot.get();
  return nullptr;
}

void PlacedImage::ForgetHotspot(const Hotspot* hotspot) {
  // The pointers are dropped without drawing, so an inverted outline stays on screen until a
  // repaint; DeselectHotspot is the call that takes it back.
  if (selected_ == hotspot) selected_ = nullptr;
  if (flashing_ == hotspot) flashing_ = nullptr;
}

gdi::HBITMAP PlacedImage::AcquireBitmap(gdi::HDC dc, int* width, int* height) {
  gdi::HBITMAP bitmap = DeviceBitmap(dc, 0);
  if (bitmap) {
    // Reports the natural size, not the placed one, and leaves both outputs untouched when there
    // is no bitmap.
    if (width) *width = graphic_.NaturalWidth();
    if (height) *height = graphic_.NaturalHeight();
  }
  return bitmap;
}

void PlacedImage::SetWidth(int width) {
  width_ = Clamp16(width);
  // The descent is not adjusted here; ShrinkToWidth follows up with RescaleDescent for that.
  height_ = Follow(width, graphic_.NaturalWidth(), graphic_.NaturalHeight());
}

void PlacedImage::SetHeight(int height) {
  height_ = Clamp16(height);
  width_ = Follow(height, graphic_.NaturalHeight(), graphic_.NaturalWidth());
}

void PlacedImage::ResetSize() {
  width_ = static_cast<int16_t>(graphic_.NaturalWidth());
  height_ = static_cast<int16_t>(graphic_.NaturalHeight());
  descent_ = static_cast<int16_t>(graphic_.Descent());
}

void PlacedImage::DrawAt(int x, int y) {
  device_.RendererCall(this, x, y);
  SetDisplayRect(x, y, width_, height_);
}

void PlacedImage::DrawInRect(int x, int y, int width, int height) {
  device_.DrawRendererPart(this, x, y, width, height);
  // Stores the stretched rectangle rather than width_ and height_, so hit tests and outlines
  // follow what was drawn.
  SetDisplayRect(x, y, width, height);
}

void PlacedImage::SetDisplayRect(int x, int y, int width, int height) {
  dispX_ = Clamp16(x);
  dispY_ = Clamp16(y);
  dispW_ = Clamp16(width);
  dispH_ = Clamp16(height);
  if (flags_ & kOutlinesShown) DrawHotspotOutlines();
}

void PlacedImage::SetFlashHotspot(Hotspot* hotspot) {
  flashing_ = hotspot;
  // Clearing needs no call to the host: AnimateOutline returns false once flashing_ is null.
  if (!hotspot) return;
  CoreContext* context = CurrentContext();
  if (auto* host = context ? static_cast<GraphicHost*>(context->Host(HostKind::kGraphic)) : nullptr)
    host->StartHotspotTimer();
}

void PlacedImage::SetOutlinesShown(bool shown) {
  // Only the flag changes; outlines appear with the next SetDisplayRect and are not erased here.
  flags_ = static_cast<uint8_t>(shown ? flags_ | kOutlinesShown : flags_ & ~kOutlinesShown);
}

void PlacedImage::DrawHotspotOutlines() {
  const gdi::HDC dc = DeviceDc(device_);
  if (!dc) return;
  const DisplayRect display{dispX_, dispY_, dispW_, dispH_};
  for (const std::unique_ptr<Hotspot>& hotspot : graphic_.Hotspots()) {
    if (!Counts(*hotspot)) continue;
    const std::vector<gdi::POINT> outline = MapOutline(*hotspot, display);
    const gdi::HPEN pen = gdi::CreatePen(gdi::kPsDot, 0, hotspot->HasLineColor() ? hotspot->LineColor() : kRed);
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
    gdi::Polyline(dc, outline.data(), static_cast<int>(outline.size()));
    // The old pen goes back before the deletion, since GDI does not delete an object still
    // selected into a DC.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(pen);
  }
  // Inverted last, on top of the dotted outlines. This expects a freshly painted picture: over an
  // inversion already on screen it would cancel it.
  if (selected_) XorHotspotOutline(*selected_);
}

void PlacedImage::XorHotspotOutline(const Hotspot& hotspot) {
  const gdi::HDC dc = DeviceDc(device_);
  if (!dc) return;
  std::vector<gdi::POINT> outline = MapOutline(hotspot, {dispX_, dispY_, dispW_, dispH_});
  if (outline.size() > 1) outline.pop_back();  // the polygon closes itself
  const gdi::HPEN pen = gdi::CreatePen(gdi::kPsDot, 2, 0);
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  // R2_NOT flips the destination and ignores the pen's colour, so the same call repeated restores
  // the pixels. That holds while the display rectangle stays the same between the two calls. The
  // old mode is restored so later drawing on this DC is not inverted.
  const int mode = gdi::SetROP2(dc, gdi::kR2Not);
  gdi::Polygon(dc, outline.data(), static_cast<int>(outline.size()));
  gdi::SetROP2(dc, mode);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

void PlacedImage::SelectHotspot(Hotspot* hotspot) {
  // Without this test, selecting the same hotspot again would invert twice for nothing. Null is
  // accepted and just removes the current selection.
  if (selected_ == hotspot) return;
  if (selected_) XorHotspotOutline(*selected_);
  selected_ = hotspot;
  if (selected_) XorHotspotOutline(*selected_);
}

Hotspot* PlacedImage::DeselectHotspot() {
  Hotspot* was = selected_;
  if (was) XorHotspotOutline(*was);
  selected_ = nullptr;
  return was;
}

bool PlacedImage::AnimateOutline() {
  if (!flashing_) return false;
  const std::vector<gdi::POINT> outline = MapOutline(*flashing_, {dispX_, dispY_, dispW_, dispH_});
  auto* window = dynamic_cast<ViewWnd*>(&device_);
  if (window) window->BeginDraw();
  const gdi::HDC dc = DeviceDc(device_);
  if (dc) {
    const uint32_t color = flashing_->HasLineColor() ? flashing_->LineColor() : kRed;
    // XOR with 0xFFFFFF complements each channel: 0x00FF00 pairs with 0xFF00FF.
    const uint32_t other = flashing_->HasLineColor() ? color ^ 0xFFFFFF : kCyanOfRed;
    const gdi::HPEN a = gdi::CreatePen(gdi::kPsSolid, 2, color);
    const gdi::HPEN b = gdi::CreatePen(gdi::kPsSolid, 2, other);
    const gdi::HGDIOBJ old = gdi::SelectObject(dc, a);
    // Phase and starting pen are loaded from the placement and stored back after drawing, so the
    // next step continues where this one ended. Without a DC they stay unchanged, though the
    // result is still true.
    DashState state = Dash();
    DashOutline(dc, outline, state, a, b);
    dashPhase_ = state.phase;
    flags_ = static_cast<uint8_t>(state.penA ? flags_ | kPenA : flags_ & ~kPenA);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(a);
    gdi::DeleteObject(b);
  }
  if (window) window->EndDraw();
  return true;
}

void PlacedImage::ShrinkToWidth(int width) {
  width = std::max(width, 16);
  if (width >= width_) return;
  // From width 1000, asking for 20 is 2 percent and becomes 40. The division is sound because
  // width_ is above 16 here, and the 4 percent branch is reached only above 400, so the result is
  // never under 16.
  if (int64_t{width} * 100 / width_ < 4) width = width_ * 4 / 100;
  SetWidth(width);
  RescaleDescent();
}

void PlacedImage::ShrinkToHeight(int height) {
  height = std::max(height, 16);
  if (height >= height_) return;
  if (int64_t{height} * 100 / height_ < 4) height = height_ * 4 / 100;
  SetHeight(height);
  // Must follow SetHeight, as the descent is computed from the new height_.
  RescaleDescent();
}

void PlacedImage::RescaleDescent() {
  const int natural = graphic_.NaturalHeight();
  // Scaled from the graphic's own descent, not the current one, so repeated shrinking does not
  // pile up rounding. Natural height 100 with descent 20, shown at 50, gives 10.
  descent_ = natural ? Clamp16(int64_t{graphic_.Descent()} * height_ / natural) : 0;
}

void PlacedImage::ConvertToDevice(int dpiX, int dpiY, int screenDpiX, int screenDpiY) {
  if (screenDpiX <= 0 || screenDpiY <= 0) return;
  // From 96 to 600 dpi the minimum width 8 becomes 50. Results overwrite their sources, so a
  // second call would scale again, and a later ResetSize returns to unconverted natural sizes. The
  // display rectangle is not converted.
  width_ = Clamp16(int64_t{width_} * dpiX / screenDpiX);
  minWidth_ = Clamp16(int64_t{minWidth_} * dpiX / screenDpiX);
  height_ = Clamp16(int64_t{height_} * dpiY / screenDpiY);
  descent_ = Clamp16(int64_t{descent_} * dpiY / screenDpiY);
}

void PlacedImage::SetSizes(int width, int height, int descent, int minWidth) {
  // Each value is taken as given apart from the 16-bit clamp; neither the aspect nor the minimum
  // width is enforced.
  width_ = Clamp16(width);
  height_ = Clamp16(height);
  descent_ = Clamp16(descent);
  minWidth_ = Clamp16(minWidth);
}

}  // namespace vm
