#include "EngineViews.h"

#include "DataTip.h"
#include "EngineStubs.h"
#include "wnd/Messages.h"

namespace trevik {

intptr_t EngineView::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  // Any key takes the data tip away, whichever pane it goes to.
  if (message == vm::wnd::kWmKeyDown || message == vm::wnd::kWmKeyUp) RKVDataTip::OnKeyMessage();
  VmWord result = 0;
  if (CallVmHookWindowMessage(Window(), message, static_cast<VmWord>(wordParam), longParam,
                              &result))
    return result;
  return View::WindowProc(message, wordParam, longParam);
}

}  // namespace trevik
