// The navigation history of places shown, for back and forward; HostNavHistory also tells the
// host when going back or forward becomes possible. Empty shells until views exist.
#pragma once

namespace vm {

class NavHistory {
 public:
  NavHistory() = default;
  NavHistory(const NavHistory&) = delete;
  NavHistory& operator=(const NavHistory&) = delete;
  virtual ~NavHistory() = default;

  virtual int CanBack() const { return 0; }
  virtual int CanForward() const { return 0; }
};

class HostNavHistory : public NavHistory {};

}  // namespace vm
