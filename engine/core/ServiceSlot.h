// The installation point of a neighbour's narrow interface: the engine calls Get(), which is the
// installed implementation, or the interface's own base (which answers "nothing there") when
// none is installed. The neighbour installs its real implementation; tests install fakes.
#pragma once

namespace vm {

template <typename Service>
class ServiceSlot {
 public:
  static Service& Get() {
    static Service none;
    return installed_ ? *installed_ : none;
  }
  // Installs an implementation (none: the base) and answers the previous one.
  static Service* Install(Service* service) {
    Service* previous = installed_;
    installed_ = service;
    return previous;
  }

 private:
  static inline Service* installed_ = nullptr;
};

}  // namespace vm
