// Library start-up and unload: the OFFSCREEN setting, the built-in pictures, the version texts,
// and the temporary copies that unload deletes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "context/EngineApp.h"
#include "context/EventTable.h"
#include "context/LibraryGlobals.h"
#include "core/TempFileTable.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "sys/MessageBox.h"

namespace vm {
namespace {

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& name) {
  // The name comes without its extension. If the file can't be opened, the header below stays all
  // zero and the size comes out as 0 by 0.
  std::ifstream in(std::string(VM_RES_DIR).append("/").append(name).append(".png"), std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof(header));
  // PNG stores its numbers with the high byte first, so the bytes 0, 0, 0, 48 give 48.
  auto word = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  // A PNG file starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte
  // type, which puts the width at byte 16 and the height at byte 20.
  return {word(16), word(20)};
}

// Runs unload and load again with WIN.INI at the given path.
void ReloadWithIni(const std::string& ini) {
  // The override is a local, so it is still in force while LibraryInit runs.
  test::EnvOverride winIni("VELLUMAT_WIN_INI", ini);
  LibraryFini();
  LibraryInit();
}

// Case and quotes around the value don't matter, but the whole value must match: NONE starts with
// "no" and still gives 1. An empty value, a missing key and a missing file give 1 too.
TEST(Library, OffscreenIsOffOnlyForNo) {
  test::ScratchDir scratch;
  struct Case {
    const char* ini;  // none: no file
    uint8_t flag;
  } cases[] = {
      {"[ZEAPP]\nOFFSCREEN=no\n", 0},
      {"[ZEAPP]\nOFFSCREEN=NO\n", 0},
      {"[ZEAPP]\nOFFSCREEN=\"No\"\n", 0},
      {"[ZEAPP]\nOFFSCREEN=NONE\n", 1},
      {"[ZEAPP]\nOFFSCREEN=\n", 1},
      {"[ZEAPP]\nMAINHOME=/x\n", 1},
      {nullptr, 1},
  };
  for (const Case& c : cases) {
    std::string ini = scratch / "win.ini";
    // Each row uses the same path, so the row without a file would otherwise read the text of the
    // row before it.
    std::filesystem::remove(ini);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the reload.
    if (c.ini) std::ofstream(ini) << c.ini;
    ReloadWithIni(ini);
    EXPECT_EQ(Library().offscreen, c.flag) << (c.ini ? c.ini : "(no file)");
  }
  // The library's state outlives this test. Reloading from a path with no file leaves the flag at
  // 1 for later tests, whichever row ran last.
  ReloadWithIni(scratch / "none.ini");
}

// Sizes are compared with the PNG files in the resource folder, so a picture stored under the
// wrong name shows up when its size differs.
TEST(Library, BuiltInPicturesLoadFromTheLibrarysModule) {
  const LibraryGlobals& globals = Library();
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    const char* name = kBuiltinBitmapNames[i];
    ASSERT_NE(globals.bitmaps[i], nullptr) << name;
    auto [width, height] = PngSize(name);
    EXPECT_EQ(globals.bitmaps[i]->Width(), width) << name;
    EXPECT_EQ(globals.bitmaps[i]->Height(), height) << name;
    // 2 x 2 cells: AND masks above the images, two looks side by side.
    EXPECT_EQ(width % 2, 0) << name;
    EXPECT_EQ(height % 2, 0) << name;
  }
  ASSERT_NE(globals.iconOrig, nullptr);
  // Two cells of 24 pixels each way make the 48 by 48 that the PNG header must also give.
  EXPECT_EQ(globals.iconOrig->Width(), 2 * 24);
  EXPECT_EQ(globals.iconOrig->Height(), 2 * 24);
  EXPECT_EQ(PngSize("iconOrig"), std::make_pair(48, 48));
  for (int i = 0; i < kWheelCursorCount; ++i) {
    ASSERT_NE(globals.wheelCursors[i], nullptr) << kWheelCursorNames[i];
    EXPECT_EQ(globals.wheelCursors[i]->Image()->Width(), PngSize(kWheelCursorNames[i]).first);
  }
  // These cursors are looked up in the module by name, while the wheel cursors above are read from
  // slots in the globals.
  for (const char* name : kContextCursorNames) {
    auto cursor = sys::ModuleLoadCursor(globals.instance, name);
    ASSERT_NE(cursor, nullptr) << name;
    EXPECT_EQ(cursor->Image()->Height(), PngSize(name).second) << name;
  }
  EXPECT_EQ(globals.screenDpiX, 96);
  EXPECT_EQ(globals.screenDpiY, 96);
  EXPECT_EQ(globals.platformId, 2);
  EXPECT_EQ(globals.wheelScrollLines, 3);
}

// Each slot decodes the module's own picture of its name: the same pixels (and hotspot) that a
// lookup in the library's module gives.
TEST(Library, BuiltInPicturesAreTheModulesPictures) {
  const LibraryGlobals& globals = Library();
  // A failed ASSERT leaves only the lambda, so the loops below go on to the next picture.
  auto samePixels = [](const sys::Bitmap* slot, const sys::Bitmap* module, const char* name) {
    ASSERT_NE(slot, nullptr) << name;
    ASSERT_NE(module, nullptr) << name;
    EXPECT_EQ(slot->Width(), module->Width()) << name;
    EXPECT_EQ(slot->Pixels(), module->Pixels()) << name;
  };
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    auto own = sys::ModuleLoadBitmap(globals.instance, kBuiltinBitmapNames[i]);
    samePixels(globals.bitmaps[i].get(), own.get(), kBuiltinBitmapNames[i]);
  }
  auto origin = sys::ModuleLoadBitmap(globals.instance, "iconOrig");
  samePixels(globals.iconOrig.get(), origin.get(), "iconOrig");
  for (int i = 0; i < kWheelCursorCount; ++i) {
    const char* name = kWheelCursorNames[i];
    auto own = sys::ModuleLoadCursor(globals.instance, name);
    // Unlike those in the lambda, these ASSERTs end the whole test, because the lines after them
    // dereference both cursors.
    ASSERT_NE(own, nullptr) << name;
    ASSERT_TRUE(globals.wheelCursors[i]) << name;
    EXPECT_EQ(globals.wheelCursors[i]->HotX(), own->HotX()) << name;
    EXPECT_EQ(globals.wheelCursors[i]->HotY(), own->HotY()) << name;
    samePixels(globals.wheelCursors[i]->Image(), own->Image(), name);
  }
}

TEST(Library, VersionIdentity) {
  EXPECT_STREQ(EngineVersionText(), "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999");
  EXPECT_STREQ(EngineCompatibilityNumber(), "980701");
  // The box records are shared by the whole process, so they are emptied first to make the count
  // of one below mean this call alone.
  sys::HeadlessBoxes().Clear();
  ShowVersionBox(0x3030);
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
  const sys::MessageBoxRecord& box = sys::HeadlessBoxes().Boxes()[0];
  // Linked in-process, the engine's module is this test program, named by its full path.
  EXPECT_EQ(box.text, std::filesystem::canonical("/proc/self/exe").string());
  // The caption has the same numbers as the version text, with commas: 2.10r04.17 becomes
  // 2,10,04,17.
  EXPECT_EQ(box.caption, "Merok Vellumat ver 2,10,04,17");
  EXPECT_EQ(box.owner, 0x3030);
  EXPECT_EQ(box.style, sys::kMbOk);
  sys::HeadlessBoxes().Clear();
}

TEST(Library, UnloadDeletesTemporaryCopies) {
  test::ScratchDir scratch;
  std::string copy = scratch / "copy.tmp";
  std::ofstream(copy) << "entity text";
  // From here on the table answers for the file: the test never deletes it itself, so only the
  // unload can make it disappear.
  LibraryTempFiles().Add("sys-id", copy.c_str());
  LibraryFini();
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Loading again gives later tests a working library, and shows that the tables start empty and
  // the pictures come back after an unload.
  LibraryInit();
  EXPECT_EQ(LibraryTempFiles().Count(), 0);
  EXPECT_EQ(Events().Count(), 0);
  EXPECT_NE(Library().bitmaps[0], nullptr);
}

}  // namespace
}  // namespace vm
