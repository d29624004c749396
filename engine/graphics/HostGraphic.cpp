// Host-drawn pictures through a notation handler.
#include "graphics/HostGraphic.h"

#include <algorithm>

#include "graphics/DeviceDc.h"
#include "graphics/HostCallScope.h"
#include "graphics/NotationHandler.h"
#include "layout/OutputDevice.h"
#include "view/ViewWnd.h"

namespace vm {

// Turns the engine's operations on a picture into calls of a notation handler's procedures.
// HostGraphic gets a placement object from the host through Place and wraps it in a
// PlacedHostGraphic, which then passes that object, alone or inside a device record, with its
// later calls. The host may re-enter the engine from a procedure and delete what is being worked
// on, so placement operations run under a HostCallScope on the shared life_, and sizes are stored
// only if the placement survived the call.
VmWord DeviceWindow(OutputDevice& device) {
  auto* window = dynamic_cast<ViewWnd*>(&device);
  return window ? static_cast<VmWord>(window->Window()) : 0;
}

HostGraphic::HostGraphic(NotationHandler& handler, VmWord object, const VmHostSize& size)
    : CachedGraphic(size.width, size.height), handler_(handler), object_(object) {
  // Pairs with the ReleaseUse in the destructor; handler_ is a plain reference, so this use is
  // what keeps it valid.
  handler_.AddUse();
  SetDescent(size.descent);
}

HostGraphic::~HostGraphic() {
  // The destroy call has to come first: giving back the use may delete the handler.
  handler_.Call(VM_NH_DESTROY, object_);
  handler_.ReleaseUse();
}

PlacedImage* HostGraphic::Place(int word, OutputDevice& device, VmWord deviceWord, bool converted) {
  if (!handler_.Has(word)) return nullptr;
  // The record goes in filled with the natural sizes, so a host that leaves it alone gets those.
  VmHostSize size{NaturalWidth(), PlacedImage::kScreenMinWidth, NaturalHeight(), Descent()};
  if (converted)
    size = {device.ScreenToX(size.width), device.ScreenToX(size.minWidth), device.ScreenToY(size.height),
            device.ScreenToY(size.descent)};
  // The host may re-enter: the graphic and its handler stay for the call.
  AddUse();
  // Declared here so that it outlives the ReleaseUse below: if that deletes the graphic, its
  // destructor still calls the handler.
  HandlerUse handler(handler_);
  const VmWord placement = handler->Call(word, object_, deviceWord, &size);
  PlacedImage* placed = nullptr;
  if (placement) {
    // The host can write anything into the record: a width of 0 becomes 1, and a descent of 80
    // under a height of 64 becomes 64.
    ClampHostSize(size);
    placed = new PlacedHostGraphic(*this, device, placement, size);
  }
  // Taking back the use may delete an orphaned graphic that got no placement.
  ReleaseUse();
  // Only a local is read here, since the graphic itself may be gone.
  return placed;
}

PlacedImage* HostGraphic::CreatePlacementInText(OutputDevice& device, const CharFormat* format) {
  (void)format;
  return Place(VM_NH_PLACE_IN_TEXT, device, DeviceWindow(device), false);
}

PlacedImage* HostGraphic::CreatePlacement(OutputDevice& device) {
  return Place(VM_NH_PLACE, device, DeviceWindow(device), false);
}

PlacedImage* HostGraphic::CreatePrintPlacement(OutputDevice& device) {
  // For print the host gets a device context in place of a window handle, and sizes already in
  // printer units.
  return Place(VM_NH_PLACE_FOR_PRINT, device, static_cast<VmWord>(DeviceDc(device)), true);
}

PlacedHostGraphic::PlacedHostGraphic(HostGraphic& graphic, OutputDevice& device, VmWord placementObject,
                                     const VmHostSize& size)
    : PlacedImage(graphic, device),
      placementObject_(placementObject),
      naturalWidth_(size.width),
      naturalHeight_(size.height) {
  SetSizes(size.width, size.height, size.descent, size.minWidth);
  // HandlerUse cannot be copied, so the callback shares one; it captures no `this` and can
  // therefore run after the placement is gone.
  auto handler = std::make_shared<HandlerUse>(graphic.Handler());
  life_ = std::make_shared<HostPlacementLife>(
      [handler, placementObject] { (*handler)->Call(VM_NH_UNPLACE, placementObject); });
}

PlacedHostGraphic::~PlacedHostGraphic() {
  // The graphic no longer lists the placement when the host hears it go.
  Picture().RemovePlacement(this);
  life_->End();
}

void PlacedHostGraphic::Draw(int x, int y, bool highlighted) { DrawWithinScope(*this, life_, x, y, highlighted); }

// The cast holds because the constructor accepts only a HostGraphic.
HostGraphic& PlacedHostGraphic::Host() const { return static_cast<HostGraphic&>(Picture()); }

// A handle that the caller does not ask for is passed as 0: painting asks for both, PlaceAt for
// the window alone, PrintAt for the DC alone.
VmHostDevice PlacedHostGraphic::DeviceRecord(OutputDevice& device, bool window, bool dc) const {
  return {placementObject_, window ? DeviceWindow(device) : 0, device.Width(), device.Height(),
          dc ? static_cast<VmWord>(DeviceDc(device)) : 0};
}

// The height is clamped first because it bounds the descent: a descent of 12 with an answered
// height of 10 becomes 10. The minimum width stays as it was.
void PlacedHostGraphic::TakeSize(int32_t width, int32_t height) {
  const int32_t h = ClampHostLength(height);
  SetSizes(ClampHostLength(width), h, std::min(Descent(), h), MinWidth());
}

// The host decides the resulting size: it gets the requested width with the current size and
// answers in the same record. Without the procedure the size does not change.
void PlacedHostGraphic::SetWidth(int width) {
  NotationHandler& handler = Host().Handler();
  if (!handler.Has(VM_NH_SET_WIDTH)) return;
  VmHostWidth record{width, Width(), Height()};
  HostCallScope scope(life_, Picture());
  handler.Call(VM_NH_SET_WIDTH, placementObject_, &record);
  // `this` may have been deleted during the call, so the scope is asked before any member is
  // touched.
  if (scope.PlacementAlive()) TakeSize(record.width, record.height);
}

void PlacedHostGraphic::SetHeight(int height) {
  NotationHandler& handler = Host().Handler();
  if (!handler.Has(VM_NH_SET_HEIGHT)) return;
  VmHostHeight record{height, Width(), Height()};
  HostCallScope scope(life_, Picture());
  handler.Call(VM_NH_SET_HEIGHT, placementObject_, &record);
  if (scope.PlacementAlive()) TakeSize(record.width, record.height);
}

void PlacedHostGraphic::ResetSize() {
  if (Width() == naturalWidth_ && Height() == naturalHeight_) return;
  NotationHandler& handler = Host().Handler();
  if (!handler.Has(VM_NH_RESET_SIZE)) {
    // With no reset procedure only the width is requested, and the height becomes what the handler
    // answers for it.
    SetWidth(naturalWidth_);
    return;
  }
  VmHostReset record{naturalWidth_, naturalHeight_, Width(), Height()};
  HostCallScope scope(life_, Picture());
  handler.Call(VM_NH_RESET_SIZE, placementObject_, &record);
  if (scope.PlacementAlive()) TakeSize(record.width, record.height);
}

void PlacedHostGraphic::Paint(OutputDevice& device, int x, int y, bool highlighted) {
  // Touching an edge counts as outside: a 50 wide picture at x = -50 is skipped, at x = -49 its
  // last column still gets painted.
  if (x + Width() <= 0 || y + Height() <= 0 || x >= device.Width() || y >= device.Height()) return;
  VmHostDevice record = DeviceRecord(device, true, true);
  VmHostRect rect = Rect(x, y);
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_PAINT, &record, &rect, highlighted ? 1 : 0);
}

// Unlike Paint this has no test against the device, so the host also hears of positions outside
// it.
void PlacedHostGraphic::PlaceAt(OutputDevice& device, int x, int y) {
  VmHostDevice record = DeviceRecord(device, true, false);
  VmHostRect rect = Rect(x, y);
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_PLACED_AT, &record, &rect);
}

void PlacedHostGraphic::PaintScaled(OutputDevice& device, int x, int y, int width, int height) {
  VmHostDevice record = DeviceRecord(device, true, true);
  // The rectangle has the caller's size; the placement's own size is neither used nor changed.
  VmHostRect rect{x, y, width, height};
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_PAINT_SCALED, &record, &rect);
}

void PlacedHostGraphic::PrintAt(OutputDevice& device, int x, int y) {
  VmHostDevice record = DeviceRecord(device, false, true);
  VmHostRect rect = Rect(x, y);
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_PRINT, &record, &rect);
}

void PlacedHostGraphic::OnHide() {
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_HIDDEN, placementObject_);
}

void PlacedHostGraphic::PaletteChanged(gdi::HPALETTE palette) {
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_PALETTE_CHANGED, placementObject_, palette);
}

// A handler without this procedure answers 0, which means no palette; DeviceBitmap works the same
// way.
gdi::HPALETTE PlacedHostGraphic::Palette() {
  HostCallScope scope(life_, Picture());
  return static_cast<gdi::HPALETTE>(Host().Handler().Call(VM_NH_PALETTE, placementObject_));
}

gdi::HBITMAP PlacedHostGraphic::DeviceBitmap(gdi::HDC dc, gdi::HPALETTE palette) {
  HostCallScope scope(life_, Picture());
  return static_cast<gdi::HBITMAP>(Host().Handler().Call(VM_NH_DEVICE_BITMAP, placementObject_, dc, palette));
}

void PlacedHostGraphic::ReleaseDeviceBitmap(gdi::HBITMAP bitmap) {
  HostCallScope scope(life_, Picture());
  Host().Handler().Call(VM_NH_RELEASE_BITMAP, placementObject_, bitmap);
}

}  // namespace vm
