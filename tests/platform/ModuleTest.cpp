// Module descriptors: file names, strings, bitmaps and cursors by name, and the main program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sys/Module.h"
#include "sys/Resource.h"
#include "wnd/Cursor.h"

namespace vm::sys {
namespace {

// Exercises module descriptors through their handles, then the process-wide current cursor. The
// first test builds a resource table from PNG bytes read by the helper, looks entries up by number
// or name, and destroys the module to see its handle fall back to the main program. The second
// checks that handle 0 and code addresses resolve to the right binaries. The cursor test compares
// against the state it finds, so it doesn't depend on what ran earlier.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Module, DescriptorAnswersItsPathStringsBitmapsAndCursors) {
  std::vector<unsigned char> png =
      ReadBytes(std::string(VM_FIXTURES_DIR).append("/platform/two-by-three.png"));
  ASSERT_FALSE(png.empty());
  // Forty bytes hold the PNG signature and header chunk (8 + 25 = 33) but no complete image data,
  // so decoding must fail. The fixture has to be at least that long for this range to be valid.
  std::vector<unsigned char> broken(png.begin(), png.begin() + 40);
  ModuleResources resources;
  resources.strings = {{6999, "Vellumat Strings"}, {7005, "Aucun"}};
  // The entries point into these vectors, so both must stay alive and unresized while the module
  // is in use.
  resources.bitmaps = {{"iconTiny", png.data(), png.size()},
                       {"iconBroken", broken.data(), broken.size()}};
  resources.cursors = {{"cursTiny", png.data(), png.size(), 1, 2}};
  ModuleHandle module = ModuleCreate("/opt/host/prog/host", std::move(resources));

  EXPECT_EQ(ModuleFileName(module), "/opt/host/prog/host");
  EXPECT_EQ(ModuleLoadString(module, 7005), "Aucun");
  EXPECT_EQ(ModuleLoadString(module, 7006), std::nullopt);

  auto bitmap = ModuleLoadBitmap(module, "ICONTINY");  // names match without regard to case
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Height(), 3);
  EXPECT_EQ(bitmap->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bitmap->Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(bitmap->Pixel(0, 1), 0xFF0000FFu);
  // Shifting by 24 leaves only alpha: this pixel is fully transparent and the next about half
  // opaque, whatever their colour bits.
  EXPECT_EQ(bitmap->Pixel(0, 2) >> 24, 0u);
  EXPECT_EQ(bitmap->Pixel(1, 2) >> 24, 128u);
  EXPECT_EQ(ModuleLoadBitmap(module, "iconBroken"), nullptr);
  EXPECT_EQ(ModuleLoadBitmap(module, "iconMissing"), nullptr);
  EXPECT_EQ(ModuleLoadBitmap(module, "cursTiny"), nullptr);  // cursors are a table of their own

  auto cursor = ModuleLoadCursor(module, "curstiny");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->GetShape(), Cursor::Shape::kImage);
  EXPECT_EQ(cursor->HotX(), 1);
  EXPECT_EQ(cursor->HotY(), 2);
  EXPECT_EQ(cursor->Image()->Height(), 3);

  ModuleDestroy(module);
  // A destroyed descriptor's handle names nothing any more: it stands for the main program.
  EXPECT_EQ(ModuleFileName(module), ModuleFileName(0));
  EXPECT_EQ(ModuleLoadString(module, 7005), std::nullopt);
}

TEST(Module, NullHandleIsTheMainProgram) {
  std::string main = ModuleFileName(0);
  // With no slash, npos + 1 wraps to 0 and the whole name is compared.
  EXPECT_EQ(main.substr(main.rfind('/') + 1), "vm_platform_tests");
  EXPECT_EQ(ModulePathOfAddress(reinterpret_cast<const void*>(&ReadBytes)), main);
  std::string layer = ModulePathOfAddress(reinterpret_cast<const void*>(&ModuleCreate));
  EXPECT_EQ(layer, std::string(VM_BIN_DIR).append("/libvmplat_sys.so"));
  EXPECT_EQ(ModuleLoadBitmap(0, "iconID"), nullptr);
}

TEST(Cursor, SetCursorAnswersThePreviousCursor) {
  const Cursor* before = wnd::GetCursor();
  int calls = wnd::SetCursorCount();
  EXPECT_EQ(wnd::SetCursor(WaitCursor()), before);
  EXPECT_EQ(wnd::SetCursor(ArrowCursor()), WaitCursor());
  EXPECT_EQ(wnd::GetCursor(), ArrowCursor());
  // Counted from the starting value, since the counter may already be above zero.
  EXPECT_EQ(wnd::SetCursorCount(), calls + 2);
}

}  // namespace
}  // namespace vm::sys
