// The recording DC: one line per call, and the same calls passed on to the DC it tees into.
#include <gtest/gtest.h>

#include <string>

#include "GdiTestFonts.h"
#include "gdi/Gdi.h"

namespace vm::gdi {
namespace {

using test::MakeFont;
using test::MemoryCanvas;

TEST(RecordingDcTest, LogsAScriptedDrawing) {
  test::RequireFamily("Liberation Sans");
  MemoryCanvas canvas(120, 40);
  MemoryCanvas source(8, 8);
  HDC recorder = CreateRecordingDC(canvas.dc());
  ASSERT_NE(recorder, 0);
  HFONT font = MakeFont("Arial", -13);
  HGDIOBJ oldFont = SelectObject(recorder, font);
  SetTextColor(recorder, RGB(255, 128, 0));
  SetBkMode(recorder, kTransparent);
  TextOut(recorder, 10, 20, "Hello", 5);
  // The length counts bytes, with the tab and \xE9 one each: 3 + 1 + 4 + 1 + 3 + 1 + 1 = 14. In
  // the log the tab, the inner quotes and the byte above ASCII turn into \xNN.
  TextOut(recorder, 0, 0, "tab\there \"q\" \xE9", 14);
  PatBlt(recorder, 0, 0, 100, 20, Rop::kDstInvert);
  SelectObject(recorder, GetStockObject(kNullBrush));
  Rectangle(recorder, 2, 2, 6, 5);
  BitBlt(recorder, 50, 1, 8, 8, source.dc(), 0, 0, Rop::kSrcPaint);
  // Putting the old font back before the log is read makes it the last line expected; it also has
  // to precede DeleteObject, since a selected GDI object must not be deleted.
  SelectObject(recorder, oldFont);

  // An x= list holds where the characters start: from 10, advances of 9, 7, 3 and 3 give 19, 26,
  // 29 and 32. The advance of the last character does not show.
  EXPECT_EQ(RecordingLog(recorder),
            "SelectObject font \"Arial\" -13 0 cp1252\n"
            "SetTextColor #ff8000\n"
            "SetBkMode TRANSPARENT\n"
            "TextOut 10 20 \"Hello\" x=10,19,26,29,32\n"
            "TextOut 0 0 \"tab\\x09here \\x22q\\x22 \\xE9\" x=0,4,11,18,28,35,42,46,53,57,62,69,74,78\n"
            "PatBlt 0 0 100 20 DSTINVERT\n"
            "SelectObject brush null\n"
            "Rectangle 2 2 6 5\n"
            "BitBlt 50 1 8 8 0 0 SRCPAINT\n"
            "SelectObject font \"sans-serif\" -13 0 cp1252\n");
  // The calls reached the memory DC too: the inverted band is white over black.
  EXPECT_EQ(GetPixel(canvas.dc(), 99, 19), RGB(255, 255, 255));
  // PatBlt covers x 0 to 99 and y 0 to 19, so (99, 19) is its last pixel and (100, 19) lies just
  // outside.
  EXPECT_EQ(GetPixel(canvas.dc(), 100, 19), 0u);
  ClearRecordingLog(recorder);
  EXPECT_EQ(RecordingLog(recorder), "");
  EXPECT_TRUE(DeleteDC(recorder));
  EXPECT_TRUE(DeleteObject(font));
}

TEST(RecordingDcTest, DrawnPositionsAreTheMeasuredAdvances) {
  test::RequireFamily("Liberation Sans");
  MemoryCanvas canvas(60, 30);
  HDC recorder = CreateRecordingDC(canvas.dc());
  HFONT font = MakeFont("Arial", -13);
  HGDIOBJ old = SelectObject(recorder, font);
  TextOut(recorder, 10, 20, "Hello", 5);
  std::string log = RecordingLog(recorder);
  EXPECT_NE(log.find("TextOut 10 20 \"Hello\" x=10,19,26,29,32\n"), std::string::npos) << log;
  SIZE size;
  // Measured on the canvas DC, where the font selected through the recorder should be in force
  // too. The 29 is 32 - 10 for the first four letters plus 7 for the final o.
  ASSERT_TRUE(GetTextExtentPoint32(canvas.dc(), "Hello", 5, &size));
  EXPECT_EQ(size.cx, 29);
  // Ink lands in the cell the measure gave it and nowhere past it.
  std::vector<uint32_t> pixels = canvas.Pixels();
  bool inked = false;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (!pixels[y * 60 + x]) continue;
      inked = true;
      EXPECT_TRUE(x >= 10 && x < 10 + 29 && y >= 20) << x << "," << y;
    }
  }
  // Without this a blank canvas would pass, as the loop checks only pixels that are set.
  EXPECT_TRUE(inked);
  SelectObject(recorder, old);
  DeleteDC(recorder);
  DeleteObject(font);
}

TEST(RecordingDcTest, StandsAloneAndMeasuresFromItsFont) {
  test::FixedFontScope fixed;
  HDC recorder = CreateRecordingDC(0);
  HFONT font = MakeFont("Whatever", -13);
  HGDIOBJ old = SelectObject(recorder, font);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32(recorder, "one two", 7, &size));
  EXPECT_EQ(size.cx, 46);
  EXPECT_TRUE(TextOut(recorder, 0, 0, "om", 2));
  EXPECT_TRUE(LineTo(recorder, 5, 6));
  // With no DC behind it the recorder has no pixel to answer. Neither this query nor the measuring
  // above adds a log line.
  EXPECT_EQ(GetPixel(recorder, 0, 0), kClrInvalid);
  EXPECT_EQ(RecordingLog(recorder),
            "SelectObject font \"Whatever\" -13 0 cp1252\n"
            "TextOut 0 0 \"om\" x=0,6\n"
            "LineTo 5 6\n");
  SelectObject(recorder, old);
  DeleteDC(recorder);
  DeleteObject(font);
}

}  // namespace
}  // namespace vm::gdi
