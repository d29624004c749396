// Pictures the host draws through its event procedure (no handler serves the format and no
// built-in reader reads it): events 32 to 37 place, size, paint, move and end them. They exist
// only in text: no screen placement outside text, none for print.
#pragma once

#include <memory>

#include "api/Vellumat.h"
#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"

namespace vm {

class HostPlacementLife;

class HostEventGraphic : public CachedGraphic {
 public:
  static constexpr int kNaturalSize = 64;

  // Events go to the current context's host at each call (none once the engine stopped).
  explicit HostEventGraphic(VmWord object);
  // Raises VM_EV_HOST_OBJECT_DESTROYED.
  ~HostEventGraphic() override;

  // VM_EV_HOST_OBJECT_PLACE with the surrounding text's font; a non-zero answer is the
  // placement object.
  PlacedImage* CreatePlacementInText(OutputDevice& device, const CharFormat* format) override;

  VmWord Object() const { return object_; }

 private:
  VmWord object_;
};

class PlacedHostEventGraphic : public PlacedImage {
 public:
  PlacedHostEventGraphic(HostEventGraphic& graphic, OutputDevice& device, VmWord window, VmWord placementObject,
                         const VmHostPlaceRecord& record);
  // VM_EV_HOST_OBJECT_UNPLACE (after any event of the placement still running).
  ~PlacedHostEventGraphic() override;

  // As any placement's, but a host that deleted the placement while painting finds it untouched.
  void Draw(int x, int y, bool highlighted) override;
  // VM_EV_HOST_OBJECT_SIZE.
  void SetWidth(int width) override;
  void ResetSize() override;
  void SetHeight(int height) override { (void)height; }
  // VM_EV_HOST_OBJECT_PAINT.
  void Paint(OutputDevice& device, int x, int y, bool highlighted) override;
  // VM_EV_HOST_OBJECT_MOVE, with VM_HOST_OBJECT_HIDDEN when hidden.
  void PlaceAt(OutputDevice& device, int x, int y) override;
  void OnHide() override;

  VmWord PlacementObject() const { return placementObject_; }

 private:
  VmWord Raise(VmWord event, VmWord a, VmWord b);

  std::shared_ptr<HostPlacementLife> life_;
  VmWord window_;
  VmWord placementObject_;
  int32_t naturalWidth_;
  int32_t naturalHeight_;
};

// An event through the current context's host; 0 without one.
VmWord RaiseHostObjectEvent(VmWord object, VmWord event, VmWord a, VmWord b);
// x * 65536 + y in signed 32-bit arithmetic, sign-extended to a word.
VmWord PackHostPosition(int x, int y);

}  // namespace vm
