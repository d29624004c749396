// Drawing with GDI's pixel rules: raster operations, outlines, clipping and dead handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "GdiTestFonts.h"
#include "gdi/Gdi.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm::gdi {
namespace {

using test::MakeFont;
using test::MemoryCanvas;

// Text, colours and a gradient, so an operation that loses a bit anywhere shows.
void PaintBusyPicture(HDC dc) {
  // Sixty-four columns one pixel wide, each with its own colour: red climbs by 4, green falls by 3
  // and blue jumps about. Column 10 is 40, 225, 114, the last from 370 & 0xFF.
  for (int x = 0; x < 64; ++x) {
    HBRUSH brush = CreateSolidBrush(RGB(x * 4, 255 - x * 3, (x * 37) & 0xFF));
    RECT column{x, 0, x + 1, 48};
    FillRect(dc, &column, brush);
    // FillRect is handed the brush and does not select it, so it can be deleted at once.
    DeleteObject(brush);
  }
  HFONT font = MakeFont("Arial", -13);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(10, 200, 30));
  // Keeps the columns visible between the strokes of the letters.
  SetBkMode(dc, kTransparent);
  TextOut(dc, 3, 5, "Ink", 3);
  // The old font goes back first, because an object still selected into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(GdiDrawingTest, InvertingTwiceRestoresEveryByte) {
  struct Case {
    const char* name;
    void (*draw)(HDC);
  } cases[] = {
      {"PatBlt DSTINVERT", [](HDC dc) { PatBlt(dc, 5, 7, 40, 20, Rop::kDstInvert); }},
      {"DrawFocusRect", [](HDC dc) {
         RECT rect{3, 4, 50, 31};
         DrawFocusRect(dc, &rect);
       }},
      {"R2_NOT rectangle", [](HDC dc) {
         // Each case puts back the mode and pen it found, since it is run twice on the same canvas
         // and both runs must start alike.
         int old = SetROP2(dc, kR2Not);
         Rectangle(dc, 2, 3, 40, 30);
         SetROP2(dc, old);
       }},
      {"R2_NOT dotted polygon", [](HDC dc) {
         int old = SetROP2(dc, kR2Not);
         HPEN pen = CreatePen(kPsDot, 2, 0);
         HGDIOBJ oldPen = SelectObject(dc, pen);
         POINT points[] = {{3, 2}, {50, 9}, {20, 40}};
         Polygon(dc, points, 3);
         SelectObject(dc, oldPen);
         DeleteObject(pen);
         SetROP2(dc, old);
       }},
      {"R2_NOT polyline", [](HDC dc) {
         int old = SetROP2(dc, kR2Not);
         POINT points[] = {{0, 0}, {30, 17}, {30, 2}, {1, 40}};
         Polyline(dc, points, 4);
         SetROP2(dc, old);
       }},
  };
  for (const Case& c : cases) {
    MemoryCanvas canvas(64, 48);
    PaintBusyPicture(canvas.dc());
    std::vector<uint32_t> before = canvas.Pixels();
    c.draw(canvas.dc());
    // Without this check an operation that drew nothing would pass the comparison after the second
    // run.
    EXPECT_NE(canvas.Pixels(), before) << c.name << " changed nothing";
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.Pixels(), before) << c.name;
  }
}

TEST(GdiDrawingTest, RasterOperationsAreBitwise) {
  // The destination holds 0x80 in each channel and the source 0x0F. They share no bits, so OR and
  // XOR both give 0x8F and AND gives 0; inverting the destination gives 0x7F, whatever the source.
  struct Case {
    Rop rop;
    COLORREF result;
  } cases[] = {
      {Rop::kSrcPaint, 0x8F8F8F}, {Rop::kSrcAnd, 0x000000},   {Rop::kSrcCopy, 0x0F0F0F},
      {Rop::kSrcInvert, 0x8F8F8F}, {Rop::kWhiteness, 0xFFFFFF}, {Rop::kBlackness, 0x000000},
      {Rop::kDstInvert, 0x7F7F7F},
  };
  MemoryCanvas source(1, 1);
  HBRUSH low = CreateSolidBrush(0x0F0F0F);
  HBRUSH high = CreateSolidBrush(0x808080);
  RECT pixel{0, 0, 1, 1};
  FillRect(source.dc(), &pixel, low);
  for (const Case& c : cases) {
    // A new destination for each operation, as the one before has changed its pixel.
    MemoryCanvas dest(1, 1);
    FillRect(dest.dc(), &pixel, high);
    EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dest.dc(), 0, 0), c.result) << static_cast<int>(c.rop);
  }
  DeleteObject(low);
  DeleteObject(high);
}

// The pixels not equal to the background, as rows of '#' and '.'.
std::string Picture(const MemoryCanvas& canvas, int width) {
  std::string text;
  std::vector<uint32_t> pixels = canvas.Pixels();
  for (size_t i = 0; i < pixels.size(); ++i) {
    // A new canvas is all zero, so any nonzero value counts as drawn, whatever its colour.
    text += pixels[i] ? '#' : '.';
    if ((i + 1) % width == 0) text += '\n';
  }
  return text;
}

TEST(GdiDrawingTest, OutlinesAndLinesLeaveOutTheirEnds) {
  // Right and bottom edges are left out: Rectangle 2,2,6,5 covers columns 2 to 5 and rows 2 to 4.
  // A PatBlt from -3,4 that is 6 wide and 9 high spans columns -3 to 2, of which 0 to 2 are on the
  // canvas, in rows 4 and 5.
  struct Case {
    const char* name;
    void (*draw)(HDC);
    const char* picture;
  } cases[] = {
      {"Rectangle 2,2,6,5 null brush",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(kWhitePen));
         SelectObject(dc, GetStockObject(kNullBrush));
         Rectangle(dc, 2, 2, 6, 5);
       },
       "........\n"
       "........\n"
       "..####..\n"
       "..#..#..\n"
       "..####..\n"
       "........\n"},
      {"LineTo 0,0 to 4,0",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(kWhitePen));
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 4, 0);
       },
       "####....\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {"diagonal polyline, Bresenham",
       [](HDC dc) {
         HPEN pen = CreatePen(kPsSolid, 0, RGB(255, 0, 0));
         SelectObject(dc, pen);
         POINT points[] = {{0, 0}, {6, 3}, {6, 5}};
         // The corner (6,3) is left out by the first line and drawn as the start of the second;
         // the last point, (6,5), stays empty.
         Polyline(dc, points, 3);
         // Another pen has to take its place before the red one can be deleted.
         SelectObject(dc, GetStockObject(kBlackPen));
         DeleteObject(pen);
       },
       "#.......\n"
       ".##.....\n"
       "...##...\n"
       ".....##.\n"
       "......#.\n"
       "........\n"},
      {"PatBlt partly outside",
       [](HDC dc) { PatBlt(dc, -3, 4, 6, 9, Rop::kWhiteness); },
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "###.....\n"
       "###.....\n"},
      {"dotted polyline: every other pixel along each line",
       [](HDC dc) {
         HPEN pen = CreatePen(kPsDot, 0, RGB(255, 255, 255));
         HGDIOBJ old = SelectObject(dc, pen);
         // The dots start afresh with each line: the first lights x 0, 2, 4 and 6, and the second
         // lights its own first point (7,0), then rows 2 and 4. That is why two lit pixels meet at
         // the corner.
         POINT points[] = {{0, 0}, {7, 0}, {7, 5}};
         Polyline(dc, points, 3);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       "#.#.#.##\n"
       "........\n"
       ".......#\n"
       "........\n"
       ".......#\n"
       "........\n"},
      {"Polygon: inside filled, then outlined",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(kWhiteBrush));
         // The black outline cannot be told from the background, so the picture shows only the
         // filling that the outline left: columns 2 to 6 of rows 2 to 4.
         SelectObject(dc, GetStockObject(kBlackPen));
         POINT points[] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}};
         Polygon(dc, points, 4);
       },
       "........\n"
       "........\n"
       "..#####.\n"
       "..#####.\n"
       "..#####.\n"
       "........\n"},
      {"PatBlt wholly outside", [](HDC dc) { PatBlt(dc, 8, 6, 100, 100, Rop::kDstInvert); },
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
  };
  for (const Case& c : cases) {
    // A new canvas for each case also throws away the stock pens and brushes that some cases leave
    // selected.
    MemoryCanvas canvas(8, 6);
    c.draw(canvas.dc());
    EXPECT_EQ(Picture(canvas, 8), c.picture) << c.name;
  }
}

// A pen line covers the squares of the pen's width centred on each step of the Bresenham walk
// (the end point left out) when it is a hairline, dotted or along an axis; a wide slanted line
// covers the pixels whose centres (shifted as the squares' are) lie less than half the width
// across from it, from half the width before its first point to half the width past its last
// step. So it holds however far the line reaches past the bitmap, and under R2_NOT the pixels
// that segments of one polyline share change once. The reference tests every step and pixel.
TEST(GdiDrawingTest, PenLinesCoverTheSquaresOfTheirWalk) {
  constexpr int kWidth = 40, kHeight = 30;
  // Marks in covered the pixels inside clip that the polyline should change. Marking a pixel again
  // alters nothing, which gives the rule that shared pixels change once.
  auto reference = [](std::vector<bool>& covered, const std::vector<POINT>& points, int width,
                      bool dotted, RECT clip) {
    // How far the pen's square starts before the step. Width 5 gives -2 and covers -2 to 2; width
    // 4 gives -1, the division cutting off the fraction, and covers -1 to 2, so an even pen leans
    // right and down.
    const int from = -(width - 1) / 2;
    for (size_t i = 1; i < points.size(); ++i) {
      int64_t x0 = points[i - 1].x, y0 = points[i - 1].y;
      const int64_t x1 = points[i].x, y1 = points[i].y;
      // Wide solid lines on a slant are measured by distance here; hairlines, dotted lines and
      // lines along an axis go on to the walk below.
      if (width > 1 && !dotted && x0 != x1 && y0 != y1) {
        // The last step's point, then each pixel centre's place along and across the line.
        int64_t lx = x0, ly = y0;
        const int64_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int64_t error = dx + dy, x = x0, y = y0; x != x1 || y != y1;) {
          // Taken before the step is made, so after the loop lx, ly is the last point short of the
          // end, where the line's length is measured to.
          lx = x, ly = y;
          const int64_t twice = 2 * error;
          if (twice >= dy) error += dy, x += sx;
          if (twice <= dx) error += dx, y += sy;
        }
        // Cannot be zero, as both coordinates differ in this branch.
        const double length = std::hypot(double(x1 - x0), double(y1 - y0));
        const double ux = (x1 - x0) / length, uy = (y1 - y0) / length, half = width / 2.0;
        // Moves the line to the middle of the pen's squares: 0 for an odd width, 0.5 for an even
        // one, for instance -1 + 1.5 with width 4.
        const double shift = from + (width - 1) / 2.0;
        const double last = ux * (lx - x0) + uy * (ly - y0);
        for (int y = clip.top; y < clip.bottom; ++y)
          for (int x = clip.left; x < clip.right; ++x) {
            // The dot product with the line's direction gives the place along it, the cross
            // product the distance from it. The comparisons are strict, so a centre exactly half
            // the width away is not covered.
            const double cx = x - shift - x0, cy = y - shift - y0;
            const double along = ux * cx + uy * cy, across = ux * cy - uy * cx;
            if (std::abs(across) < half && along > -half && along < last + half)
              covered[static_cast<size_t>(y * kWidth + x)] = true;
          }
        continue;
      }
      const int64_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
      const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      int64_t error = dx + dy;
      // A line whose two points are the same takes no step and so covers nothing, as the case
      // (10,10) to (10,10) expects. The step count starts at 0 for each segment, so a dotted one
      // begins lit.
      for (int64_t step = 0; x0 != x1 || y0 != y1; ++step) {
        if (!dotted || step % 2 == 0)
          for (int64_t y = y0 + from; y < y0 + from + width; ++y)
            for (int64_t x = x0 + from; x < x0 + from + width; ++x)
              if (x >= clip.left && y >= clip.top && x < clip.right && y < clip.bottom)
                covered[static_cast<size_t>(y * kWidth + x)] = true;
        const int64_t twice = 2 * error;
        if (twice >= dy) error += dy, x0 += sx;
        if (twice <= dx) error += dx, y0 += sy;
      }
    }
  };
  struct Case {
    std::vector<POINT> points;
    int width;
    bool dotted;
  };
  // Besides ordinary lines, these have ends tens of thousands of pixels outside the bitmap, where
  // the visible part must still lie on the walk from the true first point, and a closed triangle
  // whose segments share their corners.
  std::vector<Case> cases = {
      {{{3, 4}, {35, 9}}, 1, false},
      {{{3, 4}, {35, 9}}, 5, false},
      {{{5, 2}, {9, 27}}, 4, false},
      {{{30, 25}, {2, 3}}, 6, false},
      {{{0, 0}, {29, 29}}, 3, false},
      {{{-90000, 14}, {90000, 17}}, 7, false},
      {{{20, -70000}, {23, 70000}}, 2, false},
      {{{-50000, -40000}, {50000, 40000}}, 5, false},
      {{{-3, 40}, {45, -6}}, 8, false},
      {{{10, 10}, {10, 10}}, 5, false},
      {{{2, 15}, {38, 15}}, 3, false},
      {{{2, 15}, {38, 22}}, 1, true},
      {{{-30000, 12}, {30000, 19}}, 1, true},
      {{{4, 4}, {36, 8}, {6, 26}, {4, 4}}, 5, false},
  };
  for (int seed = 1; seed <= 40; ++seed) {
    // Repeatable scattered coordinates from -40 to 79, so that lines start and end inside the
    // bitmap and beyond its edges. Seed 1 with k 1 gives 112648 % 120 - 40, which is 48. The
    // widths run from 1 to 9.
    auto at = [&](int k) { return static_cast<int>((seed * 7919 + k * 104729) % 120) - 40; };
    cases.push_back({{{at(1), at(2)}, {at(3), at(4)}, {at(5), at(6)}}, 1 + seed % 9, false});
  }
  // The second rectangle lies well inside the bitmap, so the clip and not the bitmap's edge cuts
  // the lines there.
  const RECT clips[] = {{0, 0, kWidth, kHeight}, {7, 5, 31, 22}};
  for (const RECT& clip : clips) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.points[0].x << ","
                                      << c.points[0].y << " clip " << clip.left);
      MemoryCanvas canvas(kWidth, kHeight);
      HDC dc = canvas.dc();
      SaveDC(dc);
      IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
      // Inverting black makes white, and inverting again makes black, so a pixel that two segments
      // both flip would show up as missing.
      SetROP2(dc, kR2Not);
      HPEN pen = CreatePen(c.dotted ? kPsDot : kPsSolid, c.width, 0);
      HGDIOBJ old = SelectObject(dc, pen);
      Polyline(dc, c.points.data(), static_cast<int>(c.points.size()));
      SelectObject(dc, old);
      DeleteObject(pen);
      RestoreDC(dc, -1);
      std::vector<bool> covered(kWidth * kHeight, false);
      reference(covered, c.points, c.width, c.dotted, clip);
      const std::vector<uint32_t> pixels = canvas.Pixels();
      int wrong = 0;
      // The top byte is masked off, as the comparison is about colour alone.
      for (size_t i = 0; i < covered.size(); ++i)
        if (((pixels[i] & 0xFFFFFF) == 0xFFFFFF) != covered[i]) ++wrong;
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(GdiDrawingTest, BlitsAreClippedToBothBitmaps) {
  MemoryCanvas source(4, 4);
  MemoryCanvas dest(6, 6);
  PatBlt(source.dc(), 0, 0, 4, 4, Rop::kWhiteness);
  // Destination column 4 takes source column 1, and row -2 takes row 0. Only columns 4 and 5 are
  // on the destination, and its rows 0 and 1 take source rows 2 and 3; row 2 would need a source
  // row 4, which does not exist.
  EXPECT_TRUE(BitBlt(dest.dc(), 4, -2, 10, 10, source.dc(), 1, 0, Rop::kSrcCopy));
  EXPECT_EQ(Picture(dest, 6),
            "....##\n"
            "....##\n"
            "......\n"
            "......\n"
            "......\n"
            "......\n");
}

// A metafile in memory: the 18-byte header, then each record (function, parameter words) and
// the end record.
std::vector<uint8_t> MakeMetafile(const std::vector<std::pair<uint16_t, std::vector<int16_t>>>& records,
                                  uint16_t objects) {
  std::vector<uint8_t> bytes;
  // Metafile words are stored low byte first.
  auto word = [&](uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  };
  // The fourth and fifth words are the file's size, left at 0 until the records have been written.
  for (uint16_t value : {uint16_t{1}, uint16_t{9}, uint16_t{0x300}, uint16_t{0}, uint16_t{0}, objects, uint16_t{0},
                         uint16_t{0}, uint16_t{0}})
    word(value);
  for (const auto& [function, params] : records) {
    // The size counts words and includes the record's own head, two words of size and one of
    // function: a brush record with four parameters is 7.
    const uint32_t words = 3 + static_cast<uint32_t>(params.size());
    word(static_cast<uint16_t>(words));
    word(static_cast<uint16_t>(words >> 16));
    word(function);
    for (int16_t param : params) word(static_cast<uint16_t>(param));
  }
  for (uint16_t value : {3, 0, 0}) word(static_cast<uint16_t>(value));
  // Taken after the end record, as the size covers the whole file, in words. With no records it is
  // 9 + 3 = 12. It goes into bytes 6 to 9, the header's fourth and fifth words.
  const uint32_t total = static_cast<uint32_t>(bytes.size() / 2);
  bytes[6] = static_cast<uint8_t>(total & 0xFF);
  bytes[7] = static_cast<uint8_t>((total >> 8) & 0xFF);
  bytes[8] = static_cast<uint8_t>((total >> 16) & 0xFF);
  bytes[9] = static_cast<uint8_t>(total >> 24);
  return bytes;
}

// A metafile's wide pens as GDI draws them: a 15-unit pen frames Rectangle(40,60)-(180,140)
// 15 pixels wide, about the outline for PS_SOLID and inside the box for PS_INSIDEFRAME, and a
// 45-degree line of width 12 is 12 pixels across (17 along a row), not 12 along each axis.
TEST(GdiDrawingTest, WidePensDrawAsWideAsThePen) {
  constexpr int kWidth = 220, kHeight = 200;
  // The solid pen's middle runs along columns 40 and 179, with 7 pixels to each side, so the frame
  // spans 33 to 186 and its hole 48 to 171. Inside the box the frame starts at 40 and the hole at
  // 40 + 15 = 55, ending before 180 - 15 = 165.
  struct Case {
    const char* name;
    int16_t style;
    RECT outer, hole;  // the frame's pixels: outer less hole
  } cases[] = {
      {"PS_SOLID", 0, {33, 53, 187, 147}, {48, 68, 172, 132}},
      {"PS_INSIDEFRAME", 6, {40, 60, 180, 140}, {55, 75, 165, 125}},
  };
  auto inside = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  for (const Case& c : cases) {
    // Objects are numbered in the order the records make them, so 0 selects the pen and 1 the
    // brush. Rectangle's parameters run backwards: bottom, right, top, left. The colour is split
    // into two words, -1 being 0xFFFF for red and green and 0x00FF for blue.
    SCOPED_TRACE(c.name);
    // A pen of 15 units, white; the null brush; the rectangle.
    const std::vector<uint8_t> bytes = MakeMetafile({{0x02FA, {c.style, 15, 0, -1, 0x00FF}},
                                                     {0x012D, {0}},
                                                     {0x02FC, {1, 0, 0, 0}},
                                                     {0x012D, {1}},
                                                     {0x041B, {140, 180, 60, 40}}},
                                                    2);
    MemoryCanvas canvas(kWidth, kHeight);
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<unsigned>(bytes.size()), bytes.data());
    ASSERT_NE(metafile, 0);
    EXPECT_TRUE(PlayMetaFile(canvas.dc(), metafile));
    DeleteMetaFile(metafile);
    const std::vector<uint32_t> pixels = canvas.Pixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((pixels[static_cast<size_t>(y * kWidth + x)] != 0) != (inside(c.outer, x, y) && !inside(c.hole, x, y)))
          ++wrong;
    EXPECT_EQ(wrong, 0);
  }

  MemoryCanvas canvas(kWidth, kHeight);
  HPEN pen = CreatePen(kPsSolid, 12, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  MoveToEx(canvas.dc(), 40, 40, nullptr);
  LineTo(canvas.dc(), 160, 160);
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
  const std::vector<uint32_t> pixels = canvas.Pixels();
  // Each row through the middle: one run of 16 to 18 pixels, centred on the line.
  for (int y = 70; y < 130; ++y) {
    int first = -1, count = 0;
    for (int x = 0; x < kWidth; ++x)
      if (pixels[static_cast<size_t>(y * kWidth + x)]) {
        if (first < 0) first = x;
        ++count;
      }
    EXPECT_GE(count, 16) << "row " << y;
    EXPECT_LE(count, 18) << "row " << y;
    // The line runs through points with x equal to y, so the middle of the run should be at the
    // row's own number, give or take the rounding.
    EXPECT_LE(std::abs(first + count / 2 - y), 1) << "row " << y;
  }
}

// Every kind of drawing keeps inside the clip rectangle: each case paints the whole canvas white
// after IntersectClipRect (2, 1, 7, 5).
TEST(GdiDrawingTest, DrawingKeepsInsideTheClipRectangle) {
  // The right and bottom sides are outside the clip, which leaves columns 2 to 6 and rows 1 to 4.
  const char* clipped =
      "..........\n"
      "..#####...\n"
      "..#####...\n"
      "..#####...\n"
      "..#####...\n"
      "..........\n";
  struct Case {
    const char* name;
    void (*draw)(HDC);
  } cases[] = {
      {"PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, 10, 6, Rop::kWhiteness); }},
      {"FillRect", [](HDC dc) {
         RECT all{-5, -5, 20, 20};
         FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(kWhiteBrush)));
       }},
      {"Rectangle", [](HDC dc) {
         SelectObject(dc, GetStockObject(kWhiteBrush));
         SelectObject(dc, GetStockObject(kWhitePen));
         Rectangle(dc, -1, -1, 11, 7);
       }},
      {"thick lines", [](HDC dc) {
         HPEN pen = CreatePen(kPsSolid, 9, RGB(255, 255, 255));
         HGDIOBJ old = SelectObject(dc, pen);
         // With a width of 9 the line at y 1 reaches rows -3 to 5 and the one at y 5 rows 1 to 9,
         // so together they would cover the canvas.
         POINT points[] = {{-2, 1}, {12, 1}, {12, 5}, {-2, 5}};
         Polyline(dc, points, 4);
         SelectObject(dc, old);
         DeleteObject(pen);
       }},
      {"BitBlt", [](HDC dc) {
         MemoryCanvas white(10, 6);
         PatBlt(white.dc(), 0, 0, 10, 6, Rop::kWhiteness);
         BitBlt(dc, 0, 0, 10, 6, white.dc(), 0, 0, Rop::kSrcCopy);
       }},
      {"StretchDIBits", [](HDC dc) {
         // A 40-byte bitmap header, low bytes first: width 1, height 1, one plane, 24 bits a
         // pixel. The single pixel is stretched over the canvas.
         uint8_t info[40] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
         // Three bytes of colour and one of padding, as the rows of a DIB are filled up to four
         // bytes.
         const uint8_t pixel[4] = {255, 255, 255, 0};
         StretchDIBits(dc, 0, 0, 10, 6, 0, 0, 1, 1, pixel, info, kDibRgbColors, Rop::kSrcCopy);
       }},
      {"opaque text", [](HDC dc) {
         HFONT font = MakeFont("Arial", -40);
         HGDIOBJ old = SelectObject(dc, font);
         SetBkMode(dc, kOpaque);
         SetBkColor(dc, RGB(255, 255, 255));
         // Text and background are the same white, so the result does not depend on the shapes of
         // the letters.
         SetTextColor(dc, RGB(255, 255, 255));
         TextOut(dc, -4, -10, "WWWW", 4);
         SelectObject(dc, old);
         DeleteObject(font);
       }},
      {"metafile polygon", [](HDC dc) {
         // A white brush (object 0) fills a polygon over the whole canvas.
         const std::vector<uint8_t> bytes = MakeMetafile(
             {{0x02FC, {0, -1, 0x00FF, 0}}, {0x012D, {0}}, {0x0324, {4, -3, -3, 13, -3, 13, 9, -3, 9}}}, 1);
         HMETAFILE metafile = SetMetaFileBitsEx(static_cast<unsigned>(bytes.size()), bytes.data());
         PlayMetaFile(dc, metafile);
         // Playing does not use the metafile up; whoever made the handle deletes it.
         DeleteMetaFile(metafile);
       }},
  };
  for (const Case& c : cases) {
    MemoryCanvas canvas(10, 6);
    EXPECT_EQ(IntersectClipRect(canvas.dc(), 2, 1, 7, 5), kSimpleRegion);
    c.draw(canvas.dc());
    EXPECT_EQ(Picture(canvas, 10), clipped) << c.name;
  }
}

// A clip set by a metafile's own record lasts as long as its playback; a saved clip comes back
// with RestoreDC, and clips only ever narrow.
TEST(GdiDrawingTest, ClipsNarrowAndEndWithTheirSavedState) {
  // The clip record's parameters run backwards too: 5, 7, 1, 2 means bottom 5, right 7, top 1,
  // left 2.
  MemoryCanvas canvas(10, 6);
  // Clip to (2, 1, 7, 5), fill everything with a white brush, through the metafile's records.
  const std::vector<uint8_t> bytes = MakeMetafile(
      {{0x0416, {5, 7, 1, 2}}, {0x02FC, {0, -1, 0x00FF, 0}}, {0x012D, {0}}, {0x041B, {7, 11, -1, -1}}}, 1);
  HMETAFILE metafile = SetMetaFileBitsEx(static_cast<unsigned>(bytes.size()), bytes.data());
  ASSERT_NE(metafile, 0);
  EXPECT_TRUE(PlayMetaFile(canvas.dc(), metafile));
  DeleteMetaFile(metafile);
  // Once played, the canvas is whole again.
  RECT corner{9, 5, 10, 6};
  // The pixel (9,5) lies outside the metafile's clip, so it can turn white only if that clip has
  // ended with the playback.
  FillRect(canvas.dc(), &corner, static_cast<HBRUSH>(GetStockObject(kWhiteBrush)));
  EXPECT_EQ(Picture(canvas, 10),
            "..........\n"
            "..#####...\n"
            "..#####...\n"
            "..#####...\n"
            "..#####...\n"
            ".........#\n");

  MemoryCanvas narrowed(6, 4);
  HDC dc = narrowed.dc();
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 3), kSimpleRegion);
  const int saved = SaveDC(dc);
  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 6, 4), kSimpleRegion);  // what is left: (1, 1, 3, 3)
  // This rectangle does not touch what is left of the clip, so the region becomes empty and the
  // PatBlt after it draws nothing.
  EXPECT_EQ(IntersectClipRect(dc, 5, 0, 6, 1), kNullRegion);
  PatBlt(dc, 0, 0, 6, 4, Rop::kWhiteness);
  EXPECT_EQ(Picture(narrowed, 6), "......\n......\n......\n......\n");
  // Brings back the clip as it was at SaveDC, the 3 by 3 square, and not the unclipped canvas.
  RestoreDC(dc, saved);
  PatBlt(dc, 0, 0, 6, 4, Rop::kWhiteness);
  EXPECT_EQ(Picture(narrowed, 6), "###...\n###...\n###...\n......\n");
  // With no DC the answer is an error, which is distinct from an empty region.
  EXPECT_EQ(IntersectClipRect(0, 0, 0, 1, 1), kRegionError);
}

// The objects a metafile's records make end with its playback, those still selected at its end
// too, on a plain DC and on a recording one that passes its calls on.
TEST(GdiDrawingTest, AMetafilesObjectsEndWithItsPlayback) {
  // A pen, a brush and a font, each selected and left selected; a second brush never selected.
  const std::vector<uint8_t> bytes = MakeMetafile({{0x02FA, {0, 1, 0, 0x00FF, 0}},
                                                   {0x012D, {0}},
                                                   {0x02FC, {0, -1, 0x00FF, 0}},
                                                   {0x012D, {1}},
                                                   {0x02FB, {-12, 0, 0, 0, 400, 0, 0, 0, 0}},
                                                   {0x012D, {2}},
                                                   {0x02FC, {0, 0, 0, 0}}},
                                                  4);
  MemoryCanvas canvas(4, 4);
  // Calls made on this DC are passed on to the canvas, so playback has two DCs to select its
  // objects into.
  HDC recording = CreateRecordingDC(canvas.dc());
  for (HDC dc : {canvas.dc(), recording}) {
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<unsigned>(bytes.size()), bytes.data());
    ASSERT_NE(metafile, 0);
    EXPECT_TRUE(PlayMetaFile(dc, metafile));
    DeleteMetaFile(metafile);
    // Handles are given in turn: the records' objects lie between the metafile's and this one's.
    HBRUSH after = CreateSolidBrush(RGB(1, 2, 3));
    // The records make four objects, so the next handle must lie more than four above the
    // metafile's. This also shows that the loop below has handles to try.
    ASSERT_GT(after, metafile + 4);
    for (HGDIOBJ object = metafile + 1; object < after; ++object) EXPECT_FALSE(DeleteObject(object)) << object;
    // A live object can be deleted, which shows that the refusals above do not come from
    // DeleteObject failing throughout.
    EXPECT_TRUE(DeleteObject(after));
  }
  EXPECT_TRUE(DeleteDC(recording));
}

TEST(GdiDrawingTest, DeadAndMadeUpHandlesAnswerFailureAndDrawNothing) {
  MemoryCanvas canvas(4, 4);
  HDC gone = CreateCompatibleDC(0);
  ASSERT_TRUE(DeleteDC(gone));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  ASSERT_TRUE(DeleteObject(brush));
  RECT all{0, 0, 4, 4};
  // A DC already deleted, the null handle, a number that was not given out, and the handle of
  // something that is no DC.
  for (HDC dc : {gone, HDC{0}, HDC{0x7FFF1234}, HDC{brush}}) {
    EXPECT_FALSE(PatBlt(dc, 0, 0, 4, 4, Rop::kWhiteness));
    EXPECT_FALSE(LineTo(dc, 3, 3));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 3, 3));
    EXPECT_FALSE(TextOut(dc, 0, 0, "a", 1));
    EXPECT_FALSE(DrawFocusRect(dc, &all));
    EXPECT_EQ(SelectObject(dc, GetStockObject(kBlackPen)), 0);
    // Failure needs its own value here, since 0 is black and a possible earlier colour.
    EXPECT_EQ(SetTextColor(dc, 0), kClrInvalid);
    EXPECT_FALSE(DeleteDC(dc));
    // A bad source must fail as well, although the destination is a live DC.
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 4, 4, dc, 0, 0, Rop::kSrcCopy));
  }
  EXPECT_FALSE(FillRect(canvas.dc(), &all, brush));
  EXPECT_EQ(SelectObject(canvas.dc(), brush), 0);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(0x7FFF1234));
  // The canvas was a live target for the blits, the fill and the selection above; it is still
  // black, so none of them reached it.
  EXPECT_EQ(Picture(canvas, 4), "....\n....\n....\n....\n");
}

TEST(GdiDrawingTest, SelectedAndStockObjectsCannotBeDeleted) {
  MemoryCanvas canvas(2, 2);
  HPEN pen = CreatePen(kPsSolid, 1, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  // A new DC starts with the stock black pen, which is what the first selection hands back.
  EXPECT_EQ(old, GetStockObject(kBlackPen));
  EXPECT_FALSE(DeleteObject(pen));
  // The canvas's bitmap is selected into its DC, so it is protected in the same way as the pen.
  EXPECT_FALSE(DeleteObject(canvas.bitmap()));
  EXPECT_FALSE(DeleteObject(GetStockObject(kNullBrush)));
  // Selecting the old pen hands back the new one and frees it, so the delete that failed above now
  // succeeds.
  EXPECT_EQ(SelectObject(canvas.dc(), old), pen);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiDrawingTest, DeviceCapsAndState) {
  MemoryCanvas canvas(30, 20);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), kHorzRes), 30);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), kVertRes), 20);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), kLogPixelsX), ScreenDpiX());
  EXPECT_TRUE(GetDeviceCaps(canvas.dc(), kRasterCaps) & kRcStretchBlt);
  // These setters answer the value they replace, so the first call on a fresh canvas reveals the
  // default, and the next line shows that kHalftone was stored.
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), kHalftone), kBlackOnWhite);
  EXPECT_EQ(SetStretchBltMode(canvas.dc(), kColorOnColor), kHalftone);
  EXPECT_EQ(SetBkMode(canvas.dc(), kTransparent), kOpaque);
  EXPECT_EQ(SetBkColor(canvas.dc(), RGB(1, 2, 3)), 0xFFFFFFu);
}

TEST(GdiDrawingTest, OpaqueTextFillsItsCell) {
  // The cell of 29 by 15 pixels checked below depends on the font's metrics, so the test needs
  // this family to be installed.
  test::RequireFamily("Liberation Sans");
  MemoryCanvas canvas(40, 20);
  HFONT font = MakeFont("Arial", -13);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  ASSERT_TRUE(TextOut(canvas.dc(), 2, 1, "Hello", 5));
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 30, 15), RGB(0, 0, 255));  // 2 + 29 - 1, 1 + 15 - 1
  // One column to the right of the cell, and on the next line one row below it, the canvas is
  // untouched.
  EXPECT_EQ(GetPixel(canvas.dc(), 31, 15), 0u);
  EXPECT_EQ(GetPixel(canvas.dc(), 30, 16), 0u);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(GdiDrawingTest, WritePngRoundTripsAndLeavesNothingOnFailure) {
  // The full name is needed: inside vm::gdi a plain test:: means vm::gdi::test.
  vm::test::ScratchDir scratch;
  MemoryCanvas canvas(5, 3);
  HBRUSH brush = CreateSolidBrush(RGB(255, 128, 0));
  RECT one{1, 1, 2, 2};
  FillRect(canvas.dc(), &one, brush);
  DeleteObject(brush);
  ASSERT_TRUE(WritePng(canvas.bitmap(), scratch / "out.png"));
  std::string bytes = vm::test::ReadWholeFile(scratch / "out.png");
  auto image = sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 5);
  EXPECT_EQ(image->Height(), 3);
  // Alpha, red, green, blue from the top byte down: 255, 128, 0 gives FF, 80, 00 after the alpha.
  // With red and blue swapped it would read 0xFF0080FF.
  EXPECT_EQ(image->Pixel(1, 1), 0xFFFF8000u);  // channels in their order
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});

  // The directory does not exist. The next call has a place to write but is given a brush and not
  // a bitmap. The listing then shows that neither left a file.
  EXPECT_FALSE(WritePng(canvas.bitmap(), scratch / "missing/out.png"));
  EXPECT_FALSE(WritePng(GetStockObject(kWhiteBrush), scratch / "brush.png"));
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});
}

}  // namespace
}  // namespace vm::gdi
