// Host calls of host-drawn placements.
#include "graphics/HostCallScope.h"

#include "graphics/CachedGraphic.h"
#include "graphics/PlacedImage.h"
#include "layout/OutputDevice.h"

namespace vm {

void HostPlacementLife::End() {
  alive_ = false;
  if (depth_ == 0) SayFarewell();
}

void HostPlacementLife::SayFarewell() {
  // Once only, even when the farewell itself re-enters.
  std::function<void()> farewell = std::move(farewell_);
  farewell_ = nullptr;
  if (farewell) farewell();
}

HostCallScope::HostCallScope(std::shared_ptr<HostPlacementLife> life, CachedGraphic& graphic)
    : life_(std::move(life)), graphic_(graphic) {
  ++life_->depth_;
  graphic_.AddUse();
}

HostCallScope::~HostCallScope() {
  if (--life_->depth_ == 0 && !life_->alive_) life_->SayFarewell();
  // Last: an orphaned graphic may go here, after its placement.
  graphic_.ReleaseUse();
}

void DrawWithinScope(PlacedImage& placement, const std::shared_ptr<HostPlacementLife>& life, int x, int y,
                     bool highlighted) {
  HostCallScope scope(life, placement.Picture());
  placement.Device().DrawRenderer(&placement, x, y, highlighted ? 1 : 0);
  if (scope.PlacementAlive() && !highlighted)
    placement.SetDisplayRect(x, y, placement.Width(), placement.Height());
}

}  // namespace vm
