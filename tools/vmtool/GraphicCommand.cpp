// vmtool graphic [--hotspots DOC] [--fixed-fonts] --size WxH [--zoom Z] [--steps N] [--scroll X,Y]
//                [--region X,Y,W,H] [--flags F] [--overview WxH] --png OUT [--overview-png OUT2]
//                PICTURE
//
// Shows the picture (declared in its extension's notation, or as DOC's entity that its hotspot
// elements name) through the graphic-view exports in a host graphic view on a headless window
// whose client area is W x H: at the zoom (256 is natural size), scroll position and host flag
// word given, then zoomed N steps about the window's corner (out for a negative N), then with
// the region of the 2048 grid highlighted (its outline drawn as the first step of its animation).
// Prints the zoom, the scroll position, the scaled size
// and the highlighted region, and saves the window's image (and that of an overview of the size
// given).
#include "GraphicCommand.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ToolEngine.h"
#include "ToolOptions.h"
#include "ToolSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "gdi/Fonts.h"
#include "graphics/PlacedImage.h"
#include "view/GraphicView.h"
#include "view/HostWnd.h"
#include "view/WindowMap.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sys/SaveTarget.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vmtool {

using namespace vm;

namespace {

struct GraphicOptions {
  std::string hotspots;
  bool fixedFonts = false;
  int width = 0, height = 0;
  int zoom = 0;
  int steps = 0;
  int scrollX = 0, scrollY = 0;
  bool region = false;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  int flags = 0;
  int overviewWidth = 0, overviewHeight = 0;
  const char* png = nullptr;
  const char* overviewPng = nullptr;
  const char* picture = nullptr;
};

// Numbers separated by the character, each in [low, high].
bool ReadNumbers(const char* text, char separator, int low, int high, std::initializer_list<int*> values) {
  std::string rest(text);
  size_t index = 0;
  for (int* value : values) {
    const size_t at = rest.find(separator);
    const bool last = ++index == values.size();
    if (last != (at == std::string::npos)) return false;
    if (!ReadNumber(rest.substr(0, at).c_str(), low, high, *value)) return false;
    if (!last) rest = rest.substr(at + 1);
  }
  return true;
}

bool ReadGraphicOptions(int argc, char** argv, GraphicOptions& o) {
  const ToolOption table[] = {
      TextOption("--hotspots", o.hotspots),
      FlagOption("--fixed-fonts", o.fixedFonts),
      {"--size", true, [&](const char* v) { return ReadNumbers(v, 'x', 1, 8192, {&o.width, &o.height}); }},
      {"--zoom", true, [&](const char* v) { return ReadNumber(v, 1, 0x8000, o.zoom); }},
      {"--steps", true, [&](const char* v) { return ReadNumber(v, -64, 64, o.steps); }},
      {"--scroll", true, [&](const char* v) { return ReadNumbers(v, ',', 0, 32767, {&o.scrollX, &o.scrollY}); }},
      {"--region", true,
       [&](const char* v) { return o.region = ReadNumbers(v, ',', 0, 2048, {&o.rx, &o.ry, &o.rw, &o.rh}); }},
      {"--flags", true, [&](const char* v) { return ReadNumber(v, 0, 0xFFFF, o.flags, 0); }},
      {"--overview", true,
       [&](const char* v) { return ReadNumbers(v, 'x', 1, 8192, {&o.overviewWidth, &o.overviewHeight}); }},
      TextOption("--png", o.png),
      TextOption("--overview-png", o.overviewPng),
  };
  auto operand = [&](const char* arg) { return !OptionShaped(arg) && FillNextSlot(arg, {&o.picture}); };
  return ReadToolArguments(argc, argv, table, operand) && o.picture && o.png && o.width > 0 &&
         (!o.overviewPng || o.overviewWidth > 0);
}

intptr_t GraphicProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (VmHookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result)) return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

void Repaint(wnd::WindowHandle window) {
  wnd::InvalidateRect(window, nullptr, true);
  wnd::PumpMessages();
  wnd::UpdateWindow(window);
}

wnd::WindowHandle MakeWindow(const char* title, int width, int height) {
  wnd::WindowSpec spec;
  spec.style = wnd::kWsVisible;
  spec.rect = gdi::RECT{0, 0, width, height};
  spec.title = title;
  spec.proc = GraphicProc;
  return wnd::CreateWindow(spec);
}

// Bars the view shows take their room from the client area: the window grows by that much.
void KeepClientSize(wnd::WindowHandle window, int width, int height) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    gdi::RECT client{};
    wnd::GetClientRect(window, &client);
    const int cx = client.right - client.left;
    const int cy = client.bottom - client.top;
    if (cx == width && cy == height) break;
    gdi::RECT outer{};
    wnd::GetWindowRect(window, &outer);
    wnd::MoveWindow(window, 0, 0, outer.right - outer.left + width - cx, outer.bottom - outer.top + height - cy,
                    true);
    Repaint(window);
  }
}

// The entity of the document's hotspot elements that names the file.
ExtId* HotspotEntity(SgmlDoc& document, const std::string& file) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
  for (GraphicHotspots* record = document.Hotspots().First(); record; record = record->NextRecord()) {
    Entity* entity = record->GetEntity();
    ExtId* id = entity ? entity->GetExtId() : nullptr;
    const std::optional<std::string> path = id ? id->GetPath() : std::nullopt;
    if (path && std::filesystem::weakly_canonical(*path, error) == wanted) return id;
  }
  return nullptr;
}

// A small document declaring the file as its entity PICTURE in its extension's notation.
VmWord DeclarePicture(const std::string& path, VmWord* doc) {
  std::string notation = std::filesystem::path(path).extension().string();
  if (!notation.empty()) notation.erase(0, 1);
  for (char& c : notation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (notation.empty()) notation = "BMP";
  const std::string text = "<!DOCTYPE G [<!NOTATION " + notation + " SYSTEM><!ENTITY PICTURE SYSTEM \"" + path +
                           "\" NDATA " + notation + "><!ELEMENT G - O EMPTY>]><G>";
  *doc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
  return *doc ? VmFindDocEnt(*doc, "PICTURE") : 0;
}

// One step of the highlighted region's animated outline, as the engine's outline timer draws it.
void AnimateRegion(wnd::WindowHandle window) {
  HostWnd* record = GetCurrentHost()->Windows().Find(static_cast<VmWord>(window));
  auto* view = record ? dynamic_cast<GraphicView*>(record->Client()) : nullptr;
  if (auto* placement = view ? dynamic_cast<PlacedImage*>(view->Placement()) : nullptr) placement->AnimateOutline();
}

int Show(const GraphicOptions& o, VmWord hent) {
  wnd::WindowHandle window = MakeWindow("vmtool graphic", o.width, o.height);
  if (!VmShowGraphic(window, hent, o.zoom, o.scrollX, o.scrollY, o.flags)) {
    std::fprintf(stderr, "vmtool graphic: the picture cannot be shown\n");
    wnd::DestroyWindow(window);
    return 3;
  }
  Repaint(window);
  KeepClientSize(window, o.width, o.height);
  if (o.steps) VmZoomGraphicSteps(window, 0, 0, o.steps);
  if (o.region && !VmShowGraphicRegion(window, hent, o.rx, o.ry, o.rw, o.rh))
    std::fprintf(stderr, "vmtool graphic: the region is refused\n");
  wnd::WindowHandle overview = 0;
  if (o.overviewWidth > 0) {
    overview = MakeWindow("vmtool graphic overview", o.overviewWidth, o.overviewHeight);
    VmLinkGraphicView(window, overview);
  }
  Repaint(window);
  KeepClientSize(window, o.width, o.height);
  if (overview) Repaint(overview);
  if (o.region) AnimateRegion(window);
  std::printf("zoom %ld\n", static_cast<long>(VmGetGraphicZoom(window)));
  std::printf("scroll %ld %ld\n", static_cast<long>(VmGetGraphicScrollX(window)),
              static_cast<long>(VmGetGraphicScrollY(window)));
  std::printf("size %ld x %ld\n", static_cast<long>(VmGetGraphicWidth(window)),
              static_cast<long>(VmGetGraphicHeight(window)));
  VmWord x = 0, y = 0, w = 0, h = 0;
  if (VmGetViewGraphic(window, &x, &y, &w, &h))
    std::printf("region %ld %ld %ld %ld\n", static_cast<long>(x), static_cast<long>(y), static_cast<long>(w),
                static_cast<long>(h));
  else
    std::printf("region none\n");
  int status = 0;
  sys::NoteSaveError(0);
  if (!wnd::SaveWindowPng(window, o.png)) {
    ReportWriteFailure("vmtool graphic", o.png);
    status = 4;
  }
  sys::NoteSaveError(0);
  if (overview && o.overviewPng && !wnd::SaveWindowPng(overview, o.overviewPng)) {
    ReportWriteFailure("vmtool graphic", o.overviewPng);
    status = 4;
  }
  if (overview) wnd::DestroyWindow(overview);
  wnd::DestroyWindow(window);
  return status;
}

}  // namespace

int RunGraphicCommand(int argc, char** argv) {
  GraphicOptions options;
  if (!ReadGraphicOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool graphic [--hotspots DOC] [--fixed-fonts] --size WxH [--zoom Z] [--steps N]\n"
        "                      [--scroll X,Y] [--region X,Y,W,H] [--flags F] [--overview WxH]\n"
        "                      --png OUT [--overview-png OUT2] PICTURE\n",
        stderr);
    return 2;
  }
  NoteInputFile("picture", options.picture);
  NoteInputFile("document", options.hotspots.c_str());
  if (!OutputsSpareInputs({options.png, options.overviewPng}, OutputKind::kPng)) return 2;
  gdi::UseFixedMetricFonts(options.fixedFonts);
  ToolEngine engine("vmtool graphic", {}, "");
  if (!engine.Started()) return 1;
  const std::string picture = Absolute(options.picture);
  VmWord doc = 0;
  VmWord hent = 0;
  if (!options.hotspots.empty()) {
    doc = VmLoadDoc(Absolute(options.hotspots.c_str()).c_str(), nullptr, 0, nullptr, 0);
    SgmlDoc* document = doc ? GetCurrentHost()->Handles().LookupDocHandle(static_cast<uint32_t>(doc)) : nullptr;
    ExtId* entity = document ? HotspotEntity(*document, picture) : nullptr;
    if (entity) hent = GetCurrentHost()->Handles().RegisterEnt(entity);
    if (!hent) std::fprintf(stderr, "vmtool graphic: no hotspot of %s names %s\n", options.hotspots.c_str(), options.picture);
  } else {
    hent = DeclarePicture(picture, &doc);
    if (!hent) std::fprintf(stderr, "vmtool graphic: cannot declare %s\n", options.picture);
  }
  const int status = hent ? Show(options, hent) : 3;
  if (doc) VmUnloadDoc(doc);
  return status;
}

}  // namespace vmtool
