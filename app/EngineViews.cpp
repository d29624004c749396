/*
 * Routes window messages through the engine stub; while no engine is bound the stub answers 0, so
 * View::WindowProc handles them all.
 */
#include "EngineViews.h"

#include "EngineStubs.h"

namespace trevik {

intptr_t EngineView::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (CallVmHookWindowMessage(Window(), message, static_cast<VmWord>(wordParam), longParam,
                              &result))
    return result;
  return View::WindowProc(message, wordParam, longParam);
}

}  // namespace trevik
