/*
 * Brings the whole engine up inside a benchmark process and hands out parsed documents, webs and
 * windows to measure. Parsing and the handle lookups go through the current context or host, so
 * StartEngine comes first. LoadDocument and NewEditedWeb stop the engine themselves when they
 * fail, so a caller that gets null from them must not call StopEngine again.
 */
#include "StartedEngine.h"

#include <cstdio>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/EngineApp.h"
#include "context/LibraryGlobals.h"
#include "core/CoreContext.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "web/WebImpl.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"

namespace bench {

namespace {

intptr_t ViewProc(vm::wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  // The hook sees each message first; result counts only when it returns true, and other messages
  // fall through to the default handling.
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
  // Balances the LibraryInit above; VmStopEngine is left out because the engine did not start.
  vm::LibraryFini();
  return false;
}

void StopEngine() {
  VmStopEngine();
  vm::LibraryFini();
}

// Call only while the current context is an EngineContext, since the cast is dereferenced as it
// is.
vm::EngineContext& Context() { return *dynamic_cast<vm::EngineContext*>(vm::CurrentContext()); }

std::unique_ptr<vm::SgmlParser> Parse(const std::string& path) {
  vm::EngineContext& context = Context();
  vm::CountedRef<vm::ExtId> id =
      vm::MakeCounted<vm::ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  auto parser = std::make_unique<vm::SgmlParser>(context.GetCatalog(), nullptr, nullptr, nullptr);
  // The outcome is not checked here, so callers must look at the parser's document before using
  // it.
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

vm::SgmlDoc* LoadDocument(const char* name, const std::string& path, VmWord* handle) {
  const VmWord doc = *handle = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  vm::SgmlDoc* document =
      doc ? vm::GetCurrentHost()->Handles().LookupDocHandle(vm::HandleFromWord(doc)) : nullptr;
  // A document without a root counts as a failed load, though *handle has already been written.
  if (document && document->Root()) return document;
  std::fprintf(stderr, "%s: the document did not load\n", name);
  StopEngine();
  return nullptr;
}

vm::WebImpl* WebOf(VmWord handle) {
  vm::HandleEntry* entry =
      vm::GetCurrentHost()->Handles().LookupKind(vm::HandleFromWord(handle), vm::HandleKind::kWeb);
  // The kWeb lookup is what justifies the static cast; the dynamic cast then yields null for any
  // WebFace that is not a WebImpl.
  return entry ? dynamic_cast<vm::WebImpl*>(static_cast<vm::WebFace*>(entry->Object())) : nullptr;
}

vm::WebImpl* NewEditedWeb(const char* name, const std::string& path, const char* webName,
                          VmWord* handle) {
  vm::WebImpl* web = WebOf(*handle = VmNewWeb(path.c_str(), nullptr, webName));
  // A web that exists but refuses editing fails the same way as a missing one.
  if (web && web->BeginEdit()) return web;
  std::fprintf(stderr, "%s: the web was not made\n", name);
  StopEngine();
  return nullptr;
}

}  // namespace bench
