// vmtool wnd-demo: a view window of the engine, headless or on the GTK screen, showing the demo
// view, a document view, (--tree) a document's element tree or (--graphic) a picture.
#include "WndDemoCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ToolEngine.h"
#include "api/Vellumat.h"
#include "context/EngineApp.h"
#include "context/LibraryGlobals.h"
#include "gdi/Gdi.h"
#include "layout/FontCache.h"
#include "view/HostTreeView.h"
#include "view/HostGraphicView.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "layout/Graphic.h"
#include "layout/PlacedGraphic.h"
#include "graphics/GraphicFactory.h"
#include "sgml/model/Entity.h"
#include "view/HostWnd.h"
#include "layout/DisplayNode.h"
#include "sgml/model/ElemNode.h"
#include "search/RangeItem.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"
#include "view/ScreenDocView.h"
#include "view/View.h"
#include "view/WindowMap.h"
#include "wnd/Input.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "wnd/Window.h"
#include "wnd/gtk/GtkScreen.h"

namespace vmtool {

namespace {

using namespace vm;

constexpr const char* kFrameColor = "#0000a0";
constexpr int kLineHeight = 18;
// The document the view pretends to show, in lines, and how many fit a page.
constexpr int kDocumentLines = 100;
constexpr int kPageLines = 10;

wnd::WindowHandle child = 0;
bool onScreen = false;

constexpr unsigned kPageDownKeysym = 0xFF56;

// What the command waits on: the size and paint the view last heard, and the screen's draw count
// when the last paint ended (a higher one means it reached the screen).
struct PaintWatch {
  gdi::SIZE lastPaint{-1, -1};
  gdi::SIZE lastSize{-1, -1};
  int drawsAtPaint = 0;

  void Sized(int width, int height) {
    std::printf("OnSize %d %d\n", width, height);
    lastSize = {width, height};
  }
  void Painted(int width, int height) {
    std::printf("OnPaint %d %d\n", width, height);
    lastPaint = {width, height};
    drawsAtPaint = onScreen ? wnd::gtk::DrawCount(child) : 0;
  }
};

// Paints a little of everything a device does; with --stay its text follows the bar, the wheel
// and autoscroll.
class DemoView : public View {
 public:
  DemoView(HostWnd* window, PaintWatch& watch) : View(window), window_(window), watch_(watch) {}

  void OnSize() override { watch_.Sized(window_->Width(), window_->Height()); }
  void OnPaint() override;
  void OnScroll(bool horizontal, int code, int thumb) override {
    if (horizontal) return;
    switch (code) {
      case kScrollLineBack: ScrollTo(top_ - 1); break;
      case kScrollLineOn: ScrollTo(top_ + 1); break;
      case kScrollPageBack: ScrollTo(top_ - kPageLines); break;
      case kScrollPageOn: ScrollTo(top_ + kPageLines); break;
      case kScrollThumb: ScrollTo(thumb * kDocumentLines / ViewWnd::kVScrollScale); break;
      default: break;
    }
  }
  void OnWheel(int lines, int, int, int) override { ScrollTo(top_ - lines); }
  void OnAutoScroll(int, int dy) override { ScrollTo(top_ + dy / 4 + (dy > 0 ? 1 : -1)); }

 private:
  void ScrollTo(int top) {
    top_ = std::max(0, std::min(top, kDocumentLines - kPageLines));
    window_->SetVScroll(top_, kPageLines, kDocumentLines);
    window_->Invalidate();
  }

  HostWnd* window_;
  PaintWatch& watch_;
  int top_ = 0;
};

// The engine's document view, telling the watch what it heard.
class DocumentDemoView : public ScreenDocView {
 public:
  DocumentDemoView(wnd::WindowHandle window, PaintWatch& watch)
      : ScreenDocView(window, ScreenDocView::kWindowFlags), watch_(watch) {}

  void OnSize() override {
    ScreenDocView::OnSize();
    if (OutputDevice* device = Device()) watch_.Sized(device->Width(), device->Height());
  }
  void OnPaint() override {
    ScreenDocView::OnPaint();
    if (OutputDevice* device = Device()) watch_.Painted(device->Width(), device->Height());
  }

 private:
  PaintWatch& watch_;
};

// The engine's tree view, telling the watch what it heard.
class TreeDemoView : public HostTreeView {
 public:
  TreeDemoView(wnd::WindowHandle window, SgmlDoc* document, PaintWatch& watch)
      : HostTreeView(window, document, nullptr, 0, 0), watch_(watch) {}

  void OnSize() override {
    if (OutputDevice* device = Device()) watch_.Sized(device->Width(), device->Height());
  }
  void OnPaint() override {
    HostTreeView::OnPaint();
    if (OutputDevice* device = Device()) watch_.Painted(device->Width(), device->Height());
  }

 private:
  PaintWatch& watch_;
};

// The engine's graphic view, telling the watch what it heard.
class GraphicDemoView : public HostGraphicView {
 public:
  GraphicDemoView(HostWnd* window, PlacedGraphic* placement, ExtId* entity, PaintWatch& watch)
      : HostGraphicView(window, placement, entity, VM_VIEW_CLICK_CLEARS_REGION), watch_(watch) {}

  void OnSize() override {
    HostGraphicView::OnSize();
    if (OutputDevice* device = Device()) watch_.Sized(device->Width(), device->Height());
  }
  void OnPaint() override {
    HostGraphicView::OnPaint();
    if (OutputDevice* device = Device()) watch_.Painted(device->Width(), device->Height());
  }

 private:
  PaintWatch& watch_;
};

void DemoView::OnPaint() {
  const int width = window_->Width();
  const int height = window_->Height();
  window_->FillRect(0, 0, width, height, window_->PaperColor());
  FontEntry* font = window_->DefaultFont(0, 0);
  window_->SelectFont(font);
  window_->SelectColor(window_->TextColor());
  const int y0 = 24 - top_ * kLineHeight;
  std::string title = "Vellumat view window " + std::to_string(width) + " x " + std::to_string(height);
  window_->DrawText(16, y0, title.c_str(), static_cast<int>(title.size()));
  window_->SetShadow(0xFF, window_->CreateColor("gray"));
  const char* shadowed = "A line with a shadow";
  window_->DrawText(16, y0 + kLineHeight, shadowed, static_cast<int>(std::strlen(shadowed)));
  window_->SetShadow(0, nullptr);
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    window_->DrawIcon(i, 16 + i * 20, y0 + 2 * kLineHeight, 1);
    window_->DrawIcon(i, 16 + i * 20, y0 + 2 * kLineHeight + 20, 0);
  }
  for (int line = 5; line < kDocumentLines; ++line) {
    std::string text = "Line " + std::to_string(line + 1) + " of the demo text";
    window_->DrawText(16, y0 + line * kLineHeight, text.c_str(), static_cast<int>(text.size()));
  }
  window_->DrawFocusRect(12, y0 + 2 * kLineHeight - 4, 16 + kBuiltinBitmapCount * 20, y0 + 2 * kLineHeight + 40);
  window_->InvertRect(12, y0 + 3 * kLineHeight + 30, width - 12, y0 + 3 * kLineHeight + 38);
  window_->DrawChangeBar(y0 - 14, y0 + 2 * kLineHeight);
  // Last, so the frame stays on the edges whatever the text scrolls under it.
  window_->SelectColor(window_->CreateColor(kFrameColor));
  window_->DrawRect(0, 0, width - 1, height - 1);
  if (font) font->ReleaseUse();
  watch_.Painted(width, height);
}

// Offers each message to the engine's window hook, else to the default procedure, as the
// viewer's panes will.
intptr_t ChildProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  VmWord result = 0;
  if (HookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result)) return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

intptr_t TopProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (message == wnd::kWmSize && child) {
    wnd::MoveWindow(child, 0, 0, static_cast<int>(longParam & 0xFFFF), static_cast<int>((longParam >> 16) & 0xFFFF),
                    true);
    return 0;
  }
  if (message == wnd::kWmDestroy && onScreen) wnd::gtk::PostQuitMessage(0);
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (onScreen)
      wnd::gtk::PumpPending();
    else
      wnd::PumpMessages();
    if (done()) return true;
    usleep(5000);
  }
  return false;
}

struct Options {
  bool gtk = false;
  bool tree = false;
  bool graphic = false;
  bool stay = false;
  std::string shot;
  std::string image;
  std::vector<std::string> catalogs;
  std::string entityRc;
  std::vector<const char*> files;  // [DOC [SSH]]
};

bool ParseOptions(int argc, char** argv, Options* options) {
  const ToolOption table[] = {
      FlagOption("--gtk", options->gtk),
      FlagOption("--stay", options->stay),
      FlagOption("--tree", options->tree),
      FlagOption("--graphic", options->graphic),
      TextOption("--shot", options->shot),
      TextOption("--image", options->image),
      CatalogOption(options->catalogs),
      EntityRcOption(options->entityRc),
  };
  auto operand = [&](const char* arg) {
    if (!OptionShaped(arg) && options->files.size() < 2) {
      options->files.push_back(arg);
      return true;
    }
    std::fprintf(stderr, "vmtool wnd-demo: unknown argument '%s'\n", arg);
    return false;
  };
  if (!ReadToolArguments(argc, argv, table, operand)) return false;
  if (options->tree && options->files.empty()) {
    std::fprintf(stderr, "vmtool wnd-demo: --tree needs a document\n");
    return false;
  }
  if (options->graphic && (options->files.size() != 1 || options->tree)) {
    std::fprintf(stderr, "vmtool wnd-demo: --graphic needs one picture\n");
    return false;
  }
  if (!options->gtk && (options->stay || !options->shot.empty())) {
    std::fprintf(stderr, "vmtool wnd-demo: --stay and --shot need --gtk\n");
    return false;
  }
  return true;
}

// The view window's rectangle on the screen against its backing image, pixel for pixel.
bool ScreenMatchesImage() {
  int screenWidth = 0, screenHeight = 0, imageWidth = 0, imageHeight = 0;
  std::vector<uint32_t> screen, backing;
  if (!wnd::gtk::ReadScreenPixels(child, &screenWidth, &screenHeight, &screen) ||
      !gdi::GetBitmapPixels(wnd::WindowImage(child), &imageWidth, &imageHeight, &backing)) {
    std::printf("cannot read the view window\n");
    return false;
  }
  if (screenWidth != imageWidth || screenHeight != imageHeight) {
    std::printf("screen shows %d x %d, backing image %d x %d\n", screenWidth, screenHeight, imageWidth, imageHeight);
    return false;
  }
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != backing[i]) {
      std::printf("pixel (%zu, %zu): screen %06x, backing image %06x\n", i % imageWidth, i / imageWidth, screen[i],
                  backing[i]);
      return false;
    }
  }
  std::printf("screen matches backing image\n");
  return true;
}

// Settled: the last paint had the client area's size and, on a screen, was copied there since.
bool Settled(const PaintWatch& watch) {
  gdi::RECT client;
  wnd::GetClientRect(child, &client);
  bool painted = !wnd::GetUpdateRect(child, nullptr) && watch.lastPaint.cx == client.right &&
                 watch.lastPaint.cy == client.bottom;
  return painted && (!onScreen || wnd::gtk::DrawCount(child) > watch.drawsAtPaint);
}

bool WaitForPaint(const PaintWatch& watch) {
  if (WaitFor([&] { return Settled(watch); }, 10)) return true;
  std::fprintf(stderr, "vmtool wnd-demo: the view window was not drawn\n");
  return false;
}

// One Page Down through the input translation, as a key from the screen arrives; the view's top
// must move unless the whole document fits.
bool PageDownMoves(DocView& view, PaintWatch& watch) {
  int32_t before = view.FirstVisiblePos();
  wnd::InputKey(child, kPageDownKeysym, true);
  wnd::InputKey(child, kPageDownKeysym, false);
  int32_t after = view.FirstVisiblePos();
  std::printf("first position %ld, after Page Down %ld\n", static_cast<long>(before), static_cast<long>(after));
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  if (after == before && (view.Flags() & DocView::kVBarShown)) {
    std::printf("Page Down did not move the view\n");
    return false;
  }
  return true;
}

// Milliseconds of the next input, far enough from the last that no two clicks make a double one.
uint64_t NextInputTime() {
  static uint64_t time = 1000;
  return time += 1000;
}

// A left click at the point through the input translation, as one from the screen arrives.
void ClickAt(int x, int y) {
  const uint64_t time = NextInputTime();
  wnd::InputButton(child, 1, true, x, y, time, 0);
  wnd::InputButton(child, 1, false, x, y, time + 50, 0);
}

// A drag with the left button across the upper part of a selecting view, through the input
// translation: it must leave one mark; its length is printed.
bool DragSelects(DocView& view, PaintWatch& watch) {
  view.SetFlags(static_cast<uint16_t>(view.Flags() | DocView::kSelectable));
  const uint64_t time = NextInputTime();
  wnd::InputButton(child, 1, true, 12, 20, time, 0);
  wnd::InputMotion(child, 200, 50, wnd::kMkLButton);
  wnd::InputMotion(child, 400, 90, wnd::kMkLButton);
  wnd::InputButton(child, 1, false, 400, 90, time + 200, 0);
  // The selection is drawn straight into the window, with no paint: on a screen, wait for the
  // next draw, else a fast build compares before the screen has it.
  if (onScreen) watch.drawsAtPaint = wnd::gtk::DrawCount(child);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  const auto* mark = static_cast<const RangeItem*>(view.Marks().First());
  if (!mark || mark->Next() || mark->End() <= mark->Start()) {
    std::printf("the drag left no selection\n");
    return false;
  }
  std::printf("dragged a selection of %ld characters\n", static_cast<long>(mark->End() - mark->Start()));
  return true;
}

// The window point of the box of the element in the root's children's column, its left square
// (expander) or its name; false when it is not in the window.
bool PointOfChild(TreeView& tree, ElemNode* element, bool expander, int* x, int* y) {
  gdi::RECT client;
  wnd::GetClientRect(child, &client);
  const int left = TreeView::kMargin + tree.BoxWidth() + TreeView::kGap - tree.ScrollX();
  const int px = left + (expander ? 3 : tree.BoxHeight() + 3);
  for (int py = 0; py < client.bottom; ++py) {
    if (tree.NodeAt(px, py).element == element) {
      *x = px;
      *y = py + 3;
      return true;
    }
  }
  return false;
}

// Clicks the expander of the root's first open child with children (closing that branch), then
// the name of the child after it (selecting it); the tree must follow both.
bool ClicksReachTheTree(TreeView& tree, PaintWatch& watch) {
  ElemNode* root = tree.Document() ? tree.Document()->Root() : nullptr;
  ElemNode* branch = root ? root->FirstChild() : nullptr;
  while (branch && !(branch->FirstChild() && !(branch->Flags() & kNodeCollapsed))) branch = branch->NextSibling();
  int x = 0;
  int y = 0;
  if (!branch || !PointOfChild(tree, branch, true, &x, &y)) {
    std::printf("no open branch in the window\n");
    return false;
  }
  ClickAt(x, y);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  if (!(branch->Flags() & kNodeCollapsed)) {
    std::printf("the click left %s open\n", branch->TypeNameText());
    return false;
  }
  std::printf("closed %s\n", branch->TypeNameText());
  ElemNode* target = branch->NextSibling() ? branch->NextSibling() : branch;
  if (!PointOfChild(tree, target, false, &x, &y)) {
    std::printf("%s is not in the window\n", target->TypeNameText());
    return false;
  }
  ClickAt(x, y);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  if (tree.Selected() != target) {
    std::printf("the click did not select %s\n", target->TypeNameText());
    return false;
  }
  std::printf("selected %s\n", target->TypeNameText());
  return true;
}

// The picture declared as the entity PICTURE of a small document in its extension's notation;
// the document stays loaded with the engine.
ExtId* DeclarePicture(const char* file) {
  std::string notation = std::filesystem::path(file).extension().string();
  if (!notation.empty()) notation.erase(0, 1);
  for (char& c : notation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string path = std::filesystem::absolute(file).string();
  const std::string text = "<!DOCTYPE G [<!NOTATION " + notation + " SYSTEM><!ENTITY PICTURE SYSTEM \"" + path +
                           "\" NDATA " + notation + "><!ELEMENT G - O EMPTY>]><G>";
  const VmWord doc = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
  SgmlDoc* document = doc ? GetCurrentHost()->Handles().LookupDocHandle(static_cast<uint32_t>(doc)) : nullptr;
  Entity* entity = document ? document->FindEntity("PICTURE") : nullptr;
  return entity ? entity->GetExtId() : nullptr;
}

// A graphic view of the picture on the window's record; none when it cannot be shown.
GraphicDemoView* ShowPicture(const char* file, PaintWatch& watch) {
  ExtId* entity = DeclarePicture(file);
  HostContext* host = GetCurrentHost();
  Graphic* graphic = entity && host ? host->Graphics().AcquireForEntity(entity, nullptr) : nullptr;
  if (!graphic) return nullptr;
  HostWnd* record = host->Windows().FindOrCreate(child, HostGraphicView::kWindowFlags, 1);
  PlacedGraphic* placement = record ? graphic->PlaceOnDevice(record) : nullptr;
  GraphicDemoView* view = nullptr;
  if (placement) {
    view = new GraphicDemoView(record, placement, entity, watch);  // the window's record owns it
    view->Reset(MapGraphicViewFlags(VM_VIEW_CLICK_CLEARS_REGION), 0, 0, 0);
  }
  graphic->ReleaseUse();
  return view;
}

// Ctrl and the wheel zoom in one step about the mouse; a drag draws a rectangle that becomes the
// highlighted region. Both through the input translation, as from the screen.
bool GraphicZoomsAndDraws(GraphicView& view, PaintWatch& watch) {
  gdi::POINT point{60, 40};
  wnd::ClientToScreen(child, &point);
  wnd::InputWheelNotches(child, 1, point.x, point.y, wnd::kMkControl);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  std::printf("zoom %d\n", static_cast<int>(view.Zoom()));
  if (view.Zoom() != 384) return false;
  const uint64_t time = NextInputTime();
  wnd::InputButton(child, 1, true, 30, 30, time, 0);
  wnd::InputMotion(child, 80, 60, wnd::kMkLButton);
  wnd::InputMotion(child, 140, 110, wnd::kMkLButton);
  wnd::InputButton(child, 1, false, 140, 110, time + 200, 0);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return false;
  const Hotspot* region = view.Hilite();
  if (!region) {
    std::printf("the drag left no region\n");
    return false;
  }
  std::printf("region %d %d %d %d\n", static_cast<int>(region->Rect().x), static_cast<int>(region->Rect().y),
              static_cast<int>(region->Rect().w), static_cast<int>(region->Rect().h));
  return true;
}

int RunDemo(const Options& options, DisplayNode* display, SgmlDoc* treeDocument) {
  wnd::WindowSpec topSpec;
  topSpec.style = wnd::kWsVisible;
  topSpec.rect = gdi::RECT{0, 0, 480, 300};
  topSpec.title = "Vellumat window test";
  topSpec.proc = TopProc;
  wnd::WindowHandle top = wnd::CreateWindow(topSpec);
  wnd::WindowSpec childSpec;
  childSpec.parent = top;
  childSpec.style = wnd::kWsChild | wnd::kWsVisible;
  childSpec.rect = gdi::RECT{0, 0, 480, 300};
  childSpec.proc = ChildProc;
  child = wnd::CreateWindow(childSpec);
  PaintWatch watch;
  DocumentDemoView* documentView = nullptr;
  TreeDemoView* treeView = nullptr;
  GraphicDemoView* graphicView = nullptr;
  if (options.graphic) {
    graphicView = ShowPicture(options.files[0], watch);
    if (!graphicView) {
      std::fprintf(stderr, "vmtool wnd-demo: the picture cannot be shown\n");
      return 1;
    }
    wnd::InvalidateRect(child, nullptr, true);
  } else if (treeDocument) {
    treeView = new TreeDemoView(child, treeDocument, watch);  // the window's record owns it
    if (!treeView->Device()) {
      treeView->Release();
      std::fprintf(stderr, "vmtool wnd-demo: the engine took no record of the window\n");
      return 1;
    }
    wnd::InvalidateRect(child, nullptr, true);
  } else if (display) {
    documentView = new DocumentDemoView(child, watch);  // the window's record owns it
    if (!documentView->Device()) {
      display->Release();
      std::fprintf(stderr, "vmtool wnd-demo: the engine took no record of the window\n");
      return 1;
    }
    documentView->SetDisplay(display, 0, true);
    wnd::InvalidateRect(child, nullptr, true);
  } else {
    auto* app = dynamic_cast<EngineApp*>(CurrentContext());
    HostWnd* record = app ? app->Windows().FindOrCreate(child, 0x2A, 1) : nullptr;
    if (!record) {
      std::fprintf(stderr, "vmtool wnd-demo: the engine took no record of the window\n");
      return 1;
    }
    record->ApplyScrollStyle(0);
    new DemoView(record, watch);  // the window's record owns it from here
    record->SetVScroll(50, 10, 100);
  }

  if (!WaitForPaint(watch)) return 1;
  wnd::MoveWindow(top, 0, 0, 640, 400, true);
  wnd::InvalidateRect(child, nullptr, true);
  wnd::UpdateWindow(child);
  if (!WaitForPaint(watch)) return 1;
  gdi::RECT client;
  wnd::GetClientRect(child, &client);
  if (watch.lastSize.cx != client.right || watch.lastSize.cy != client.bottom) {
    std::printf("the view last heard of %d x %d, the window is %d x %d\n", static_cast<int>(watch.lastSize.cx),
                static_cast<int>(watch.lastSize.cy), client.right, client.bottom);
    return 1;
  }
  if (treeView && !ClicksReachTheTree(*treeView, watch)) return 1;
  if (graphicView && !GraphicZoomsAndDraws(*graphicView, watch)) return 1;
  if (options.stay) wnd::gtk::RunMessageLoop();
  if (!wnd::IsWindow(child)) return 0;
  sys::NoteSaveError(0);
  if (!options.image.empty() && !wnd::SaveWindowPng(child, options.image)) {
    ReportWriteFailure("vmtool wnd-demo", options.image.c_str());
    return 1;
  }
  if (onScreen) {
    if (!options.shot.empty()) {
      if (!wnd::gtk::CaptureWindowPng(top, options.shot)) {
        std::fprintf(stderr, "vmtool wnd-demo: cannot write %s\n", options.shot.c_str());
        return 1;
      }
      std::printf("screenshot %s\n", options.shot.c_str());
    }
    if (!ScreenMatchesImage()) return 1;
  }
  if (documentView) {
    if (!PageDownMoves(*documentView, watch)) return 1;
    if (onScreen && !ScreenMatchesImage()) return 1;
    if (!DragSelects(*documentView, watch)) return 1;
    if (onScreen && !ScreenMatchesImage()) return 1;
  }
  wnd::DestroyWindow(top);
  return 0;
}

}  // namespace

int RunWndDemoCommand(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  for (const char* file : options.files) NoteInputFile("document", file);
  if (!OutputsSpareInputs({options.shot.c_str(), options.image.c_str()})) return 2;
  if (options.gtk) {
    if (!wnd::gtk::Init(&argc, &argv)) {
      std::fprintf(stderr, "vmtool wnd-demo: no display\n");
      return 1;
    }
    onScreen = true;
  }
  // The engine starts in-process as a host starts it, after the screen has set the resolution.
  ToolEngine engine("Vellumat window test", options.catalogs, options.entityRc);
  if (!engine.Started()) return 1;
  ShownDocument shown;
  if (!options.files.empty() && !options.graphic) {
    if (!shown.Load(options.files[0], options.files.size() > 1 ? options.files[1] : nullptr)) return 3;
  }
  DisplayNode* display = shown.TakeDisplay();
  if (options.tree && display) {
    // The tree shows the document itself; the document stays loaded with `shown`.
    display->Release();
    display = nullptr;
  }
  return RunDemo(options, display, options.tree ? shown.Document() : nullptr);
}

}  // namespace vmtool
