// Top-level windows of a test host whose messages go to the engine's hook first, as a host
// program's window procedure sends them.
#pragma once

#include <cstdint>
#include <vector>

#include "api/Vellumat.h"
#include "gdi/Gdi.h"
#include "wnd/Window.h"

namespace vm::test {

inline intptr_t HookedWindowProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                                 intptr_t longParam) {
  VmWord result = 0;
  if (VmHookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result))
    return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

// The windows a test made, destroyed by DestroyAll (before the engine stops).
class HookedWindows {
 public:
  wnd::WindowHandle Make(int width, int height) {
    wnd::WindowSpec spec;
    spec.style = wnd::kWsVisible;
    spec.rect = gdi::RECT{0, 0, width, height};
    spec.proc = HookedWindowProc;
    windows_.push_back(wnd::CreateWindow(spec));
    return windows_.back();
  }
  void DestroyAll() {
    for (wnd::WindowHandle window : windows_) wnd::DestroyWindow(window);
    windows_.clear();
  }

 private:
  std::vector<wnd::WindowHandle> windows_;
};

}  // namespace vm::test
