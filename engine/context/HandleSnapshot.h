// What an enumeration walks: a handle for each object, registered before the first call into
// the host. A procedure may delete, unload or close what is still to come; that ends its handle
// or marks the object closing (a deletion that waits for the outermost frame keeps the handle
// until then), and the walk skips it instead of handing the host a dead object.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "core/Closable.h"
#include "core/Reentry.h"

namespace vm {

class HandleSnapshot {
 public:
  explicit HandleSnapshot(HandleRegistry& registry) : registry_(registry) {}
  // The walk's locks go; a handle ended meanwhile is no longer the registry's to unlock.
  ~HandleSnapshot() {
    for (uint32_t handle : handles_) registry_.Unlock(handle);
  }
  HandleSnapshot(const HandleSnapshot&) = delete;
  HandleSnapshot& operator=(const HandleSnapshot&) = delete;

  // A handle the registration answered (0: nothing registered, skipped).
  void Add(uint32_t handle) {
    if (handle) handles_.push_back(handle);
  }
  // Hands each handle still live as `kind` to report(handle, object) in order; the first
  // non-zero answer ends the walk and is answered.
  template <typename Object, typename Report>
  VmWord Walk(HandleKind kind, Report&& report) {
    for (uint32_t handle : handles_) {
      HandleEntry* entry = registry_.LookupKind(handle, kind);
      if (!entry) continue;
      auto* object = static_cast<Object*>(entry->Object());
      // Only what a host can close while a walk runs is known while it closes.
      if constexpr (std::is_base_of_v<Closable, Object>)
        if (IsClosing(object)) continue;
      if (VmWord answer = report(handle, object)) return answer;
    }
    return 0;
  }

 private:
  HandleRegistry& registry_;
  std::vector<uint32_t> handles_;
};

}  // namespace vm
