// A window device's painting and drawing: WM_PAINT off-screen and direct, size changes while
// painting, text shadows, measuring text, cursors by hit kind, pens, raster operations on real
// pixels, icons and tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ViewTestSupport.h"
#include "context/LibraryGlobals.h"
#include "gdi/Gdi.h"
#include "layout/FontCache.h"
#include "support/FixedFontGuard.h"
#include "sys/Resource.h"
#include "sys/Timer.h"
#include "view/PaletteSourceList.h"
#include "wnd/Cursor.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"

namespace vm::test {
namespace {

using namespace wnd;

// The lines of a drawing log that start with the word.
std::vector<std::string> LinesOf(const std::string& log, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  // The space after the word keeps out longer names that begin the same way.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(word + " ", 0) == 0) lines.push_back(line);
  return lines;
}

// Reads the window's image row by row, one 0xRRGGBB value for each pixel, so (x, y) is at y times
// the window's width plus x.
std::vector<uint32_t> Pixels(WindowHandle window) {
  std::vector<uint32_t> pixels;
  gdi::GetBitmapPixels(WindowImage(window), nullptr, nullptr, &pixels);
  return pixels;
}

// Adds a sample picture whose pixels can be compared between ways of painting, or before and after
// an operation.
class ViewWndPaint : public ViewFixture {
 protected:
  // Draws a little of everything: text, colours, a gradient and lines.
  void PaintSample() {
    // Covers the whole extent first, so the result does not depend on what the window showed
    // before.
    record_->FillRect(0, 0, record_->Width(), record_->Height(), record_->PaperColor());
    for (int x = 0; x < 60; ++x) {
      // One column for each colour: x = 1 gives "#04fb80". The last, x = 59, gives 236 and 19, so
      // both values stay within a byte.
      std::string name = "#" + Hex(x * 4) + Hex(255 - x * 4) + "80";
      record_->FillRect(x, 40, x + 1, 60, record_->CreateColor(name.c_str()));
    }
    record_->FillRect(70, 5, 90, 30, record_->CreateColor("red"));
    // Lines and text use the colour and font selected last, so these selections must come before
    // the drawing calls.
    record_->SelectColor(record_->CreateColor("navy"));
    record_->DrawLine(0, 35, 100, 35);
    record_->SelectFont(record_->DefaultFont(0, 0));
    record_->DrawText(5, 20, "Sample", 6);
  }
  // Writes the low eight bits as two lowercase digits, with a leading zero where needed: 4 becomes
  // "04".
  static std::string Hex(int value) {
    const char* digits = "0123456789abcdef";
    return {digits[(value >> 4) & 15], digits[value & 15]};
  }
};

TEST_F(ViewWndPaint, AnEmptyWindowIsOnlyValidated) {
  MakeView(0, 0, 0x2A);
  RecordDrawing(window_, true);
  InvalidateRect(window_, nullptr, true);
  // Sent directly, so the handler runs whether or not a window without area has anything to
  // update. It has to validate without calling the view or drawing.
  Send(kWmPaint);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_FALSE(GetUpdateRect(window_, nullptr));
  EXPECT_EQ(DrawingLog(window_), "");
}

TEST_F(ViewWndPaint, ASizeChangeWhilePaintingReachesTheViewOnceAfterwards) {
  LoggingView* view = MakeView(200, 100, 0x2A);
  // Giving the bar a range shows it, which narrows the client area by 16 and raises a size change
  // in the middle of the paint.
  view->onPaint = [&] { SetScrollRange(window_, kSbVert, 0, 16, true); };
  InvalidateRect(window_, nullptr, true);
  UpdateWindow(window_);
  EXPECT_EQ(TakeLog(), "OnPaint 200 100; OnSize 184 100");

  // Likewise inside drawing levels, whose nesting takes one DC.
  view->onPaint = nullptr;
  RecordDrawing(window_, true);
  record_->BeginDraw();
  record_->BeginDraw();
  // An empty range hides the bar again, so the width goes back from 184 to 200 while two levels
  // are open.
  SetScrollRange(window_, kSbVert, 0, 0, true);
  record_->EndDraw();
  // Closing the inner level is not enough: the size change is held until the outermost one ends.
  EXPECT_EQ(TakeLog(), "");
  record_->EndDraw();
  EXPECT_EQ(TakeLog(), "OnSize 200 100");
  // The background mode is set when a DC is prepared, so one line means the inner level used the
  // outer one's DC.
  EXPECT_EQ(LinesOf(DrawingLog(window_), "SetBkMode").size(), 1u);
}

TEST_F(ViewWndPaint, OffScreenAndDirectPaintingLeaveTheSamePixels) {
  struct Case {
    const char* setting;
    size_t copies;  // whole-extent copies from a memory bitmap, one per off-screen paint
  } cases[] = {{"YES", 1}, {"no", 0}, {"No", 0}};
  // The pixels of the first, off-screen case, which the direct cases must match exactly.
  std::vector<uint32_t> first;
  for (const Case& c : cases) {
    // The setting has to be in place before the window paints. "no" turns off-screen painting off
    // in either spelling.
    Library().offscreen = OffscreenFlag(c.setting);
    LoggingView* view = MakeView(120, 80, 0x2A);
    view->onPaint = [this] { PaintSample(); };
    RecordDrawing(window_, true);
    InvalidateRect(window_, nullptr, true);
    UpdateWindow(window_);
    std::string log = DrawingLog(window_);
    EXPECT_EQ(LinesOf(log, "BitBlt").size(), c.copies) << c.setting;
    if (c.copies) {
      EXPECT_EQ(LinesOf(log, "BitBlt")[0], "BitBlt 0 0 120 80 0 0 SRCCOPY");
    }
    std::vector<uint32_t> pixels = Pixels(window_);
    if (first.empty()) {
      first = pixels;
    } else {
      EXPECT_EQ(pixels, first) << c.setting;
    }
  }
  // Turns off-screen painting back on for whatever runs next.
  Library().offscreen = 1;
}

// WM_SIZE's extent is anyone's claim: the view hears it, but the paint's bitmap stops at the
// window's client area.
TEST_F(ViewWndPaint, AClaimedSizeBeyondTheWindowPaintsNoMoreThanItsClientArea) {
  Library().offscreen = 1;
  LoggingView* view = MakeView(400, 300, 0x2A);
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  view->onPaint = [&] {
    // During the paint, Dc() is the off-screen one, so its capabilities give the size of the
    // bitmap that was made.
    bitmapWidth = gdi::GetDeviceCaps(record_->Dc(), gdi::kHorzRes);
    bitmapHeight = gdi::GetDeviceCaps(record_->Dc(), gdi::kVertRes);
  };
  // The device takes the claimed extent as its own, so OnPaint reports 32767 too; just the bitmap
  // and the copy are held to the client area.
  Send(kWmSize, 0, MakeSizeParam(32767, 32767));
  RecordDrawing(window_, true);
  InvalidateRect(window_, nullptr, true);
  UpdateWindow(window_);
  EXPECT_EQ(TakeLog(), "OnSize 32767 32767; OnPaint 32767 32767");
  gdi::RECT client{};
  ASSERT_TRUE(GetClientRect(window_, &client));
  EXPECT_EQ(bitmapWidth, client.right - client.left);
  EXPECT_EQ(bitmapHeight, client.bottom - client.top);
  EXPECT_EQ(LinesOf(DrawingLog(window_), "BitBlt"),
            std::vector<std::string>{"BitBlt 0 0 " + std::to_string(client.right) + " " +
                                     std::to_string(client.bottom) + " 0 0 SRCCOPY"});
}

TEST_F(ViewWndPaint, TextShadowsAreOffsetByTheFontHeight) {
  // The expected positions depend on font metrics, so the fonts must be the same everywhere.
  FixedFontGuard fixed;
  struct Case {
    uint16_t size;
    // Each half of the byte is an offset with 8 as zero, x in the high half and y in the low one,
    // scaled by the font's height over 56. At size 4200 the height is 56: 0x9A is (+1, +2), moving
    // (10, 55) to (11, 57), and 0x67 is (-2, -1), giving (8, 54). 0 means no shadow.
    uint8_t shadow;
    const char* shadowAt;  // "" for none
    const char* textAt;
  } cases[] = {
      {4200, 0, "", "TextOut 10 55"},
      {4200, 0x9A, "TextOut 11 57", "TextOut 10 55"},
      {4200, 0x67, "TextOut 8 54", "TextOut 10 55"},
      // 20 / 56 truncates toward zero either way.
      {1500, 0x79, "TextOut 10 84", "TextOut 10 84"},
  };
  MakeView(200, 150, 0x2A);
  ColorEntry* text = record_->CreateColor("#102030");
  ColorEntry* shadow = record_->CreateColor("#a0b0c0");
  RecordDrawing(window_, true);
  for (const Case& c : cases) {
    ClearDrawingLog(window_);
    record_->BeginDraw();
    FontEntry* font = record_->CreateFont("Arial", c.size, 0, 0);
    record_->SelectFont(font);
    record_->SelectColor(text);
    record_->SetShadow(c.shadow, shadow);
    // The y given here is the baseline; TextOut gets the top of the text, 100 - 45 = 55 at size
    // 4200 and 100 - 16 = 84 at 1500.
    record_->DrawText(10, 100, "ab", 2);
    record_->EndDraw();
    // CreateFont hands out a use of the entry, which is given back once the level that selected
    // the font has ended.
    font->ReleaseUse();
    std::vector<std::string> outs = LinesOf(DrawingLog(window_), "TextOut");
    std::vector<std::string> colours = LinesOf(DrawingLog(window_), "SetTextColor");
    // The shadow is drawn first so that the text lies over it. Stopping here on a wrong count also
    // protects the indexing below.
    ASSERT_EQ(outs.size(), c.shadow ? 2u : 1u) << c.size;
    // Compares the beginning alone, since the log line goes on after the position.
    EXPECT_EQ(outs.back().rfind(c.textAt, 0), 0u) << outs.back();
    if (c.shadow) {
      EXPECT_EQ(outs[0].rfind(c.shadowAt, 0), 0u) << outs[0];
      // The shadow colour, then the text colour back.
      ASSERT_GE(colours.size(), 3u);
      EXPECT_EQ(colours[colours.size() - 2], "SetTextColor #a0b0c0");
      EXPECT_EQ(colours.back(), "SetTextColor #102030");
    }
  }
}

TEST_F(ViewWndPaint, HitKindsChooseTheirCursors) {
  MakeView(100, 100, 0x2A);
  VmWord answer = 0;
  std::vector<VmWord> request;
  // Captures answer by reference, so the test can change the host's reply further down without
  // listening again.
  engine_.Listen(VM_EV_SET_CURSOR, [&](const RecordedEvent& event) {
    request = event.words;
    return answer;
  });
  struct Case {
    std::vector<int> kinds;
    int slot;  // -1: the arrow
  } cases[] = {
      {{0, 10}, -1},
      {{13}, kCursorHand},
      {{2, 5, 11, 14}, kCursorPopup},
      {{8, 9}, kCursorToggle},
      {{15}, kCursorZoom},
      {{1, 3, 4, 6, 7, 12, 16}, kCursorLink},
  };
  for (const Case& c : cases) {
    for (int kind : c.kinds) {
      // Clears the cursor, so that one left by the previous kind cannot pass for this one.
      SetCursor(nullptr);
      record_->SetHitCursor(1, 2, 3, kind, 4);
      // The host is asked first and gets all five arguments in their order, the hit kind fourth.
      // Its answer of 0 leaves the choice to the device.
      EXPECT_EQ((request), (std::vector<VmWord>{1, 2, 3, kind, 4})) << kind;
      const sys::Cursor* expected = c.slot < 0 ? sys::ArrowCursor() : host_->NamedCursor(c.slot);
      // Without this, a missing cursor would compare equal to the null set above.
      ASSERT_NE(expected, nullptr) << kind;
      EXPECT_EQ(GetCursor(), expected) << kind;
    }
  }
  answer = 7;  // the host set its own
  // Counting calls shows that the device left the cursor alone, which comparing cursors could not
  // if it set the same one again.
  int before = SetCursorCount();
  record_->SetHitCursor(1, 2, 3, 13, 4);
  EXPECT_EQ(SetCursorCount(), before);
}

TEST_F(ViewWndPaint, TextIsMeasuredInTheOpenLevelsDcWhereFontsAreMadeToo) {
  MakeView(100, 100, 0x2A);
  FontEntry* arial = record_->CreateFont("Arial", 1100, 0, 1);
  // No level is open yet, so this is the width that measuring inside a level must reproduce.
  const int onScreen = record_->TextWidth(arial, "Widths", 6);
  EXPECT_EQ(onScreen, arial->TextWidth("Widths", 6));
  EXPECT_GT(onScreen, 0);
  RecordDrawing(window_, true);
  record_->BeginDraw();
  EXPECT_EQ(record_->TextWidth(arial, "Widths", 6), onScreen);
  EXPECT_EQ(record_->TextWidth(arial, "Widths", 6), onScreen);
  EXPECT_EQ(record_->CurrentFont(), arial);
  // Made current once.
  EXPECT_EQ(LinesOf(DrawingLog(window_), "SelectObject").size(), 1u);
  // A font made inside the level reads its metrics there, and the level's font comes back.
  FontEntry* courier = record_->CreateFont("Courier New", 1000, 0, 0);
  std::vector<std::string> selected = LinesOf(DrawingLog(window_), "SelectObject");
  ASSERT_EQ(selected.size(), 3u);
  // The three selections are arial for measuring, courier for its metrics, and arial again.
  // Without the last, the level would go on with a font other than the one CurrentFont names.
  EXPECT_EQ(selected[2], selected[0]);
  record_->EndDraw();
  arial->ReleaseUse();
  courier->ReleaseUse();
}

TEST_F(ViewWndPaint, OneColourMakesOnePenPerLevel) {
  MakeView(100, 100, 0x2A);
  ColorEntry* red = record_->CreateColor("red");
  RecordDrawing(window_, true);
  record_->BeginDraw();
  record_->SelectColor(red);
  record_->SelectColor(red);
  record_->EndDraw();
  // The second SelectColor finds the colour already current and selects nothing.
  EXPECT_EQ(LinesOf(DrawingLog(window_), "SelectObject").size(), 1u);
  record_->BeginDraw();
  record_->SelectColor(red);
  record_->EndDraw();
  // The log runs on from the first level, so 2 means one more selection: a new level does not
  // inherit the pen.
  EXPECT_EQ(LinesOf(DrawingLog(window_), "SelectObject").size(), 2u);
}

TEST_F(ViewWndPaint, TheChangeBarTakesTheTextColour) {
  MakeView(100, 100, 0x2A);
  for (bool dark : {false, true}) {
    ClearDrawingLog(window_);
    RecordDrawing(window_, true);
    // Set before the level opens, so the level starts with the matching text colour. No colour is
    // selected here; the bar takes black by default and white when dark.
    record_->SetDark(dark);
    record_->BeginDraw();
    record_->DrawChangeBar(10, 20);
    record_->EndDraw();
    std::string log = DrawingLog(window_);
    EXPECT_NE(log.find("SetTextColor " + std::string(dark ? "#ffffff" : "#000000")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Polyline 3,10 3,20"), std::string::npos) << log;
  }
}

TEST_F(ViewWndPaint, RasterOperationsOnRealPixels) {
  LoggingView* view = MakeView(120, 80, 0x2A);
  view->onPaint = [this] { PaintSample(); };
  UpdateWindow(window_);
  const std::vector<uint32_t> sample = Pixels(window_);
  // Runs each step in a level of its own, so the pixels are read after the level has closed.
  auto draw = [&](const std::function<void()>& step) {
    record_->BeginDraw();
    step();
    record_->EndDraw();
  };
  // Done twice, each leaves every byte as it was.
  std::function<void()> twice[] = {
      [&] { record_->InvertRect(3, 30, 70, 50); },
      [&] { record_->DrawNotRect(2, 2, 60, 45); },
      [&] { record_->DrawFocusRect(50, 50, 4, 10); },
  };
  for (auto& step : twice) {
    draw(step);
    // Without this check an operation that draws nothing would pass the comparison below.
    EXPECT_NE(Pixels(window_), sample);
    draw(step);
    EXPECT_EQ(Pixels(window_), sample);
  }

  // DrawRect includes its right and bottom edges, and only its outline changes.
  draw([&] {
    record_->SelectColor(record_->CreateColor("black"));
    record_->FillRect(0, 0, 10, 10, record_->CreateColor("white"));
    record_->DrawRect(2, 2, 5, 4);
  });
  std::vector<uint32_t> pixels = Pixels(window_);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Corners (2, 2) and (5, 4) make an outline 4 wide and 3 high; just (3, 3) and (4, 3) lie
      // inside it and stay white.
      bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 4;
      bool edge = inside && (x == 2 || x == 5 || y == 2 || y == 4);
      // 120 is the window's width, hence the length of a row.
      EXPECT_EQ(pixels[y * 120 + x], edge ? 0u : 0xFFFFFFu) << x << "," << y;
    }

  // Focus rectangles take their corners in any order; coinciding corners draw nothing.
  draw([&] { record_->DrawFocusRect(9, 9, 2, 2); });
  std::vector<uint32_t> reversed = Pixels(window_);
  // Takes the reversed rectangle off again, so the next one starts from the same pixels and can be
  // compared with it.
  draw([&] { record_->DrawFocusRect(9, 9, 2, 2); });
  draw([&] { record_->DrawFocusRect(2, 2, 9, 9); });
  EXPECT_EQ(Pixels(window_), reversed);
  draw([&] { record_->DrawFocusRect(2, 2, 9, 9); });
  std::vector<uint32_t> before = Pixels(window_);
  draw([&] { record_->DrawFocusRect(4, 4, 4, 4); });
  EXPECT_EQ(Pixels(window_), before);
}

TEST_F(ViewWndPaint, IconsKeepTheBackgroundWhereTheyAreTransparent) {
  MakeView(40, 40, 0x2A);
  for (int icon = 0; icon < kBuiltinBitmapCount; ++icon) {
    const sys::Bitmap* art = host_->BuiltinBitmap(icon);
    ASSERT_NE(art, nullptr) << icon;
    // The bitmap is two cells by two: the upper row holds the picture and the lower row its mask,
    // white where the icon is opaque and black where the background shows.
    const int cellWidth = art->Width() / 2;
    const int cellHeight = art->Height() / 2;
    // 1 draws the left column of cells and 0 the right one.
    for (int firstColumn : {1, 0}) {
      std::vector<uint32_t> drawn[2];
      // Two backgrounds tell a transparent pixel from one that merely has the background's colour.
      const char* backgrounds[2] = {"red", "blue"};
      for (int b = 0; b < 2; ++b) {
        record_->BeginDraw();
        record_->FillRect(0, 0, 40, 40, record_->CreateColor(backgrounds[b]));
        record_->DrawIcon(icon, 0, 0, firstColumn);
        record_->EndDraw();
        drawn[b] = Pixels(window_);
      }
      const int column = firstColumn ? 0 : cellWidth;
      int opaque = 0;
      for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
          const uint32_t lower = art->Pixel(column + x, cellHeight + y) & 0xFFFFFF;
          const uint32_t upper = art->Pixel(column + x, y) & 0xFFFFFF;
          const size_t at = static_cast<size_t>(y) * 40 + x;
          // The mask has to be pure black and white, or the two branches below would not cover it.
          ASSERT_TRUE(lower == 0xFFFFFF || lower == 0) << icon << " lower row " << x << "," << y;
          if (lower == 0xFFFFFF) {
            ++opaque;
            EXPECT_EQ(drawn[0][at], upper) << icon << " at " << x << "," << y;
            EXPECT_EQ(drawn[1][at], upper) << icon << " at " << x << "," << y;
          } else {
            EXPECT_EQ(drawn[0][at], 0xFF0000u) << icon << " at " << x << "," << y;
            EXPECT_EQ(drawn[1][at], 0x0000FFu) << icon << " at " << x << "," << y;
          }
        }
      // A fully black mask would satisfy the loop without testing one pixel of the picture.
      EXPECT_GT(opaque, 0) << icon;
    }
  }
}

// Lends the device a plain bitmap, or none, and counts releases and its own deletion.
class TestRenderer : public DeviceRenderer {
 public:
  TestRenderer(int width, int height, int* deleted) : width_(width), height_(height), deleted_(deleted) {}
  ~TestRenderer() override {
    if (deleted_) ++*deleted_;
  }
  gdi::HBITMAP AcquireBitmap(gdi::HDC dc, int* width, int* height) override {
    // A width of 0 stands for a renderer without an image; the two sizes are then left unwritten,
    // so the caller must look at the handle first.
    if (width_ == 0) return 0;
    *width = width_;
    *height = height_;
    // The bitmap belongs to the renderer and lives until ReleaseBitmap deletes it.
    bitmap_ = gdi::CreateCompatibleBitmap(dc, width_, height_);
    return bitmap_;
  }
  void ReleaseBitmap(gdi::HBITMAP bitmap) override {
    EXPECT_EQ(bitmap, bitmap_);
    gdi::DeleteObject(bitmap);
    ++released;
  }
  int released = 0;

 private:
  int width_;
  int height_;
  // Points at the test's counter, which must outlive the renderer; null when nobody counts.
  int* deleted_;
  gdi::HBITMAP bitmap_ = 0;
};

TEST_F(ViewWndPaint, TilingCoversTheExtentOrErases) {
  MakeView(25, 15, 0x2A);
  struct Case {
    int size;
    const char* expected;  // count of the drawing log's lines of a kind
    // Tiles of 10 need 3 columns and 2 rows to cover 25 x 15, so 6 copies; without an image a
    // single fill does it.
    size_t count;
  } cases[] = {{10, "BitBlt", 6}, {0, "PatBlt", 1}};
  for (const Case& c : cases) {
    // Lives on the stack and is passed for the one call, not attached, because a device deletes
    // the renderers attached to it.
    TestRenderer renderer(c.size, c.size, nullptr);
    ClearDrawingLog(window_);
    RecordDrawing(window_, true);
    record_->BeginDraw();
    record_->TileImage(&renderer);
    record_->EndDraw();
    std::vector<std::string> lines = LinesOf(DrawingLog(window_), c.expected);
    EXPECT_EQ(lines.size(), c.count) << c.size;
    if (c.size) {
      // The bitmap is fetched and given back once for the whole area, not once for each tile.
      EXPECT_EQ(renderer.released, 1);
      // The last tile starts at (20, 10) and is copied whole, though it reaches past the extent.
      EXPECT_EQ(lines.back(), "BitBlt 20 10 10 10 0 0 SRCCOPY");
    } else {
      EXPECT_EQ(lines[0], "PatBlt 0 0 25 15 WHITENESS");
    }
  }
}

TEST_F(ViewWndPaint, DestroyingTheDeviceDeletesItsRenderers) {
  MakeView(25, 15, 0x2A);
  int deleted = 0;
  record_->AttachRenderer(new TestRenderer(1, 1, &deleted));
  record_->AttachRenderer(new TestRenderer(1, 1, &deleted));
  auto* kept = new TestRenderer(1, 1, &deleted);
  record_->AttachRenderer(kept);
  // Detaching hands ownership back to the caller, who deletes the renderer below.
  record_->DetachRenderer(kept);
  // Takes the view along as well; record_ must not be used after this.
  record_->Destroy();
  EXPECT_EQ(deleted, 2);
  delete kept;
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
}

TEST_F(ViewWndPaint, APaletteRepaintNeedsAPaletteAndNoOpenLevel) {
  MakeView(40, 30, 0x2A);
  // Without a palette neither the direct request nor the message repaints.
  record_->RepaintWithPalette(true);
  Send(kWmPaletteChanged, 0);
  EXPECT_EQ(TakeLog(), "");
  const gdi::PALETTEENTRY navy{0, 0, 128, 0};
  const gdi::HPALETTE palette = gdi::CreatePalette(gdi::kPaletteVersion, &navy, 1);
  record_->PaletteSources().SetPrimary(palette, true);
  record_->RepaintWithPalette(true);
  EXPECT_EQ(TakeLog(), "OnPaint 40 30");
  // The window that realised the palette has painted already.
  Send(kWmPaletteChanged, static_cast<uintptr_t>(window_));
  EXPECT_EQ(TakeLog(), "");
  Send(kWmPaletteChanged, 0);
  EXPECT_EQ(TakeLog(), "OnPaint 40 30");
  record_->BeginDraw();
  record_->RepaintWithPalette(true);
  // With a level open, the paint message is held off from the view just like the palette repaint,
  // and neither is made up for when the level ends.
  Send(kWmPaint);
  record_->EndDraw();
  EXPECT_EQ(TakeLog(), "");
  // The device must let go of the palette before it is deleted.
  record_->PaletteSources().SetPrimary(0, false);
  gdi::DeleteObject(palette);
}

TEST_F(ViewWndPaint, BringingToFrontAsksTheHost) {
  MakeView(25, 15, 0x2A);
  engine_.Listen(VM_EV_BRING_TO_TOP, 1);
  record_->BringToFront();
  // Stops the test before the indexing below if no event came.
  ASSERT_EQ(engine_.EventsOf(VM_EV_BRING_TO_TOP).size(), 1u);
  EXPECT_EQ(engine_.EventsOf(VM_EV_BRING_TO_TOP)[0].object, window_);
}

}  // namespace
}  // namespace vm::test
