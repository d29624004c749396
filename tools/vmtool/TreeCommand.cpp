// vmtool tree [--catalog FILE]... [--entityrc FILE] [--sheet SSH] [--fixed-fonts] --size WxH
//             [--collapse ID]... [--show ID] [--click X,Y]... --png OUT DOC
//
// Opens the document's element tree in a host tree view on a headless window whose client area
// is W x H, closes the branches of the elements named, shows one element, clicks at the window
// points in turn (a click in a box's left square opens or closes it, on its name selects it) and
// saves the window's image. Prints the tree's extent, the scroll position and the selected
// element with its text range.
#include "TreeCommand.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ToolEngine.h"
#include "ToolOptions.h"
#include "ToolSupport.h"
#include "context/EngineApp.h"
#include "context/EngineContext.h"
#include "gdi/Fonts.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"
#include "view/HostTreeView.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vmtool {

using namespace vm;

namespace {

struct TreeOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  const char* sheet = nullptr;
  bool fixedFonts = false;
  int width = 0;
  int height = 0;
  std::vector<std::string> collapse;
  const char* show = nullptr;
  std::vector<std::pair<int, int>> clicks;
  const char* png = nullptr;
  const char* document = nullptr;
};

// "A,B" or "AxB" with both numbers in [low, high].
bool ReadPair(const char* text, char separator, int low, int high, int& a, int& b) {
  std::string value(text);
  size_t at = value.find(separator);
  return at != std::string::npos && ReadNumber(value.substr(0, at).c_str(), low, high, a) &&
         ReadNumber(value.substr(at + 1).c_str(), low, high, b);
}

bool ReadTreeOptions(int argc, char** argv, TreeOptions& o) {
  const ToolOption table[] = {
      CatalogOption(o.catalogs),
      EntityRcOption(o.entityRc),
      TextOption("--sheet", o.sheet),
      FlagOption("--fixed-fonts", o.fixedFonts),
      {"--size", true, [&](const char* v) { return ReadPair(v, 'x', 1, 8192, o.width, o.height); }},
      {"--collapse", true,
       [&](const char* v) {
         o.collapse.emplace_back(v);
         return true;
       }},
      TextOption("--show", o.show),
      {"--click", true,
       [&](const char* v) {
         int x = 0;
         int y = 0;
         if (!ReadPair(v, ',', 0, 32767, x, y)) return false;
         o.clicks.emplace_back(x, y);
         return true;
       }},
      TextOption("--png", o.png),
  };
  auto operand = [&](const char* arg) { return !OptionShaped(arg) && FillNextSlot(arg, {&o.document}); };
  return ReadToolArguments(argc, argv, table, operand) && o.document && o.png && o.width > 0;
}

intptr_t TreeProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (HookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result)) return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

void Repaint(wnd::WindowHandle window) {
  wnd::InvalidateRect(window, nullptr, true);
  wnd::PumpMessages();
  wnd::UpdateWindow(window);
}

// The element of the ID, folded to upper case when the plain form names none.
ElemNode* ElementWithId(SgmlDoc* document, const std::string& id) {
  if (ElemNode* element = document->FindById(id.c_str())) return element;
  std::string folded = id;
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ElemNode* element = document->FindById(folded.c_str());
  if (!element) std::fprintf(stderr, "vmtool tree: no element has the ID %s\n", id.c_str());
  return element;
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

int ShowTree(const TreeOptions& o, SgmlDoc* document) {
  std::vector<ElemNode*> collapsed;
  for (const std::string& id : o.collapse) {
    ElemNode* element = ElementWithId(document, id);
    if (!element) return 3;
    collapsed.push_back(element);
  }
  ElemNode* shown = nullptr;
  if (o.show && !(shown = ElementWithId(document, o.show))) return 3;
  for (ElemNode* element : collapsed) element->SetFlags(element->Flags() | kNodeCollapsed);

  wnd::WindowSpec spec;
  spec.style = wnd::kWsVisible;
  spec.rect = gdi::RECT{0, 0, o.width, o.height};
  spec.title = "vmtool tree";
  spec.proc = TreeProc;
  wnd::WindowHandle window = wnd::CreateWindow(spec);
  // The window's record owns the view.
  auto* tree = new HostTreeView(window, document, nullptr, 0, 0);
  if (!tree->Device()) {
    tree->Release();
    std::fprintf(stderr, "vmtool tree: the engine took no record of the window\n");
    wnd::DestroyWindow(window);
    return 1;
  }
  Repaint(window);
  KeepClientSize(window, o.width, o.height);
  if (shown) tree->ShowElement(shown);
  Repaint(window);
  for (const auto& [x, y] : o.clicks) {
    const intptr_t point = static_cast<intptr_t>(y) << 16 | x;
    wnd::SendMessage(window, wnd::kWmLButtonDown, wnd::kMkLButton, point);
    wnd::SendMessage(window, wnd::kWmLButtonUp, 0, point);
    Repaint(window);
  }
  KeepClientSize(window, o.width, o.height);
  std::printf("tree %d x %d\n", tree->TreeWidth(), tree->TreeHeight());
  std::printf("scroll %d %d\n", tree->ScrollX(), tree->ScrollY());
  if (ElemNode* selected = tree->Selected())
    std::printf("selected %s %u-%u\n", selected->TypeNameText(), selected->Start(), selected->End());
  else
    std::printf("selected none\n");
  sys::NoteSaveError(0);
  const bool saved = wnd::SaveWindowPng(window, o.png);
  wnd::DestroyWindow(window);
  if (!saved) {
    ReportWriteFailure("vmtool tree", o.png);
    return 4;
  }
  return 0;
}

}  // namespace

int RunTreeCommand(int argc, char** argv) {
  TreeOptions options;
  if (!ReadTreeOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool tree [--catalog FILE]... [--entityrc FILE] [--sheet SSH] [--fixed-fonts]\n"
        "                   --size WxH [--collapse ID]... [--show ID] [--click X,Y]... --png OUT DOC\n",
        stderr);
    return 2;
  }
  NoteInputFile("document", options.document);
  // Before start-up builds the family list from the fonts it finds.
  gdi::UseFixedMetricFonts(options.fixedFonts);
  ToolEngine engine("vmtool tree", options.catalogs, options.entityRc);
  if (!engine.Started()) return 1;
  auto* context = dynamic_cast<EngineContext*>(CurrentContext());
  DocumentWithSheet loaded;
  if (!context || !LoadDocumentWithSheet(*context, options.document, options.sheet, loaded)) return 3;
  // The sheet read is known now, named or not.
  if (!OutputsSpareInputs({options.png}, OutputKind::kPng)) return 2;
  return ShowTree(options, loaded.document.Get());
}

}  // namespace vmtool
