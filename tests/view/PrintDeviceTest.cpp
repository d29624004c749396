// The printer device: margins from the style sheet or the defaults, the running fields against the
// body's edges, printer font heights, the clip stack and its depth, and icons scaled or crossed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "gdi/Gdi.h"
#include "layout/FontCache.h"
#include "style/StyleSheet.h"
#include "support/FixedFontGuard.h"
#include "sys/Resource.h"
#include "view/PrintDevice.h"

namespace vm::test {
namespace {

// A recording DC over a white bitmap of the page's size, so the page's extent is what the DC
// reports.
class PageDc {
 public:
  PageDc(int width, int height)
      : canvas_(gdi::CreateCompatibleDC(0)), bitmap_(gdi::CreateCompatibleBitmap(canvas_, width, height)) {
    old_ = gdi::SelectObject(canvas_, bitmap_);
    recording_ = gdi::CreateRecordingDC(canvas_);
  }
  ~PageDc() {
    gdi::DeleteDC(recording_);
    gdi::SelectObject(canvas_, old_);
    gdi::DeleteObject(bitmap_);
    gdi::DeleteDC(canvas_);
  }
  gdi::HDC Dc() const { return recording_; }
  // The logged calls that start with the word.
  std::vector<std::string> Calls(const std::string& word) const {
    std::vector<std::string> lines;
    std::istringstream in(gdi::RecordingLog(recording_));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(word + " ", 0) == 0) lines.push_back(line);
    return lines;
  }
  void Clear() { gdi::ClearRecordingLog(recording_); }

 private:
  gdi::HDC canvas_;
  gdi::HBITMAP bitmap_;
  gdi::HGDIOBJ old_;
  gdi::HDC recording_;
};

// A printer that can neither stretch bitmaps nor DIBs.
class NoStretchDevice : public PrintDevice {
 public:
  using PrintDevice::PrintDevice;

 protected:
  int RasterCaps() override { return 0; }
};

class PrintDeviceTest : public ViewFixture {
 protected:
  FixedFontGuard fonts_;
};

TEST_F(PrintDeviceTest, MarginsComeFromTheSheetOrTheDefaults) {
  struct Case {
    int32_t value;
    int expected;
  } cases[] = {
      {StyleSheet::kMarginUnset, 77},  // the default
      {-1000, 496},                    // ten per cent of 4960
      {7200, 600},                     // one inch at 600 dpi
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintDevice::PageMargin(c.value, 4960, 77, 600), c.expected) << c.value;

  PageDc page(4960, 200);
  auto* device = new PrintDevice(4960, 7016, 600, 600);
  device->BeginJob(nullptr, page.Dc(), nullptr);
  EXPECT_EQ(device->LeftMargin(), 496);
  EXPECT_EQ(device->RightMargin(), 225);
  EXPECT_EQ(device->TopMargin(), 350);
  EXPECT_EQ(device->BottomMargin(), 350);
  // Three band-font lines above and below the body.
  FontEntry* header = device->HeaderFont();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(device->TopBand(), 350 + 3 * (header->Ascent() + header->Descent()));
  EXPECT_EQ(device->Width(), 4960 - 496 - 225);
  EXPECT_EQ(device->Height(), 7016 - device->TopBand() - device->BottomBand());
  EXPECT_EQ(device->OriginX(), 496);
  device->EndJob();
  EXPECT_EQ(device->Width(), 4960);
  EXPECT_EQ(device->Height(), 7016);

  auto sheet = MakeCounted<StyleSheet>();
  sheet->SetMargin(StyleSheet::kLeft, -1000);
  sheet->SetMargin(StyleSheet::kRight, 7200);
  device->BeginJob(nullptr, page.Dc(), sheet.Get());
  EXPECT_EQ(device->LeftMargin(), 496);
  EXPECT_EQ(device->RightMargin(), 600);
  device->EndJob();
  device->Destroy();
}

// Margins that leave less than an inch of body give way in proportion to what each asked.
TEST_F(PrintDeviceTest, OversizedMarginsShareWhatIsLeftAsAsked) {
  struct Case {
    int16_t first, second;
    int bands;
    int16_t keptFirst, keptSecond;
    bool changed;
  } cases[] = {
      {600, 200, 0, 600, 200, false},  // 200 of body left: more than the inch of 100
      {900, 300, 0, 675, 225, true},   // 900 of room shared 3 : 1
      {100, 900, 0, 90, 810, true},    // 1 : 9
      {600, 300, 100, 533, 267, true},  // the bands take their part first
      {-50, 300, 0, 0, 300, true},      // a negative margin counts as none
  };
  for (const Case& c : cases) {
    int16_t first = c.first, second = c.second;
    EXPECT_EQ(PrintDevice::KeepLeastBody(1000, 100, c.bands, first, second), c.changed) << c.first << "/" << c.second;
    EXPECT_EQ(first, c.keptFirst) << c.first << "/" << c.second;
    EXPECT_EQ(second, c.keptSecond) << c.first << "/" << c.second;
  }
}

TEST_F(PrintDeviceTest, FieldsStandAgainstTheBodyEdgesInTheBands) {
  PageDc page(1000, 1400);
  auto* device = new PrintDevice(1000, 1400, 600, 600);
  // Before a job there are no band fonts: nothing is drawn.
  EXPECT_EQ(device->DrawPageField(9, "early"), 0);
  device->BeginJob(nullptr, page.Dc(), nullptr);
  const int left = device->LeftMargin();
  const int width = device->Width();
  FontEntry* header = device->HeaderFont();
  FontEntry* footer = device->FooterFont();
  const int textWidth = device->TextWidth(header, "Field", 5);
  page.Clear();
  for (int code = 8; code <= 15; ++code) device->DrawPageField(code, "Field");
  std::vector<std::string> texts = page.Calls("TextOut");
  ASSERT_EQ(texts.size(), 6u);
  const int headerTop = device->TopMargin();
  const int footerTop = 1400 - footer->Descent() - device->BottomMargin() - footer->Ascent();
  const int xs[3] = {left, left + (width - textWidth) / 2, left + width - textWidth};
  for (int i = 0; i < 6; ++i) {
    std::string expected = "TextOut " + std::to_string(xs[i % 3]) + " " + std::to_string(i < 3 ? headerTop : footerTop);
    EXPECT_EQ(texts[i].substr(0, expected.size()), expected) << texts[i];
  }
  // A field wider than the body is shortened after a whole word and ends in "...", inside the
  // margins wherever it stands.
  std::string wide;
  while (device->TextWidth(header, wide.data(), static_cast<int>(wide.size())) <= width) wide += "brake ";
  page.Clear();
  for (int code = 9; code <= 11; ++code) device->DrawPageField(code, wide.c_str());
  texts = page.Calls("TextOut");
  ASSERT_EQ(texts.size(), 3u);
  for (const std::string& call : texts) {
    const size_t open = call.find('"');
    const size_t close = call.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << call;
    const std::string shown = call.substr(open + 1, close - open - 1);
    const int x = std::atoi(call.c_str() + 8);
    EXPECT_GE(x, left) << call;
    EXPECT_LE(x + device->TextWidth(header, shown.data(), static_cast<int>(shown.size())), left + width) << call;
    EXPECT_TRUE(shown.ends_with("brake...")) << call;
  }
  device->EndJob();
  device->Destroy();
}

TEST_F(PrintDeviceTest, PrinterFontsArePrintedAt72Over7227) {
  EXPECT_EQ(PrintDevice::PrinterFontHeight(600, 1200), -99);
  EXPECT_EQ(PrintDevice::PrinterFontHeight(96, 1000), -13);
  auto* device = new PrintDevice(1000, 1400, 600, 600);
  FontEntry* font = device->CreateFont("Arial", 1200, 0, 0);
  ASSERT_NE(font, nullptr);
  // The fixed-metric font's height is its em: 4/5 above the baseline, 1/5 below.
  EXPECT_EQ(font->Ascent() + font->Descent(), (4 * 99 + 4) / 5 + (99 + 4) / 5);
  EXPECT_EQ(device->CreateFont("Arial", 1200, 0, 0), font);
  font->ReleaseUse();
  font->ReleaseUse();
  device->Destroy();
}

TEST_F(PrintDeviceTest, ClipsNestSevenDeepAndDeeperPushesChangeNothing) {
  PageDc page(1000, 1400);
  auto* device = new PrintDevice(1000, 1400, 600, 600);
  device->BeginJob(nullptr, page.Dc(), nullptr);
  const int left = device->LeftMargin();
  const int top = device->TopBand();
  page.Clear();
  for (int i = 0; i < 9; ++i) device->PushClip(i, i, 500 - i, 600 - i);
  EXPECT_EQ(device->ClipCount(), 7);
  std::vector<std::string> pushed = page.Calls("SelectClipRgn");
  ASSERT_EQ(pushed.size(), 7u);
  EXPECT_EQ(pushed[0], "SelectClipRgn region " + std::to_string(left - 1) + " " + std::to_string(top - 1) + " " +
                           std::to_string(left + 502) + " " + std::to_string(top + 602));
  page.Clear();
  // The two pushes past the seventh pop without touching the seventh region.
  device->PopClip();
  device->PopClip();
  EXPECT_TRUE(page.Calls("SelectClipRgn").empty());
  EXPECT_EQ(device->ClipCount(), 7);
  for (int i = 0; i < 7; ++i) device->PopClip();
  std::vector<std::string> popped = page.Calls("SelectClipRgn");
  ASSERT_EQ(popped.size(), 7u);
  EXPECT_EQ(popped[0], pushed[5]);
  EXPECT_EQ(popped[6], "SelectClipRgn region 0 0 1000 1400");
  // A clip beyond the page is held to it.
  page.Clear();
  device->PushClip(-5000, -5000, 50000, 50000);
  EXPECT_EQ(page.Calls("SelectClipRgn")[0], "SelectClipRgn region -1 -1 1002 1402");
  device->PopClip();
  device->EndJob();
  device->Destroy();
}

TEST_F(PrintDeviceTest, IconsAreScaledOrCrossedWhereTheyCannotBe) {
  const sys::Bitmap* art = host_->BuiltinBitmap(0);
  ASSERT_NE(art, nullptr);
  PageDc page(1000, 1400);
  for (bool stretches : {true, false}) {
    SCOPED_TRACE(stretches ? "stretching" : "no stretching");
    PrintDevice* device = stretches ? new PrintDevice(1000, 1400, 600, 600) : new NoStretchDevice(1000, 1400, 600, 600);
    device->BeginJob(nullptr, page.Dc(), nullptr);
    const int x = device->LeftMargin() + 10;
    const int y = device->TopBand() + 20;
    const int w = device->ScreenToX(art->Width() / 2);
    const int h = device->ScreenToY(art->Height() / 2);
    page.Clear();
    device->DrawIcon(0, 10, 20, 0);
    if (stretches) {
      std::vector<std::string> blits = page.Calls("StretchBlt");
      ASSERT_EQ(blits.size(), 1u);
      EXPECT_EQ(blits[0], "StretchBlt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                              std::to_string(h) + " 0 0 " + std::to_string(art->Width() / 2) + " " +
                              std::to_string(art->Height() / 2) + " SRCCOPY");
    } else {
      std::vector<std::string> lines = page.Calls("Polyline");
      ASSERT_EQ(lines.size(), 3u);
      auto at = [](int a, int b) { return " " + std::to_string(a) + "," + std::to_string(b); };
      EXPECT_EQ(lines[0], "Polyline" + at(x, y) + at(x + w, y) + at(x + w, y + h) + at(x, y + h) + at(x, y));
      EXPECT_EQ(lines[1], "Polyline" + at(x, y) + at(x + w, y + h));
      EXPECT_EQ(lines[2], "Polyline" + at(x, y + h) + at(x + w, y));
      EXPECT_TRUE(page.Calls("StretchBlt").empty());
    }
    device->EndJob();
    device->Destroy();
  }
}

}  // namespace
}  // namespace vm::test
