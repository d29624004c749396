// Host procedures may re-enter the engine and delete the very placement that called them (a
// handler that unloads its document while painting). A placement of a host-drawn picture keeps
// its farewell (the host call that ends the host's placement object) in a record that outlives
// it; each host call runs inside a scope that holds the record and one use of the graphic, and
// a placement deleted during a call has its farewell said when the outermost scope ends.
#pragma once

#include <functional>
#include <memory>

namespace vm {

class CachedGraphic;

class HostPlacementLife {
 public:
  explicit HostPlacementLife(std::function<void()> farewell) : farewell_(std::move(farewell)) {}
  bool Alive() const { return alive_; }
  // The placement is going: the farewell now, or when the last call ends.
  void End();

 private:
  friend class HostCallScope;
  void SayFarewell();

  std::function<void()> farewell_;
  bool alive_ = true;
  int depth_ = 0;
};

class HostCallScope {
 public:
  HostCallScope(std::shared_ptr<HostPlacementLife> life, CachedGraphic& graphic);
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;
  // False once the placement was deleted during the call: nothing of it may be touched.
  bool PlacementAlive() const { return life_->Alive(); }

 private:
  std::shared_ptr<HostPlacementLife> life_;
  CachedGraphic& graphic_;
};

class PlacedImage;

// A placement's draw through its device inside a host-call scope: the display rectangle is
// recorded only when the placement outlived the draw.
void DrawWithinScope(PlacedImage& placement, const std::shared_ptr<HostPlacementLife>& life, int x, int y,
                     bool highlighted);

}  // namespace vm
