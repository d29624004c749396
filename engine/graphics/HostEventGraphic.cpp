// Host-drawn pictures through the host's events.
#include "graphics/HostEventGraphic.h"

#include <algorithm>

#include "graphics/DeviceDc.h"
#include "graphics/GraphicHost.h"
#include "graphics/HostCallScope.h"
#include "graphics/HostGraphic.h"
#include "graphics/NotationHandler.h"
#include "layout/CharFormat.h"
#include "layout/FontCache.h"
#include "layout/GdiFont.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

// Sizes an event answered, each part clamped before they are added: height = ascent + descent.
VmHostSize HostSizeOf(VmWord width, VmWord minWidth, VmWord ascent, VmWord descent) {
  // With each part held to 0..32767 the sum stays at or below 65534 and cannot overflow. An ascent
  // of 40000 with a descent of -5 counts as 32767 + 0, which ClampHostSize then gets as the
  // height.
  auto part = [](VmWord value) { return static_cast<int32_t>(std::clamp<VmWord>(value, 0, 32767)); };
  VmHostSize size{part(width), part(minWidth), part(ascent) + part(descent), part(descent)};
  ClampHostSize(size);
  return size;
}

}  // namespace

VmWord PackHostPosition(int x, int y) {
  // Unsigned arithmetic lets negative positions wrap without overflow. x = 2, y = 3 gives 131075;
  // y = -1 borrows from the upper half and gives 131071, so x comes back as 2 only after the
  // signed low half is subtracted.
  const uint32_t packed = static_cast<uint32_t>(x) * 65536u + static_cast<uint32_t>(y);
  return static_cast<VmWord>(static_cast<int32_t>(packed));
}

VmWord RaiseHostObjectEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
  GraphicHost* host = CurrentGraphicHost();
  // The 0 answered without a host reads as a refusal in CreatePlacementInText, so no placement is
  // made then.
  return host ? host->RaiseHostEvent(object, event, a, b) : 0;
}

HostEventGraphic::HostEventGraphic(VmWord object) : CachedGraphic(kNaturalSize, kNaturalSize), object_(object) {}

HostEventGraphic::~HostEventGraphic() { RaiseHostObjectEvent(0, VM_EV_HOST_OBJECT_DESTROYED, object_, 0); }

PlacedImage* HostEventGraphic::CreatePlacementInText(OutputDevice& device, const CharFormat* format) {
  VmHostPlaceRecord record{};
  if (format) {
    if (FontEntry* font = const_cast<CharFormat*>(format)->Font()) {
      record.fontAscent = font->Ascent();
      record.fontDescent = font->Descent();
      // Only a GdiFont has a handle to pass on; for other fonts, or without a format, the field
      // keeps the zero it was initialised with.
      if (auto* gdiFont = dynamic_cast<GdiFont*>(font)) record.font = static_cast<VmWord>(gdiFont->Font());
    }
  }
  const VmWord window = DeviceWindow(device);
  // Keeps the graphic alive while the host's handler runs, since that may give back the last other
  // use. It is released only after the placement has been built on this graphic, and no member is
  // touched afterwards.
  AddUse();
  const VmWord placement =
      RaiseHostObjectEvent(window, VM_EV_HOST_OBJECT_PLACE, object_, reinterpret_cast<VmWord>(&record));
  PlacedImage* placed = placement ? new PlacedHostEventGraphic(*this, device, window, placement, record) : nullptr;
  ReleaseUse();
  return placed;
}

PlacedHostEventGraphic::PlacedHostEventGraphic(HostEventGraphic& graphic, OutputDevice& device, VmWord window,
                                               VmWord placementObject, const VmHostPlaceRecord& record)
    : PlacedImage(graphic, device), window_(window), placementObject_(placementObject) {
  VmHostSize size = HostSizeOf(record.width, record.minWidth, record.ascent, record.descent);
  SetSizes(size.width, size.height, size.descent, size.minWidth);
  naturalWidth_ = size.width;
  naturalHeight_ = size.height;
  // The farewell captures copies of both values and not this, because it may run after the
  // placement has been deleted.
  life_ = std::make_shared<HostPlacementLife>(
      [window, placementObject] { RaiseHostObjectEvent(window, VM_EV_HOST_OBJECT_UNPLACE, placementObject, 0); });
}

PlacedHostEventGraphic::~PlacedHostEventGraphic() { life_->End(); }

void PlacedHostEventGraphic::Draw(int x, int y, bool highlighted) { DrawWithinScope(*this, life_, x, y, highlighted); }

VmWord PlacedHostEventGraphic::Raise(VmWord event, VmWord a, VmWord b) {
  return RaiseHostObjectEvent(window_, event, a, b);
}

void PlacedHostEventGraphic::SetWidth(int width) {
  // Parts the host leaves alone keep their present size: height 20 with descent 5 goes out as 15
  // and 5 and adds up to 20 again.
  VmHostSizeRecord record{width, Width(), Height() - Descent(), Descent()};
  HostCallScope scope(life_, Picture());
  Raise(VM_EV_HOST_OBJECT_SIZE, placementObject_, reinterpret_cast<VmWord>(&record));
  // The handler may have deleted this placement. The scope owns a share of the life record, so it
  // can still be asked, but members may be used only after this check.
  if (!scope.PlacementAlive()) return;
  const VmHostSize size = HostSizeOf(record.width, MinWidth(), record.ascent, record.descent);
  SetSizes(size.width, size.height, size.descent, size.minWidth);
}

void PlacedHostEventGraphic::ResetSize() {
  // Height is compared too, as the host may have changed it while the width stayed the same. Only
  // the width is requested below; the host settles the height.
  if (Width() == naturalWidth_ && Height() == naturalHeight_) return;
  SetWidth(naturalWidth_);
}

void PlacedHostEventGraphic::Paint(OutputDevice& device, int x, int y, bool highlighted) {
  (void)highlighted;
  VmHostDevice record{placementObject_, window_, device.Width(), device.Height(),
                      static_cast<VmWord>(DeviceDc(device))};
  HostCallScope scope(life_, Picture());
  // The record lives on this stack frame, so its address holds only during the event. No member is
  // used after the call, which is why no check for a deleted placement follows.
  Raise(VM_EV_HOST_OBJECT_PAINT, reinterpret_cast<VmWord>(&record), PackHostPosition(x, y));
}

void PlacedHostEventGraphic::PlaceAt(OutputDevice& device, int x, int y) {
  (void)device;
  HostCallScope scope(life_, Picture());
  Raise(VM_EV_HOST_OBJECT_MOVE, placementObject_, PackHostPosition(x, y));
}

void PlacedHostEventGraphic::OnHide() {
  HostCallScope scope(life_, Picture());
  // Hiding is a move event too, with a special value in place of a packed position.
  Raise(VM_EV_HOST_OBJECT_MOVE, placementObject_, VM_HOST_OBJECT_HIDDEN);
}

}  // namespace vm
