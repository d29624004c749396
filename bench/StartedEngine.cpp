#include "StartedEngine.h"

#include "api/Vellumat.h"
#include "context/EngineApp.h"
#include "context/LibraryGlobals.h"
#include "core/CoreContext.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "sgml/resources/ExtId.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"

namespace bench {

namespace {

intptr_t ViewProc(vm::wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (vm::HookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result)) return result;
  return vm::wnd::DefWindowProc(window, message, wordParam, longParam);
}

}  // namespace

bool StartEngine(const char* name) {
  // Before start-up builds the family list from the fonts it finds.
  vm::gdi::UseFixedMetricFonts(false);
  vm::gdi::SetScreenResolution(96, 96);
  vm::LibraryInit();
  vm::Library().offscreen = 1;
  if (VmStartEngine(static_cast<VmWord>(vm::Library().instance), name, nullptr, nullptr, nullptr, nullptr,
                    nullptr) != 0) {
    return true;
  }
  vm::LibraryFini();
  return false;
}

void StopEngine() {
  VmStopEngine();
  vm::LibraryFini();
}

vm::EngineContext& Context() { return *dynamic_cast<vm::EngineContext*>(vm::CurrentContext()); }

std::unique_ptr<vm::SgmlParser> Parse(const std::string& path) {
  vm::EngineContext& context = Context();
  vm::CountedRef<vm::ExtId> id =
      vm::MakeCounted<vm::ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  auto parser = std::make_unique<vm::SgmlParser>(context.GetCatalog(), nullptr, nullptr, nullptr);
  parser->ParseDoc(id.Get(), false);
  return parser;
}

vm::wnd::WindowHandle NewViewWindow(int width, int height) {
  vm::wnd::WindowSpec spec;
  spec.style = vm::wnd::kWsVisible;
  spec.rect = vm::gdi::RECT{0, 0, width, height};
  spec.proc = ViewProc;
  return vm::wnd::CreateWindow(spec);
}

void Paint(vm::wnd::WindowHandle window) {
  vm::wnd::InvalidateRect(window, nullptr, true);
  vm::wnd::UpdateWindow(window);
}

}  // namespace bench
