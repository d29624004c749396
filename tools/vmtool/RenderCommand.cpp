// vmtool render [--catalog FILE]... [--entityrc FILE] [--width W] [--height H] [--fixed-fonts]
//               [--options N] [--view-flags F] [--trace FILE] [--navigator NAV [--expand all|none|ID]]
//               [--web WEB] DOC [SSH] OUT.png
//
// Shows the document's root (or its navigator display over NAV) in a screen view on a headless
// window whose client area is W x H, paints it through the window hook as on the screen and saves
// the window's image. The display options N show tags (1) and processing instructions (2). A web
// opened first shows its anchor marks in the document.
#include "RenderCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ToolEngine.h"
#include "ToolSupport.h"
#include "api/Vellumat.h"
#include "context/EngineApp.h"
#include "context/LibraryGlobals.h"
#include "gdi/Fonts.h"
#include "layout/DisplayNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"
#include "view/ScreenDocView.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vmtool {

using namespace vm;

namespace {

struct RenderOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  int width = 800;
  int height = 600;
  bool fixedFonts = false;
  int options = 0;
  int viewFlags = 0;
  std::string trace;
  std::string navigator;
  std::string expand;
  std::string web;
  std::vector<const char*> files;  // DOC [SSH] OUT.png
};

bool ReadRenderOptions(int argc, char** argv, RenderOptions& options) {
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      {"--width", true, [&](const char* value) { return ReadNumber(value, 1, 8192, options.width); }},
      {"--height", true,
       [&](const char* value) { return ReadNumber(value, 1, 8192, options.height); }},
      FlagOption("--fixed-fonts", options.fixedFonts),
      {"--options", true,
       [&](const char* value) { return ReadNumber(value, 0, 0xFFFF, options.options); }},
      {"--view-flags", true,
       [&](const char* value) { return ReadNumber(value, 0, 0xFFFF, options.viewFlags, 0); }},
      TextOption("--trace", options.trace),
      TextOption("--navigator", options.navigator),
      TextOption("--expand", options.expand),
      TextOption("--web", options.web),
  };
  auto operand = [&](const char* arg) {
    if (OptionShaped(arg)) return false;
    options.files.push_back(arg);
    return true;
  };
  return ReadToolArguments(argc, argv, table, operand) &&
         (options.files.size() == 2 || options.files.size() == 3);
}

// Every message is offered to the engine's hook first, as a host's pane does.
intptr_t ViewProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (HookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result)) return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

gdi::SIZE ClientSize(wnd::WindowHandle window) {
  gdi::RECT client{};
  wnd::GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// One paint of the whole window, after what was posted to it.
void Repaint(wnd::WindowHandle window) {
  wnd::InvalidateRect(window, nullptr, true);
  wnd::PumpMessages();
  wnd::UpdateWindow(window);
}

int Render(const RenderOptions& options, DisplayNode* display) {
  wnd::WindowSpec spec;
  spec.style = wnd::kWsVisible;
  spec.rect = gdi::RECT{0, 0, options.width, options.height};
  spec.title = "vmtool render";
  spec.proc = ViewProc;
  wnd::WindowHandle window = wnd::CreateWindow(spec);
  auto* view = new ScreenDocView(window, ScreenDocView::kWindowFlags);  // the window's record owns it
  if (!view->Device()) {
    display->Release();
    std::fprintf(stderr, "vmtool render: the engine took no record of the window\n");
    wnd::DestroyWindow(window);
    return 1;
  }
  if (options.viewFlags) view->SetFlags(static_cast<uint16_t>(view->Flags() | options.viewFlags));
  view->SetDisplay(display, 0, true);
  Repaint(window);
  // Bars the view shows take their room from the client area: the window grows by that much, so
  // the image keeps the size asked for. A second try settles a bar that came or went with it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    gdi::SIZE client = ClientSize(window);
    if (client.cx == options.width && client.cy == options.height) break;
    gdi::RECT outer{};
    wnd::GetWindowRect(window, &outer);
    wnd::MoveWindow(window, 0, 0, outer.right - outer.left + options.width - client.cx,
                    outer.bottom - outer.top + options.height - client.cy, true);
    Repaint(window);
  }
  // The pictures the paint read are known now.
  if (!OutputsSpareInputs({options.files.back()}, OutputKind::kPng) || !OutputsSpareInputs({options.trace.c_str()})) {
    wnd::DestroyWindow(window);
    return 2;
  }
  if (!options.trace.empty()) {
    // The off-screen bitmap's DC records nothing; straight to the window the same calls leave
    // the same pixels.
    uint8_t offscreen = Library().offscreen;
    Library().offscreen = 0;
    wnd::RecordDrawing(window, true);
    wnd::ClearDrawingLog(window);
    Repaint(window);
    std::string log = wnd::DrawingLog(window);
    wnd::RecordDrawing(window, false);
    Library().offscreen = offscreen;
    sys::NoteSaveError(0);
    if (!SaveWholeFile(options.trace, log)) {
      ReportWriteFailure("vmtool render", options.trace.c_str());
      wnd::DestroyWindow(window);
      return 4;
    }
  }
  const char* out = options.files.back();
  sys::NoteSaveError(0);
  bool saved = wnd::SaveWindowPng(window, out);
  wnd::DestroyWindow(window);
  if (!saved) {
    ReportWriteFailure("vmtool render", out);
    return 4;
  }
  return 0;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  RenderOptions options;
  if (!ReadRenderOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool render [--catalog FILE]... [--entityrc FILE] [--width W] [--height H]\n"
        "                     [--fixed-fonts] [--options N] [--view-flags F] [--trace FILE]\n"
        "                     [--navigator NAV [--expand all|none|ID]] [--web WEB]\n"
        "                     DOC [SSH] OUT.png\n"
        "       DOC: a document, or a compiled one (vmtool compile)\n",
        stderr);
    return 2;
  }
  NoteInputFile("document", options.files[0]);
  NoteInputFile("web", options.web.c_str());
  // Before start-up builds the family list from the fonts it finds.
  gdi::UseFixedMetricFonts(options.fixedFonts);
  ToolEngine engine("vmtool render", options.catalogs, options.entityRc);
  if (!engine.Started()) return 1;
  if (!ToolEngine::FontsUsable("vmtool render")) return 5;
  if (!options.web.empty() && !VmOpenWeb(Absolute(options.web.c_str()).c_str(), nullptr, nullptr, 0)) {
    std::fprintf(stderr, "vmtool render: cannot open the web %s\n", options.web.c_str());
    return 3;
  }
  ShownDocument shown;
  const char* sheet = options.files.size() == 3 ? options.files[1] : nullptr;
  bool loaded = options.navigator.empty()
                    ? shown.Load(options.files[0], sheet, static_cast<uint32_t>(options.options))
                    : shown.LoadNavigator(options.navigator.c_str(), options.files[0], sheet, options.expand);
  if (!loaded) return 3;
  // The sheet and navigator read are known now, named or not.
  if (!OutputsSpareInputs({options.files.back()}, OutputKind::kPng) || !OutputsSpareInputs({options.trace.c_str()}))
    return 2;
  return Render(options, shown.TakeDisplay());
}

}  // namespace vmtool
