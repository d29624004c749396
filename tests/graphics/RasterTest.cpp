// Raster pictures through the imaging library: the library's decoders on generated files of
// each format (sizes, pages, pixels drawn through a crop), hostile files refused, the binding of
// its fifteen entry points, the engine's raster graphics and placements (masks, buttons, print),
// and the animation of multi-page pictures on the manual clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "BitmapDevice.h"
#include "PictureTestFiles.h"
#include "RasterFixtures.h"
#include "context/EngineApp.h"
#include "context/HandleRegistry.h"
#include "gdi/Gdi.h"
#include "graphics/DibGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/NotationTable.h"
#include "graphics/RasterGraphic.h"
#include "graphics/RasterLibrary.h"
#include "imaging/ImagingApi.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"
#include "sys/Timer.h"

namespace vm {
namespace {

using test::BitmapDevice;

const std::string kLibraryPath = std::string(VM_BIN_DIR) + "/libSNBD6W9S.so";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The generated sample files, written once for the whole test program.
const test::ScratchDir& Samples() {
  static test::ScratchDir* folder = [] {
    auto* made = new test::ScratchDir;
    const std::string out = made->Path() + "/";
    using namespace fixtures;
    const bool ok = WriteFaxTiff(out + "fax.tif", 200, 120, 2) && WriteRgbTiff(out + "rgb.tif", 48, 32) &&
                    WriteJpeg(out + "photo.jpg", 64, 48) && WritePng(out + "alpha.png", 40, 40) &&
                    WriteGif(out + "frames.gif", 24, 16, 2) && WritePnm(out + "gradient.ppm", 20, 10) &&
                    WriteCals(out + "page.cal", 200, 120) && WriteDisposalGif(out + "disposal.gif");
    EXPECT_TRUE(ok);
    return made;
  }();
  return *folder;
}

struct Probe {
  int x, y;
  uint32_t rgb;  // 0x00RRGGBB
};

struct SampleCase {
  const char* file;
  int page;
  int width, height, bits, pages;
  std::vector<Probe> probes;
  int tolerance;  // per channel, for lossy files
};

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class ImagingLibraryTest : public ::testing::Test {
 protected:
  static RasterLibrary& Library() {
    static RasterLibrary library(kLibraryPath);
    return library;
  }
  void SetUp() override { ASSERT_EQ(Library().Load(), 1); }
  // Reads the picture, which must have the device's size and come out in 24 bits, and shows it
  // whole on the device.
  static void ShowWhole(RasterLibrary& library, const std::string& path, BitmapDevice& device) {
    const int32_t image = library.Decompress(path.c_str());
    ASSERT_GE(image, 0);
    int32_t width = 0, height = 0, bits = 0;
    ASSERT_NE(library.BitmapInfo(image, &width, &height, &bits), nullptr);
    EXPECT_EQ(width, device.Width());
    EXPECT_EQ(height, device.Height());
    EXPECT_EQ(bits, 24);
    library.SetCropRect(image, 0, 0, width, height);
    library.SetRop(image, RasterLibrary::kSrcCopy);
    library.Display(image, device.Dc(), 0, 0, width, height);
    library.Delete(image);
  }
};

TEST_F(ImagingLibraryTest, EachFormatDecodesToItsSizePagesDepthAndPixels) {
  constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kGround = 0x0000FF;
  const SampleCase cases[] = {
      // Page 0 of the fax has one bar (x 16..23), page 1 a second one (x 32..39); both framed.
      {"fax.tif", 0, 200, 120, 1, 2, {{0, 0, kBlack}, {20, 50, kBlack}, {34, 50, kWhite}, {100, 60, kWhite}}, 0},
      {"fax.tif", 1, 200, 120, 1, 2, {{199, 119, kBlack}, {20, 50, kBlack}, {34, 50, kBlack}, {50, 50, kWhite}}, 0},
      {"page.cal", 0, 200, 120, 1, 1, {{1, 1, kBlack}, {20, 50, kBlack}, {34, 50, kWhite}}, 0},
      {"rgb.tif", 0, 48, 32, 24, 1, {{0, 0, 0x000080}, {47, 0, 0xFF0080}, {47, 31, 0xFFFF80}}, 0},
      {"photo.jpg", 0, 64, 48, 24, 1, {{0, 0, 0x000080}, {63, 47, 0xFFFF80}, {32, 24, 0x828280}}, 8},
      {"gradient.ppm", 0, 20, 10, 24, 1, {{0, 0, 0x000080}, {19, 9, 0xFFFF80}}, 0},
      // Transparent pixels leave the ground (blue) alone.
      {"alpha.png", 0, 40, 40, 24, 1, {{2, 2, 0xFF0000}, {20, 20, 0x00A000}, {39, 39, kGround}}, 0},
      {"frames.gif", 0, 24, 16, 24, 2, {{2, 6, 0xFF0000}, {10, 6, 0xFF0000}, {14, 6, kWhite}, {2, 1, kWhite}}, 0},
      {"frames.gif", 1, 24, 16, 24, 2, {{2, 6, kWhite}, {14, 6, 0x00A000}}, 0},
  };
  RasterLibrary& library = Library();
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page));
    const std::string path = Samples() / c.file;
    EXPECT_EQ(library.Pages(path.c_str()), c.pages);
    const int fd = open(path.c_str(), O_RDONLY);
    const int32_t image = library.DecompressFd(fd, c.page);
    close(fd);
    ASSERT_GE(image, 0);
    int32_t width = 0, height = 0, bits = 0;
    ASSERT_NE(library.BitmapInfo(image, &width, &height, &bits), nullptr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, c.bits);
    BitmapDevice device(width, height, gdi::RGB(0, 0, 255));
    library.SetCropRect(image, 0, 0, width, height);
    library.SetRop(image, RasterLibrary::kSrcCopy);
    library.Display(image, device.Dc(), 0, 0, width, height);
    for (const Probe& probe : c.probes)
      EXPECT_PRED3(Near, device.Pixel(probe.x, probe.y), probe.rgb, c.tolerance) << probe.x << "," << probe.y;
    library.Delete(image);
  }
}

// Every kind of PNG file gives its pixels, whichever of libpng's readers takes it: sRGB files a
// row at a time, the rest (another gamma) the simplified reader. 16-bit samples come out scaled
// to 8 bits, with no change of gamma (a file without a gAMA chunk is sRGB at any depth).
TEST_F(ImagingLibraryTest, EachKindOfPngGivesItsPixelsAndTransparency) {
  const struct {
    const char* name;
    fixtures::PngKind kind;
  } kinds[] = {
      {"grey-8", {PNG_COLOR_TYPE_GRAY, 8, false, false}},
      {"grey-2-keyed", {PNG_COLOR_TYPE_GRAY, 2, true, false}},
      {"grey-alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false}},
      {"palette-4-keyed", {PNG_COLOR_TYPE_PALETTE, 4, true, false}},
      {"palette-1", {PNG_COLOR_TYPE_PALETTE, 1, false, false}},
      {"rgb-keyed", {PNG_COLOR_TYPE_RGB, 8, true, false}},
      {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}},
      {"rgba-srgb-gamma", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 45455}},
      {"rgba-interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true}},
      {"grey-8-interlaced", {PNG_COLOR_TYPE_GRAY, 8, false, true}},
      {"rgb-interlaced", {PNG_COLOR_TYPE_RGB, 8, false, true}},
      {"grey-16", {PNG_COLOR_TYPE_GRAY, 16, false, false}},
      {"grey-16-keyed", {PNG_COLOR_TYPE_GRAY, 16, true, false}},
      {"grey-alpha-16", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false}},
      {"rgb-16", {PNG_COLOR_TYPE_RGB, 16, false, false}},
      {"rgba-16", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false}},
      {"rgba-16-srgb-gamma", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 45455}},
      {"grey-16-interlaced", {PNG_COLOR_TYPE_GRAY, 16, false, true}},
      {"rgba-16-interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true}},
  };
  RasterLibrary& library = Library();
  constexpr int kWidth = fixtures::kPngKindWidth, kHeight = fixtures::kPngKindHeight;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string path = Samples().Path() + "/kind-" + k.name + ".png";
    ASSERT_TRUE(fixtures::WritePngKind(path, k.kind));
    BitmapDevice device(kWidth, kHeight, gdi::RGB(1, 2, 3));
    ShowWhole(library, path, device);
    if (HasFatalFailure()) return;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t truth = fixtures::PngKindSample(k.kind, x, y);
        // Under half opacity the ground shows; otherwise the colour, not blended.
        const uint32_t expected = (truth >> 24) < 128 ? 0x010203u : truth & 0xFFFFFF;
        EXPECT_EQ(device.Pixel(x, y), expected) << x << "," << y;
      }
  }
}

// 16- and 32-bit BMP files give their colours through their masks, with BITFIELDS or without,
// whatever the masks (narrower channels widened by repeating their bits, wider ones cut to
// their top 8), the masks after a 40-byte header or in a longer one, rows either way up.
TEST_F(ImagingLibraryTest, SixteenAndThirtyTwoBitBmpsGiveTheColoursOfTheirMasks) {
  const struct {
    const char* name;
    fixtures::BmpKind kind;
  } kinds[] = {
      {"555", {16, false, {}, false, false}},
      {"565", {16, true, {0xF800, 0x07E0, 0x001F}, false, false}},
      {"555-bitfields-long-top-down", {16, true, {0x7C00, 0x03E0, 0x001F}, true, true}},
      {"444-bitfields", {16, true, {0x0F00, 0x00F0, 0x000F}, false, false}},
      {"332-bitfields-high", {16, true, {0xE000, 0x1C00, 0x0300}, false, false}},
      {"bgrx", {32, false, {}, false, false}},
      {"rgbx-bitfields", {32, true, {0x000000FF, 0x0000FF00, 0x00FF0000}, false, false}},
      {"10-10-10-bitfields", {32, true, {0x3FF00000, 0x000FFC00, 0x000003FF}, true, false}},
  };
  RasterLibrary& library = Library();
  constexpr int kWidth = fixtures::kBmpKindWidth, kHeight = fixtures::kBmpKindHeight;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string path = Samples().Path() + "/kind-" + k.name + ".bmp";
    ASSERT_TRUE(fixtures::WriteBmpKind(path, k.kind));
    BitmapDevice device(kWidth, kHeight, gdi::RGB(1, 2, 3));
    ShowWhole(library, path, device);
    if (HasFatalFailure()) return;
    EXPECT_EQ(device.Pixel(0, 0), 0xFFFFFFu) << "the largest levels are white";
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(device.Pixel(x, y), fixtures::BmpKindSample(k.kind, x, y)) << x << "," << y;
  }
}

// Frames asked for one after another go on from the frame shown; asked for backwards, each is
// composed from the start. Both must give the same pictures, with every disposal method.
TEST_F(ImagingLibraryTest, GifFramesComeOutTheSameInAnyOrderAsked) {
  RasterLibrary& library = Library();
  const std::string path = Samples() / "disposal.gif";
  ASSERT_EQ(library.Pages(path.c_str()), 4);
  // Each frame drawn on a blue ground (transparent pixels keep it), as 0x00RRGGBB rows.
  auto draw = [&](int frame) {
    const int fd = open(path.c_str(), O_RDONLY);
    const int32_t image = library.DecompressFd(fd, frame);
    close(fd);
    std::vector<uint32_t> pixels;
    if (image < 0) return pixels;
    BitmapDevice device(24, 16, gdi::RGB(0, 0, 255));
    library.SetCropRect(image, 0, 0, 24, 16);
    library.SetRop(image, RasterLibrary::kSrcCopy);
    library.Display(image, device.Dc(), 0, 0, 24, 16);
    library.Delete(image);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) pixels.push_back(device.Pixel(x, y));
    return pixels;
  };
  std::vector<std::vector<uint32_t>> fresh(4);
  for (int frame = 3; frame >= 0; --frame) fresh[frame] = draw(frame);
  constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00A000, kGround = 0x0000FF;
  const struct {
    int frame, x, y;
    uint32_t rgb;
  } probes[] = {
      {0, 3, 3, kRed},    {0, 14, 4, kWhite}, {1, 14, 4, kGreen},  {1, 3, 3, kRed},
      // Frame 1 cleared to the ground; frame 2's odd squares let the red square through.
      {2, 14, 4, kGround}, {2, 4, 6, kGreen}, {2, 5, 6, kRed},     {2, 11, 6, kWhite},
      // Frame 2 undone: the red square and white ground again; frame 3 red at the origin.
      {3, 4, 6, kRed},    {3, 11, 7, kWhite}, {3, 14, 4, kGround}, {3, 1, 1, kRed},
  };
  for (const auto& probe : probes) {
    ASSERT_EQ(fresh[probe.frame].size(), 24u * 16u);
    EXPECT_EQ(fresh[probe.frame][probe.y * 24 + probe.x], probe.rgb)
        << "frame " << probe.frame << " at " << probe.x << "," << probe.y;
  }
  // Forwards, a frame asked twice, a jump ahead, back to the start.
  for (int frame : {0, 1, 2, 3, 3, 1, 3, 0, 2}) EXPECT_EQ(draw(frame), fresh[frame]) << "frame " << frame;
  EXPECT_TRUE(draw(4).empty());
}

TEST_F(ImagingLibraryTest, ACropDrawsOnlyItsPartStretchedAndAPartPastThePictureStaysUndrawn) {
  RasterLibrary& library = Library();
  const int32_t image = library.Decompress((Samples() / "rgb.tif").c_str());
  ASSERT_GE(image, 0);
  BitmapDevice device(8, 4, gdi::RGB(0, 0, 255));
  // The right-most two columns stretched to 4 pixels, then a crop one column past the picture:
  // its missing column leaves the ground as it was.
  library.SetCropRect(image, 46, 0, 2, 2);
  library.Display(image, device.Dc(), 0, 0, 4, 2);
  library.SetCropRect(image, 47, 0, 2, 2);
  library.Display(image, device.Dc(), 4, 2, 4, 2);
  EXPECT_EQ(device.Calls(),
            "StretchDIBits 0 0 4 2 from 46 30 2 2 of 48x32x24 SRCCOPY\n"
            "StretchDIBits 4 2 2 2 from 47 30 1 2 of 48x32x24 SRCCOPY\n");
  EXPECT_EQ(device.Pixel(3, 0), 0xFF0080u);
  EXPECT_EQ(device.Pixel(7, 3), 0x0000FFu);
  library.Delete(image);
}

TEST_F(ImagingLibraryTest, HostileAndTruncatedFilesAreRefusedCleanly) {
  const std::string folder = Samples().Path() + "/";
  struct Hostile {
    const char* name;
    std::string bytes;
  };
  std::vector<Hostile> files = {
      {"empty", ""},
      {"unknown", "hello, world"},
      {"pnm-too-wide", "P5 40000 10 255\n" + std::string(400000, '\0')},
      {"pnm-zero", "P6 0 10 255\n"},
      {"pnm-short", "P6 20 10 255\n" + std::string(100, 'x')},
      {"bmp-huge", [] {
         test::BmpSpec spec;
         spec.width = 40000;
         spec.height = 40000;
         return std::string(reinterpret_cast<const char*>(test::MakeBmp(spec).data()), test::MakeBmp(spec).size());
       }()},
      {"gif-screen-only", std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13) + ";"},
      {"cals-no-count", "rtype: 1" + std::string(2040, ' ') + "xx"},
  };
  // Every single-page sample cut to half its length.
  for (const char* sample : {"rgb.tif", "photo.jpg", "alpha.png", "frames.gif", "page.cal"}) {
    const std::string bytes = ReadBytes(folder + sample);
    files.push_back({sample, bytes.substr(0, bytes.size() / 2)});
  }
  // A BITFIELDS file cut inside its masks, and one cut in its pixels.
  ASSERT_TRUE(fixtures::WriteBmpKind(folder + "whole-565.bmp", {16, true, {0xF800, 0x07E0, 0x001F}, false, false}));
  const std::string bitfields = ReadBytes(folder + "whole-565.bmp");
  files.push_back({"bmp-565-in-masks", bitfields.substr(0, 60)});
  files.push_back({"bmp-565-in-pixels", bitfields.substr(0, bitfields.size() - 4)});
  RasterLibrary& library = Library();
  const int32_t before = IMGX_image_count();
  for (const Hostile& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = folder + "hostile-" + file.name;
    WriteBytes(path, file.bytes);
    EXPECT_LT(library.Decompress(path.c_str()), 0);
  }
  EXPECT_EQ(IMGX_image_count(), before);
  // A file that declares more pixels than the bound is refused before any is made, and the
  // library tells the size: a run-length BMP of 20000 x 20000 that holds only its end code, and
  // pictures in the other formats whose headers claim 10000 x 10000.
  auto Record = [](std::string text) { return text + std::string(128 - text.size(), ' '); };
  std::string bomb = ReadBytes(std::string(VM_FIXTURES_DIR) + "/graphics/rle8-bomb.bmp");
  ASSERT_EQ(bomb.size(), 1080u);
  const std::string pixels10k = "10000 10000";
  const std::vector<Hostile> large = {
      {"rle8-bomb", bomb},
      {"pnm-bomb", "P5 " + pixels10k + " 255\n"},
      {"cals-bomb", Record("rtype: 1") + Record("rpelcnt: 10000,10000") + std::string(2048 - 256 + 16, ' ')},
  };
  for (const Hostile& file : large) {
    SCOPED_TRACE(file.name);
    const std::string path = folder + "hostile-" + file.name;
    WriteBytes(path, file.bytes);
    EXPECT_LT(library.Decompress(path.c_str()), 0);
    int64_t width = 0, height = 0;
    ASSERT_TRUE(library.RefusedSize(&width, &height));
    EXPECT_EQ(width * height, file.bytes == bomb ? 400'000'000 : 100'000'000);
  }
  // A picture within the bound tells none.
  const int32_t read = library.Decompress((folder + "rgb.tif").c_str());
  EXPECT_GE(read, 0);
  int64_t width = 0, height = 0;
  EXPECT_FALSE(library.RefusedSize(&width, &height));
  library.Delete(read);
  // Past the memory limit a picture is refused, within it read.
  const uint64_t previous = IMGX_set_memory_limit(1000);
  EXPECT_LT(library.Decompress((folder + "rgb.tif").c_str()), 0);
  IMGX_set_memory_limit(previous);
  const int32_t image = library.Decompress((folder + "rgb.tif").c_str());
  EXPECT_GE(image, 0);
  library.Delete(image);
}

// The peak resident size of this process since the last reset, in KB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A file cut short costs no more than what it holds. Pictures within the budget whose files are
// their headers: a PNG, or a TIFF stored plain, in PackBits, LZW or Deflate, shorter than the
// least its picture needs at its format's greatest compression is refused before any picture
// buffer is made; a JPEG (whose arithmetic coding has no useful bound) has its picture made, but
// the rows are not written until they arrive: 75 MB made, a few touched. None says its size.
TEST_F(ImagingLibraryTest, AFileCutShortCostsNoMoreThanItHolds) {
  const std::string folder = Samples().Path() + "/";
  struct Cut {
    const char* name;
    std::string bytes;
    bool made;
  };
  const Cut cuts[] = {
      {"rgba16.png", test::PngHeader(5000, 5000, 6, 16), false},
      {"plain.tif", test::TiffHeader(5000, 5000, 1, 8, 3), false},
      {"packbits.tif", test::TiffHeader(5000, 5000, 32773, 8, 3), false},
      {"lzw.tif", test::TiffHeader(5000, 5000, 5, 8, 3), false},
      {"deflate.tif", test::TiffHeader(5000, 5000, 8, 8, 3), false},
      {"colour.jpg", test::JpegDeclaring(folder, 5000, 5000), true},
  };
  RasterLibrary& library = Library();
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    WriteBytes(folder + "cut-" + cut.name, cut.bytes);
    const uint64_t before = IMGX_picture_bytes_made();
    ResetPeak();
    const long peak = PeakKb();
    EXPECT_LT(library.Decompress((folder + "cut-" + cut.name).c_str()), 0);
    const uint64_t made = IMGX_picture_bytes_made() - before;
    if (cut.made)
      EXPECT_GE(made, 75'000'000u);
    else
      EXPECT_EQ(made, 0u);
    EXPECT_LT(PeakKb() - peak, 16 * 1024);
    int64_t width = 0, height = 0;
    EXPECT_FALSE(library.RefusedSize(&width, &height));
  }
}

// Records the names asked for; a name in `missing` is not found.
class WatchedLibrary : public RasterLibrary {
 public:
  WatchedLibrary(std::string location, std::string missing)
      : RasterLibrary(std::move(location)), missing_(std::move(missing)) {}
  std::vector<std::string> asked;

 protected:
  void* Find(sys::LibraryHandle library, const char* name) override {
    asked.push_back(name);
    return name == missing_ ? nullptr : RasterLibrary::Find(library, name);
  }

 private:
  std::string missing_;
};

TEST(RasterBindingTest, TheNamesAreLookedUpInOrderAndAMissingOneMakesTheLibraryUnavailable) {
  WatchedLibrary whole(kLibraryPath, "");
  EXPECT_EQ(whole.Load(), 1);
  std::vector<std::string> names(RasterLibrary::kEntryNames.begin(), RasterLibrary::kEntryNames.end());
  names.push_back("IMGX_refused_size");
  EXPECT_EQ(whole.asked, names);
  // The size of a refusal is an extra: a library without it binds, and tells no size.
  WatchedLibrary plain(kLibraryPath, "IMGX_refused_size");
  EXPECT_EQ(plain.Load(), 1);
  int64_t width = 0, height = 0;
  EXPECT_FALSE(plain.RefusedSize(&width, &height));
  WatchedLibrary partial(kLibraryPath, "IMG_delete_bitmap");
  EXPECT_EQ(partial.Load(), 0);
  EXPECT_EQ(partial.State(), -1);
  EXPECT_EQ(partial.asked.size(), 7u);
  // Never retried; every call answers as unbound.
  EXPECT_EQ(partial.Load(), 0);
  EXPECT_EQ(partial.asked.size(), 7u);
  EXPECT_EQ(partial.Decompress((Samples() / "rgb.tif").c_str()), -1);
  EXPECT_EQ(partial.Pages((Samples() / "rgb.tif").c_str()), 0);
}

TEST(RasterBindingTest, WithoutTheLibraryBmpFallsBackToTheBuiltInReaderAndGifShowsNothing) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const test::ScratchDir& scratch = engine.Scratch();
  test::BmpSpec spec;
  spec.pixels.assign(8, 0x12);
  scratch.WriteFile("plain.bmp", std::string(reinterpret_cast<const char*>(test::MakeBmp(spec).data()),
                                             test::MakeBmp(spec).size()));
  scratch.WriteFile("doc.sgm",
                    "<!DOCTYPE doc [\n<!NOTATION BMP SYSTEM>\n<!NOTATION GIF SYSTEM>\n"
                    "<!ENTITY plain SYSTEM \"plain.bmp\" NDATA BMP>\n"
                    "<!ENTITY anim SYSTEM \"" + (Samples() / "frames.gif") + "\" NDATA GIF>\n"
                    "<!ELEMENT doc - - (#PCDATA)>\n]>\n<doc>x</doc>\n");
  const VmWord handle = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
  SgmlDoc* doc = engine.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
  ASSERT_NE(doc, nullptr);
  // A folder without the library.
  RasterLibrary absent(scratch.Path() + "/libSNBD6W9S.so");
  CachedGraphic* bmp = LoadRasterGraphic(absent, doc->FindEntity("plain")->GetExtId(), nullptr, "bmp");
  EXPECT_EQ(absent.State(), -1);
  ASSERT_NE(dynamic_cast<DibGraphic*>(bmp), nullptr);
  EXPECT_EQ(bmp->NaturalWidth(), 4);
  bmp->ReleaseUse();
  delete bmp;
  EXPECT_EQ(LoadRasterGraphic(absent, doc->FindEntity("anim")->GetExtId(), nullptr, "RGR"), nullptr);
  engine.Stop();
}

class RasterGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    const test::ScratchDir& scratch = engine_.Scratch();
    // 4 x 2 self-masked: picture (green, blue), the gap (black), then the mask of the first
    // column only (white: opaque); the second column's mask lies past the picture.
    test::BmpSpec masked;
    masked.table = {0xFFFFFF, 0x0000FF, 0, 0x00FF00};
    masked.clrUsed = 4;
    masked.width = 4;
    masked.height = 2;
    masked.pixels = {0x31, 0x20, 0, 0, 0x31, 0x20, 0, 0};
    scratch.WriteFile("masked.bmp", std::string(reinterpret_cast<const char*>(test::MakeBmp(masked).data()),
                                                test::MakeBmp(masked).size()));
    std::string entities;
    for (const char* file : {"fax.tif", "rgb.tif", "frames.gif", "alpha.png"})
      WriteBytes(scratch / file, ReadBytes(Samples() / file));
    scratch.WriteFile("doc.sgm",
                      "<!DOCTYPE doc [\n<!NOTATION TIFF SYSTEM>\n<!NOTATION GIF SYSTEM>\n<!NOTATION PNG SYSTEM>\n"
                      "<!NOTATION BMP SYSTEM>\n"
                      "<!ATTLIST #NOTATION TIFF ISBTN CDATA #IMPLIED ISMASK CDATA #IMPLIED SPEED CDATA #IMPLIED>\n"
                      "<!ATTLIST #NOTATION GIF SPEED CDATA #IMPLIED>\n"
                      "<!ATTLIST #NOTATION BMP ISMASK CDATA #IMPLIED>\n"
                      "<!ENTITY fax SYSTEM \"fax.tif\" NDATA TIFF [ SPEED=\"0\" ]>\n"
                      "<!ENTITY rgb SYSTEM \"rgb.tif\" NDATA TIFF>\n"
                      "<!ENTITY button SYSTEM \"rgb.tif\" NDATA TIFF [ ISBTN=\"isbtn\" ]>\n"
                      "<!ENTITY selfmask SYSTEM \"masked.bmp\" NDATA BMP [ ISMASK=\"ISMASK\" ]>\n"
                      "<!ENTITY anim SYSTEM \"frames.gif\" NDATA GIF>\n"
                      "<!ENTITY fast SYSTEM \"frames.gif\" NDATA GIF [ SPEED=\"120\" ]>\n"
                      "<!ENTITY odd SYSTEM \"frames.gif\" NDATA GIF [ SPEED=\"-100\" ]>\n"
                      "<!ENTITY still SYSTEM \"frames.gif\" NDATA GIF [ SPEED=\"0\" ]>\n"
                      "<!ENTITY alpha SYSTEM \"alpha.png\" NDATA PNG>\n"
                      "<!ENTITY masked SYSTEM \"rgb.tif\" NDATA TIFF>\n"
                      "<!ENTITY missing SYSTEM \"none.gif\" NDATA GIF>\n"
                      "<!ELEMENT doc - - (#PCDATA)>\n]>\n<doc>x</doc>\n");
    const VmWord handle = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    doc_ = engine_.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
    ASSERT_NE(doc_, nullptr);
    ASSERT_EQ(RasterLibLoad(), 1);
  }
  void TearDown() override {
    placements_.clear();
    for (CachedGraphic* graphic : graphics_) graphic->ReleaseUse();
    engine_.Stop();
  }
  RasterGraphic* Get(const char* name, ExtId* mask = nullptr) {
    HostContext* host = engine_.Context();
    ExtId* entity = doc_->FindEntity(name)->GetExtId();
    CachedGraphic* graphic =
        mask ? host->GetGraphicCache()->AcquireEntity(*host->GetNotationTable(), entity, mask)
             : host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc_, entity, true);
    if (graphic) graphics_.push_back(graphic);
    return dynamic_cast<RasterGraphic*>(graphic);
  }
  PlacedRaster* Place(RasterGraphic* graphic, OutputDevice& device) {
    if (!graphic) return nullptr;
    placements_.emplace_back(graphic->CreatePlacement(device));
    return static_cast<PlacedRaster*>(placements_.back().get());
  }
  EngineApp& App() { return *dynamic_cast<EngineApp*>(engine_.Context()); }

  test::TestEngine engine_;
  SgmlDoc* doc_ = nullptr;
  std::vector<CachedGraphic*> graphics_;
  std::vector<std::unique_ptr<PlacedImage>> placements_;
};

TEST_F(RasterGraphicTest, NaturalSizesPagesAndTheDataAttributes) {
  RasterGraphic* fax = Get("fax");
  ASSERT_NE(fax, nullptr);
  EXPECT_EQ(fax->Kind(), CachedGraphic::kRasterKind);
  EXPECT_EQ(fax->NaturalWidth(), 200);
  EXPECT_EQ(fax->NaturalHeight(), 120);
  // SPEED "0": no animation.
  EXPECT_EQ(fax->FrameCount(), 0);
  EXPECT_EQ(fax->Period(), 0);
  RasterGraphic* button = Get("button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsButton());
  EXPECT_EQ(button->NaturalHeight(), 16);
  RasterGraphic* anim = Get("anim");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->FrameCount(), 2);
  EXPECT_EQ(anim->Period(), 500);
  // A SPEED that is no positive number keeps the default.
  EXPECT_EQ(Get("odd")->Period(), 500);
  EXPECT_EQ(Get("fast")->Countdown(), 120);
  EXPECT_EQ(Get("missing"), nullptr);
}

TEST_F(RasterGraphicTest, PaintDrawsTheVisiblePartThroughTheMasksAndButtonStates) {
  BitmapDevice device(12, 4, gdi::RGB(255, 0, 0));
  // The self-masked picture: the mask starts one column past the picture's width, and its
  // column missing past the file's width counts as opaque.
  PlacedRaster* selfMasked = Place(Get("selfmask"), device);
  ASSERT_NE(selfMasked, nullptr);
  EXPECT_EQ(selfMasked->Width(), 2);
  selfMasked->Paint(device, 0, 0, false);
  EXPECT_EQ(device.Calls(),
            "PatBlt 1 0 1 2 WHITENESS\n"
            "StretchDIBits 0 0 1 2 from 3 0 1 2 of 4x2x4 SRCPAINT\n"
            "StretchDIBits 0 0 2 2 from 0 0 2 2 of 4x2x4 SRCAND\n");
  EXPECT_EQ(device.Row(0, 2), "gb");
  // A button drawn highlighted shows its lower half, not inverted; half off the device only
  // the visible part is drawn.
  PlacedRaster* button = Place(Get("button"), device);
  ASSERT_NE(button, nullptr);
  button->SetWidth(24);
  button->Paint(device, 6, -4, true);
  EXPECT_EQ(device.Calls(), "StretchDIBits 6 0 6 4 from 0 0 12 8 of 48x32x24 SRCCOPY\n");
  // A separate mask image draws first; of another size, its part past the picture counts as
  // opaque.
  RasterGraphic* masked = Get("masked", doc_->FindEntity("alpha")->GetExtId());
  ASSERT_NE(masked, nullptr);
  EXPECT_GE(masked->MaskImage(), 0);
  PlacedRaster* withMask = Place(masked, device);
  withMask->SetWidth(4);
  withMask->Paint(device, 0, 0, true);
  EXPECT_EQ(device.Calls(),
            "PatBlt 3 0 1 2 WHITENESS\n"
            "StretchDIBits 0 0 3 2 from 0 8 40 32 of 40x40x24 SRCPAINT\n"
            "StretchDIBits 0 0 4 2 from 0 0 48 32 of 48x32x24 SRCAND\n"
            "InvertRect 0 0 4 2\n");
}

TEST_F(RasterGraphicTest, PrintingDecodesAfreshAndPrintsAtTheConvertedSize) {
  // A 300 dpi printer whose DC only records.
  class Printer : public RecordingDevice, public DcSource {
   public:
    Printer() : RecordingDevice(300, 300, 2400, 3000), dc_(gdi::CreateRecordingDC(0)) {}
    ~Printer() override { gdi::DeleteDC(dc_); }
    gdi::HDC Dc() override { return dc_; }
    int OriginX() override { return 100; }
    int OriginY() override { return 100; }
    gdi::HDC dc_;
  } printer;
  RasterGraphic* rgb = Get("masked", doc_->FindEntity("alpha")->GetExtId());
  ASSERT_NE(rgb, nullptr);
  std::unique_ptr<PlacedImage> placed(rgb->CreatePrintPlacement(printer));
  EXPECT_EQ(placed->Width(), 150);
  EXPECT_EQ(placed->Height(), 100);
  const int32_t before = IMGX_image_count();
  placed->PrintAt(printer, 200, 300);
  EXPECT_EQ(gdi::RecordingLog(printer.Dc()), "StretchDIBits 200 300 150 100 from 0 0 48 32 of 48x32x24 SRCCOPY\n");
  EXPECT_EQ(IMGX_image_count(), before);
}

TEST_F(RasterGraphicTest, AnimationStepsOnTheManualClock) {
  BitmapDevice device(24, 16);
  RasterGraphic* anim = Get("anim");
  RasterGraphic* fast = Get("fast");
  RasterGraphic* still = Get("still");
  PlacedRaster* slow = Place(anim, device);
  PlacedRaster* quick = Place(fast, device);
  PlacedRaster* stopped = Place(still, device);
  stopped->Draw(0, 0, false);
  EXPECT_FALSE(App().RasterTimerRunning());
  slow->Draw(0, 0, false);
  quick->Draw(0, 0, false);
  EXPECT_TRUE(App().RasterTimerRunning());
  EXPECT_EQ(RasterTimerOwner(), &App());
  // SPEED 120: 70, 20, then -30 changes the page and the countdown becomes 90.
  sys::AdvanceClock(100);
  EXPECT_EQ(fast->CurrentFrame(), 0);
  sys::AdvanceClock(50);
  EXPECT_EQ(fast->CurrentFrame(), 1);
  EXPECT_EQ(fast->Countdown(), 90);
  EXPECT_EQ(device.Pixel(14, 6), 0x00A000u);
  // The default 500 ms: ten ticks.
  sys::AdvanceClock(300);
  EXPECT_EQ(anim->CurrentFrame(), 0);
  sys::AdvanceClock(50);
  EXPECT_EQ(anim->CurrentFrame(), 1);
  EXPECT_EQ(still->CurrentFrame(), 0);
  // Nothing shown: the timer stops at the next page change, and the next paint starts it again.
  placements_.erase(std::find_if(placements_.begin(), placements_.end(),
                                 [quick](const auto& placed) { return placed.get() == quick; }));
  slow->ClearDisplayRect();
  sys::AdvanceClock(500);
  EXPECT_FALSE(App().RasterTimerRunning());
  EXPECT_EQ(RasterTimerOwner(), nullptr);
  slow->Draw(0, 0, false);
  EXPECT_TRUE(App().RasterTimerRunning());
}

TEST_F(RasterGraphicTest, StoppingTheEngineWhileAnimatingKillsItsTimer) {
  BitmapDevice device(24, 16);
  PlacedRaster* slow = Place(Get("anim"), device);
  slow->Draw(0, 0, false);
  ASSERT_TRUE(App().RasterTimerRunning());
  const int timers = sys::TimerCount();
  placements_.clear();
  for (CachedGraphic* graphic : graphics_) graphic->ReleaseUse();
  graphics_.clear();
  engine_.Stop();
  EXPECT_EQ(RasterTimerOwner(), nullptr);
  EXPECT_LT(sys::TimerCount(), timers);
  sys::AdvanceClock(1000);
  ASSERT_NE(engine_.Start(), 0);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(RasterSampleTest, TheHotspotSampleOutlinesItsThreeShapesOnTheFaxPage) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  const std::string path = std::string(VM_BIN_DIR) + "/../samples/graphics/hotspots.sgm";
  const VmWord handle = VmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0);
  SgmlDoc* doc = engine.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
  ASSERT_NE(doc, nullptr);
  HostContext* host = engine.Context();
  CachedGraphic* fax =
      host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc, doc->FindEntity("fax")->GetExtId(), true);
  ASSERT_NE(dynamic_cast<RasterGraphic*>(fax), nullptr);
  // The rectangle (a square outline), the ellipse, the polygon.
  std::vector<size_t> points;
  for (const auto& hotspot : fax->Hotspots()) points.push_back(hotspot->Points().size());
  EXPECT_EQ(points, (std::vector<size_t>{4, 32, 3}));
  fax->ReleaseUse();
  engine.Stop();
}

}  // namespace
}  // namespace vm
