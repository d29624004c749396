// A colour the colour table resolves draws as that colour.
#include <gtest/gtest.h>

#include "context/ColorTable.h"
#include "gdi/Gdi.h"

namespace vm {
namespace {

TEST(ColorsMeetTheLayerTest, ResolvedColourFillsWithItsBytes) {
  AppColorTable table;
  auto* orange = static_cast<AppColorEntry*>(table.Resolve("#ff8000"));
  ASSERT_NE(orange, nullptr);
  // The packed value has red in its low byte, so ff 80 00 becomes 0x000080FF, while the pixels
  // read back below have red on top.
  EXPECT_EQ(orange->Packed(), 0x000080FFu);
  gdi::HDC dc = gdi::CreateCompatibleDC(0);
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 3, 2);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, bitmap);
  gdi::HBRUSH brush = gdi::CreateSolidBrush(orange->Packed());
  gdi::RECT all{0, 0, 3, 2};
  ASSERT_TRUE(gdi::FillRect(dc, &all, brush));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gdi::GetBitmapPixels(bitmap, nullptr, nullptr, &pixels));
  for (uint32_t pixel : pixels) EXPECT_EQ(pixel, 0xFF8000u);  // red 255, green 128, blue 0
  // The bitmap has to leave the device context before it is deleted, because GDI objects must not
  // be deleted while selected.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(bitmap);
  gdi::DeleteDC(dc);
}

}  // namespace
}  // namespace vm
