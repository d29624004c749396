// The document view's own state: the current-view stack, flags, background, life in the view
// list, and the window-bound ScreenDocView's thumb, palette and tiled background.
#include <gtest/gtest.h>

#include <sstream>

#include "ViewTestSupport.h"
#include "layout/CurrentView.h"
#include "layout/LayoutHost.h"
#include "layout/NavDisplay.h"
#include "support/FakeObjects.h"
#include "view/DocView.h"
#include "view/ScreenDocView.h"
#include "view/ViewList.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"

namespace vm::test {
namespace {

using namespace wnd;

// A document view that writes down its hooks and its deletion.
class TracingDocView : public DocView {
 public:
  // The log is held by reference and written to even in the destructor, so it has to outlive the
  // view.
  TracingDocView(ViewSurface* surface, DisplayNode* display, uint16_t flags,
                 std::vector<std::string>& log)
      : DocView(surface, display, flags), log_(log) {}
  ~TracingDocView() override { log_.push_back("deleted"); }
  void Relayout() override {
    // Logged before the base class runs, so the entry precedes anything the real layout might add.
    log_.push_back("Relayout");
    DocView::Relayout();
  }
  // Does not call the base class or set kPartnerShown, which is why the flag table below expects
  // 0x0100 to be stored without 0x0200.
  void ApplyPartnerSelection() override { log_.push_back("partner"); }
  // Returning null leaves the view without a pattern to draw; the log entry shows which name was
  // parsed out of the background text.
  DeviceRenderer* PatternRenderer(const char* iconName) override {
    log_.push_back(std::string("pattern ") + iconName);
    return nullptr;
  }

 private:
  std::vector<std::string>& log_;
};

class DocViewTest : public ViewFixture {
 protected:
  // Overwrites window_ and record_ on each call, so a test with two views must save the first
  // device before making the second.
  TracingDocView* NewView(uint16_t flags = 0, DisplayNode* display = nullptr) {
    window_ = MakeWindow(200, 100);
    record_ = Attach(window_, 0x2A);
    return new TracingDocView(record_, display, flags, log_);
  }
};

// Two views alternate on the stack, a at even depths and b at odd ones, so a pop that restored the
// wrong entry would show at once. Each push takes a reference on the view and opens a drawing
// level on its device; the pop gives both back.
TEST_F(DocViewTest, PushedViewsPopBackInOrderAndLiveToTheirPop) {
  TracingDocView* a = NewView();
  HostWnd* aDevice = record_;
  TracingDocView* b = NewView();
  // What was current before the test is remembered, since the stack need not start out empty.
  void* outer = CurrentView();
  constexpr int kDepth = 20;
  for (int i = 0; i < kDepth; ++i) {
    DocView* view = i % 2 ? static_cast<DocView*>(b) : a;
    PushCurrentView(view, static_cast<uint8_t>(i % 2 ? kViewShowsNavigatorHits : 0));
    EXPECT_EQ(CurrentView(), view);
    EXPECT_EQ(CurrentOutputDevice(), view->Device());
  }
  // Ten of the twenty pushes were for a: its own reference plus ten makes 11, and its device is
  // ten drawing levels deep.
  EXPECT_EQ(a->UseCount(), 1 + kDepth / 2);
  EXPECT_EQ(aDevice->DrawDepth(), kDepth / 2);
  for (int i = kDepth - 1; i >= 0; --i) {
    EXPECT_EQ(CurrentView(), i % 2 ? static_cast<DocView*>(b) : a) << i;
    EXPECT_EQ(CurrentViewOptions(), i % 2 ? kViewShowsNavigatorHits : 0) << i;
    PopCurrentView();
  }
  EXPECT_EQ(CurrentView(), outer);
  EXPECT_EQ(a->UseCount(), 1);
  EXPECT_EQ(aDevice->DrawDepth(), 0);

  // The stack's reference alone must keep the view alive: releasing the creator's reference
  // deletes nothing, and the pop that follows does.
  PushCurrentView(a);
  a->Release();
  EXPECT_EQ(TakeLog(), "");
  PopCurrentView();
  EXPECT_EQ(TakeLog(), "deleted");
}

TEST_F(DocViewTest, TheViewKeepsItsOwnFlagBits) {
  TracingDocView* view = NewView(0xFFFF);
  // 0xFFFF less 0xFDFC is 0x0203: those three bits are not the caller's to set, and the
  // constructor drops them.
  EXPECT_EQ(view->Flags(), 0xFDFC);
  // The result grades the change: 0 needs no redraw, 1 a repaint, 2 a new layout as well. In the
  // last row 0x0204 | 0x0003 loses 0x0203 and leaves 0x0004, which equals the old value, so
  // nothing happens.
  struct Case {
    uint16_t from, to;
    int result;
    const char* calls;
    uint16_t stored;
  } cases[] = {
      {0x0000, 0x0040, 1, "", 0x0040},
      {0x0040, 0x0000, 1, "", 0x0000},
      {0x0000, 0x0080, 2, "Relayout", 0x0080},
      {0x0000, 0x0100, 2, "partner; Relayout", 0x0100},
      {0x0000, 0x0004, 0, "", 0x0004},
      {0x0004, 0x0204 | 0x0003, 0, "", 0x0004},
  };
  for (const Case& c : cases) {
    view->SetFlags(c.from);
    // Setting the starting flags may itself log calls and invalidate the window. Both traces are
    // cleared here so that the checks see the second SetFlags alone.
    TakeLog();
    ValidateRect(window_);
    EXPECT_EQ(view->SetFlags(c.to), c.result) << c.to;
    EXPECT_EQ(TakeLog(), c.calls) << c.to;
    EXPECT_EQ(view->Flags(), c.stored) << c.to;
    EXPECT_EQ(GetUpdateRect(window_, nullptr), c.result != 0) << c.to;
  }
}

// Showing the partner's selection marks it shown; switching it off clears the mark.
class PartnerShown : public DocView {
 public:
  using DocView::DocView;
  // Stands in for a partner selection that was really applied, by setting the bit that callers
  // cannot set through SetFlags.
  void ApplyPartnerSelection() override { SetViewBits(kPartnerShown, true); }
};

TEST_F(DocViewTest, ThePartnersSelectionGoesWithItsFlag) {
  window_ = MakeWindow(200, 100);
  auto* view = new PartnerShown(Attach(window_, 0x2A), nullptr, 0);
  EXPECT_EQ(view->SetFlags(0x0100), 2);
  // The requested 0x0100 plus the 0x0200 that the hook set. Switching 0x0100 off must take 0x0200
  // along, or the view would still count the marks as shown.
  EXPECT_EQ(view->Flags(), 0x0300);
  EXPECT_EQ(view->SetFlags(0x0000), 2);
  EXPECT_EQ(view->Flags(), 0x0000);
}

// A navigator view shows hit counts exactly while the partner's marks are lent to its boxes; a
// view of another display never does.
TEST_F(DocViewTest, ANavigatorViewShowsHitsWhileThePartnersMarksAreShown) {
  struct Case {
    bool navigator;
    uint16_t flags;
    uint8_t options;
  };
  const Case cases[] = {
      {true, 0x0100, kViewShowsNavigatorHits},
      {true, 0x0000, 0},
      {false, 0x0100, 0},
  };
  for (const Case& c : cases) {
    window_ = MakeWindow(200, 100);
    DisplayNode* display = c.navigator ? static_cast<DisplayNode*>(new NavDisplay(nullptr, nullptr, nullptr))
                                       : new DocDisplay(nullptr, nullptr, 0);
    auto* view = new PartnerShown(Attach(window_, 0x2A), display, 0);
    view->SetFlags(c.flags);
    // No options are passed here, unlike in the stack test, so the ones read back are derived from
    // the view: hits need both a navigator display and the partner flag.
    PushCurrentView(view);
    EXPECT_EQ(CurrentViewOptions(), c.options) << c.navigator << " " << c.flags;
    PopCurrentView();
  }
}

TEST_F(DocViewTest, BackgroundsNearerBlackDarkenTheDevice) {
  FakeDisplay display("d", nullptr, nullptr, DisplayKind::kDocument);
  TracingDocView* view = NewView(0, &display);
  // The two middle greys sit on either side of the limit: 0x7f (127) is still nearer black, 0x80
  // (128) already nearer white.
  struct Case {
    const char* text;
    bool dark;
  } cases[] = {
      {"#000080", true}, {"#7f7f7f", true}, {"#808080", false}, {"#c0c0c0", false},
  };
  for (const Case& c : cases) {
    view->SetBackground(c.text);
    EXPECT_EQ(record_->Dark(), c.dark) << c.text;
    // Paper and text swap together, so text stays readable: a dark background gives white on
    // black, any other black on white.
    EXPECT_EQ(record_->PaperColor(), record_->StdColor(c.dark ? OutputDevice::kBlack : OutputDevice::kWhite));
    EXPECT_EQ(record_->TextColor(), record_->StdColor(c.dark ? OutputDevice::kWhite : OutputDevice::kBlack));
    ASSERT_NE(view->BackgroundColor(), nullptr);
  }
  // A space before the name and a missing closing bracket are both tolerated; either text yields
  // the name "tile".
  for (const char* text : {"\\pattern( tile)", "\\pattern(tile"}) {
    view->SetBackground(text);
    EXPECT_EQ(TakeLog(), "pattern tile") << text;
    EXPECT_FALSE(record_->Dark());
    // The colour loop left a colour set, so null here shows that a pattern background replaces it.
    EXPECT_EQ(view->BackgroundColor(), nullptr);
  }
}

TEST_F(DocViewTest, ViewsEnterTheListAtTheFrontAndLeaveWithTheirDevice) {
  ViewList* list = host_->DocViewList();
  TracingDocView* first = NewView();
  HostWnd* firstDevice = record_;
  TracingDocView* second = NewView();
  EXPECT_EQ(list->First(), second);
  EXPECT_EQ(second->Next(), first);
  EXPECT_EQ(first->Window(), firstDevice->Window());

  // Destroying the window gives up the reference the view was created with. This extra one keeps
  // the view alive so that its detached state can be inspected: out of the list, with no device
  // and no window.
  second->AddRef();
  DestroyWindow(window_);
  EXPECT_EQ(list->First(), first);
  EXPECT_EQ(second->Device(), nullptr);
  EXPECT_EQ(second->Window(), 0);
  EXPECT_EQ(TakeLog(), "");
  second->Release();
  EXPECT_EQ(TakeLog(), "deleted");
  // No extra reference was taken on the first view, so losing its device deletes it straight away.
  firstDevice->Destroy();
  EXPECT_EQ(TakeLog(), "deleted");
  EXPECT_TRUE(list->IsEmpty());
}

TEST_F(DocViewTest, ScalingByTheScreenReadsTheLowHalf) {
  // The expected values below hold for a 96 dpi screen, so the test stops here on any other.
  ASSERT_EQ(gdi::ScreenDpiX(), 96);
  // The low 16 bits of 0x10060 are 0x60, or 96, giving 100 * 96 / 96 = 100. Using the whole number
  // would give a far larger result. With 192 it is 100 * 192 / 96 = 200.
  EXPECT_EQ(ScaleByScreenDpi(100, 0x10060), 100);
  EXPECT_EQ(ScaleByScreenDpi(100, 192), 200);
}

TEST_F(DocViewTest, AScreenViewMovesItsThumbBeforeScrolling) {
  window_ = MakeWindow(200, 100);
  auto* view = new ScreenDocView(window_, 0x1FF);
  // The screen view's constructor binds the window itself, so the record is looked up instead of
  // coming from Attach().
  record_ = host_->Windows().Find(window_);
  ASSERT_NE(record_, nullptr);
  EXPECT_EQ(view->Device(), record_);
  EXPECT_EQ(record_->Flags(), ScreenDocView::kWindowFlags);
  // Stricter than the plain view: of 0x1FF the bits 0x103 are dropped, including the 0x100 that
  // DocView accepts from its caller.
  EXPECT_EQ(view->Flags(), 0xFC);
  record_->SetVScroll(0, 10, 100);
  Send(kWmVScroll, MakeWordParam(kSbThumbPosition, 4096));
  // The bar must hold the position carried in the message, not a value recomputed from the
  // document.
  EXPECT_EQ(GetScrollPos(window_, kSbVert), 4096);
  // No window was made under this handle, so the view exists but has no device.
  auto* unbound = new ScreenDocView(0x4242, 0);  // the view list keeps it
  EXPECT_EQ(unbound->Device(), nullptr);
}

// A screen view with a display that has two colours of its own.
class ColouredScreenView : public ScreenDocView {
 public:
  using ScreenDocView::ScreenDocView;
  DisplayNode* Display() override { return &display; }
  FakeDisplay display{"d", nullptr, nullptr, DisplayKind::kDocument};
  std::vector<PaletteRgb> DisplayColors() override { return {{255, 0, 0}, {0, 255, 0}}; }
  DeviceRenderer* PatternRenderer(const char*) override { return pattern; }
  // Null until a test sets it. The lookup above ignores the name and returns this, so it must be
  // set before SetBackground() asks for a pattern.
  DeviceRenderer* pattern = nullptr;
};

TEST_F(DocViewTest, AScreenViewsPaletteIsBlackWhiteBackgroundThenTheDisplays) {
  window_ = MakeWindow(200, 100);
  auto* view = new ColouredScreenView(window_, 0);
  view->SetBackground("#000080");
  // The palette is read after this call in both halves of the test, so that it reflects the
  // background just set.
  view->OnDisplayChanged();
  const gdi::HPALETTE first = view->OwnPalette();
  ASSERT_NE(first, 0u);
  // Called with no buffer, GetPaletteEntries returns the number of entries, which sizes the vector
  // for the second call that fills it.
  std::vector<gdi::PALETTEENTRY> entries(gdi::GetPaletteEntries(first, 0, 0, nullptr));
  gdi::GetPaletteEntries(first, 0, static_cast<unsigned>(entries.size()), entries.data());
  EXPECT_EQ(entries, (std::vector<gdi::PALETTEENTRY>{
                         {0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 128, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}}));
  HostWnd* device = host_->Windows().Find(window_);
  // The view's palette is the window's only source: realised as it is.
  EXPECT_EQ(device->PaletteSources().GetPalette(), first);
  view->SetBackground(nullptr);
  view->OnDisplayChanged();
  // Without a background colour its slot is left out rather than filled: black, white and the
  // display's two colours make 4.
  EXPECT_EQ(gdi::GetPaletteEntries(view->OwnPalette(), 0, 0, nullptr), 4u);
  // The new palette takes the place of the old one; a count of 2 would mean that the earlier
  // source had stayed registered.
  EXPECT_EQ(device->PaletteSources().SourceCount(), 1u);
  EXPECT_EQ(device->PaletteSources().GetPalette(), view->OwnPalette());
}

class PatternRenderer : public DeviceRenderer {
 public:
  // Creates a new bitmap on each call and hands it to the caller, who must return it through
  // ReleaseBitmap() to have it deleted.
  gdi::HBITMAP AcquireBitmap(gdi::HDC dc, int* width, int* height) override {
    *width = 10;
    *height = 10;
    return bitmap_ = gdi::CreateCompatibleBitmap(dc, 10, 10);
  }
  void ReleaseBitmap(gdi::HBITMAP bitmap) override { gdi::DeleteObject(bitmap); }

 private:
  gdi::HBITMAP bitmap_ = 0;
};

// Tiles are aligned to the window's origin, not to the corner of the area being painted, so
// partial repaints join without a seam.
TEST_F(DocViewTest, APatternTilesOnTheWindowsGrid) {
  window_ = MakeWindow(100, 100);
  auto* view = new ColouredScreenView(window_, 0);
  auto* pattern = new PatternRenderer;
  HostWnd* device = host_->Windows().Find(window_);
  device->AttachRenderer(pattern);
  // Has to come before SetBackground(), which looks the renderer up through PatternRenderer().
  view->pattern = pattern;
  view->SetBackground("\\pattern(tile)");
  ASSERT_EQ(view->BackgroundPattern(), pattern);
  RecordDrawing(window_, true);
  device->BeginDraw();
  // The arguments are corners, so the area runs from 5 to 25 both ways. Tile edges at 10 and 20
  // cut it into strips of 5, 10 and 5, giving three by three copies.
  view->DrawBackground(5, 5, 25, 25);
  device->EndDraw();
  std::istringstream log(DrawingLog(window_));
  std::vector<std::string> copies;
  // The drawing log may hold other calls too, so just the copies are kept for counting.
  for (std::string line; std::getline(log, line);)
    if (line.rfind("BitBlt", 0) == 0) copies.push_back(line);
  ASSERT_EQ(copies.size(), 9u);
  // The first piece starts 5 into its tile, hence source 5,5 and a size of 5. The middle one, at
  // index 4, is a whole tile from 0,0, and the last is cut to 5 by the area's far edge.
  EXPECT_EQ(copies[0], "BitBlt 5 5 5 5 5 5 SRCCOPY");
  EXPECT_EQ(copies[4], "BitBlt 10 10 10 10 0 0 SRCCOPY");
  EXPECT_EQ(copies[8], "BitBlt 20 20 5 5 0 0 SRCCOPY");
}

}  // namespace
}  // namespace vm::test
