// vmtool picture on the sample pictures: what the notation table and the cache make of each, and
// drawings of a masked XPM, both states of a button BMP, a metafile, a fax page scaled down, a
// PNG with transparency, a GIF's second frame, a CGM drawing and the fax page with its hotspots'
// outlines against golden images (in the fixed-metric font); the metafile and the CGM drawing in
// real fonts are kept in artifacts/.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CgmFixtures.h"
#include "PictureTestFiles.h"
#include "RasterFixtures.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

const std::string kSamples = std::string(VM_BIN_DIR) + "/../samples/graphics/";
const std::string kGoldens = std::string(VM_FIXTURES_DIR) + "/graphics/";
const std::string kArtifacts = std::string(VM_BIN_DIR) + "/../artifacts/";

// The tool's standard output; the exit status in *status.
std::string RunPicture(const std::string& arguments, int* status) {
  const std::string command = std::string(VM_BIN_DIR) + "/vmtool picture " + arguments + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  *status = WEXITSTATUS(pclose(pipe));
  return out;
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  const std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(PictureCommandTest, PrintsTheFormatAndSizeOfEachSample) {
  struct Case {
    std::string arguments;
    int status;
    const char* expected;
  } cases[] = {
      {kSamples + "button.bmp", 0, "format BMP\nsize 16 x 32\ndescent 0\nbits 4\npalette 16\n"},
      {"--attr ISBTN=ISBTN " + kSamples + "button.bmp", 0, "format BMP\nsize 16 x 16\ndescent 0\nbits 4\npalette 16\n"},
      {"--attr ISMASK=ISMASK --attr VALIGN=center " + kSamples + "masked.bmp", 0,
       "format BMP\nsize 20 x 20\ndescent 10\nbits 4\npalette 16\n"},
      {kSamples + "stripes.bmp", 0, "format BMP\nsize 24 x 8\ndescent 0\nbits 8\npalette 256\n"},
      {kSamples + "check.xbm", 0, "format XBM\nsize 16 x 12\ndescent 0\nbits 1\npalette 2\n"},
      {kSamples + "warning.xpm", 0, "format XPM\nsize 16 x 14\ndescent 0\nbits 4\npalette 4\n"},
      {"--pubid '+//ISBN 0-7923-9432-1::Graphic Notation//NOTATION MIT X Consortium Color Bitmap//EN' " +
           kSamples + "warning.xpm",
       0, "format XPM\nsize 16 x 14\ndescent 0\nbits 4\npalette 4\n"},
      {kSamples + "drawing.wmf", 0, "format WMF\nsize 192 x 96\ndescent 0\nbits 0\npalette 0\n"},
      {"--notation GIF " + kSamples + "button.bmp", 0, "format RGR\nsize 16 x 32\ndescent 0\nbits 4\npalette 16\n"},
      {"--notation TIFF " + kSamples + "check.xbm", 1, "format RGR\n"},
      {"--notation PLOT " + kSamples + "check.xbm", 1, "format none\n"},
      {"--notation XBM " + kSamples + "button.bmp", 1, "format XBM\n"},
      {kSamples + "fax.tif", 0, "format RGR\nsize 200 x 120\ndescent 0\nbits 1\npalette 2\npages 2\n"},
      {"--notation CALS " + kSamples + "page.cal", 0, "format RGR\nsize 200 x 120\ndescent 0\nbits 1\npalette 2\n"},
      {"--notation JPEG " + kSamples + "photo.jpg", 0, "format RGR\nsize 64 x 48\ndescent 0\nbits 24\npalette 0\n"},
      {"--notation PBM " + kSamples + "gradient.ppm", 0, "format RGR\nsize 20 x 10\ndescent 0\nbits 24\npalette 0\n"},
      // Ten 50 ms ticks at the default 500 ms a page: the second page shows.
      {"--ticks 10 " + kSamples + "frames.gif", 0,
       "format RGR\nsize 24 x 16\ndescent 0\nbits 24\npalette 0\npages 2\npage shown 1\n"},
      {"--page 2 " + kSamples + "frames.gif", 1, "format RGR\nsize 24 x 16\ndescent 0\nbits 24\npalette 0\npages 2\n"},
      {kSamples + "drawing.cgm", 0, "format CGM\nsize 576 x 345\ndescent 0\nbits 0\npalette 0\n"},
      {kSamples + "missing.bmp", 1, "format BMP\n"},
      // The hotspots of the sample document over the fax page, front first.
      {"--hotspots " + kSamples + "hotspots.sgm " + kSamples + "fax.tif", 0,
       "format RGR\nsize 200 x 120\ndescent 0\nbits 1\npalette 2\npages 2\n"
       "hotspot 150 250 300 1500 zoom 0 rectangle 4 points\n"
       "hotspot 800 400 600 900 zoom 0 ellipse 32 points\n"
       "hotspot 1400 1200 600 700 zoom 0 polygon 3 points\n"},
      {"--hotspots " + kSamples + "hotspots.sgm " + kSamples + "check.xbm", 1, ""},
      {"--hotspots " + kSamples + "hotspots.sgm --notation TIFF " + kSamples + "fax.tif", 2, ""},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(RunPicture(c.arguments, &status), c.expected) << c.arguments;
    EXPECT_EQ(status, c.status) << c.arguments;
  }
}

// Drawn by the tool and compared pixel by pixel with the golden; a differing picture is kept in
// artifacts/ to look at.
TEST(PictureCommandTest, DrawingsEqualTheirGoldenImages) {
  test::ScratchDir scratch;
  struct Case {
    std::string arguments;
    const char* golden;
  } cases[] = {
      {"--width 48 " + kSamples + "warning.xpm", "warning-48.png"},
      {"--attr ISBTN=ISBTN --width 32 " + kSamples + "button.bmp", "button-normal.png"},
      {"--attr ISBTN=ISBTN --width 32 --pressed " + kSamples + "button.bmp", "button-pressed.png"},
      {"--attr ISMASK=ISMASK " + kSamples + "masked.bmp", "masked.png"},
      {"--fixed-fonts " + kSamples + "drawing.wmf", "drawing.png"},
      {"--width 100 " + kSamples + "fax.tif", "fax-100.png"},
      {kSamples + "alpha.png", "alpha-png.png"},
      {"--page 1 " + kSamples + "frames.gif", "frames-page2.png"},
      {"--fixed-fonts " + kSamples + "drawing.cgm", "drawing-cgm.png"},
      {"--hotspots " + kSamples + "hotspots.sgm " + kSamples + "fax.tif", "fax-hotspots.png"},
  };
  for (const Case& c : cases) {
    const std::string out = scratch / c.golden;
    int status = -1;
    RunPicture("--png " + out + " " + c.arguments, &status);
    ASSERT_EQ(status, 0) << c.arguments;
    std::unique_ptr<sys::Bitmap> got = ReadPng(out);
    std::unique_ptr<sys::Bitmap> golden = ReadPng(kGoldens + c.golden);
    ASSERT_TRUE(got) << c.golden;
    ASSERT_TRUE(golden) << c.golden;
    const bool same = got->Width() == golden->Width() && got->Height() == golden->Height() &&
                      got->Pixels() == golden->Pixels();
    if (!same) {
      std::filesystem::create_directories(kArtifacts);
      std::filesystem::copy_file(out, kArtifacts + "got-" + c.golden, std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(same) << "see artifacts/got-" << c.golden;
  }
}

TEST(PictureCommandTest, TheCgmDrawingInRealFontsIsKeptAsAnArtefact) {
  std::filesystem::create_directories(kArtifacts);
  const std::string out = kArtifacts + "drawing-cgm-real-fonts.png";
  int status = -1;
  RunPicture("--png " + out + " " + kSamples + "drawing.cgm", &status);
  ASSERT_EQ(status, 0);
  std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 576);
}

TEST(PictureCommandTest, TheMetafileInRealFontsIsKeptAsAnArtefact) {
  std::filesystem::create_directories(kArtifacts);
  const std::string out = kArtifacts + "drawing-real-fonts.png";
  int status = -1;
  RunPicture("--png " + out + " --width 384 " + kSamples + "drawing.wmf", &status);
  ASSERT_EQ(status, 0);
  std::unique_ptr<sys::Bitmap> picture = ReadPng(out);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 384);
  EXPECT_EQ(picture->Height(), 192);
}

// What one run of a command cost: its exit status, processor seconds and peak resident size.
struct Cost {
  int status = -1;
  double seconds = 0;
  long peakKb = 0;
  std::string errors;
};

Cost RunCounted(const std::string& command, const std::string& errorFile) {
  Cost cost;
  const pid_t child = fork();
  if (child == 0) {
    const std::string line = "exec " + command + " > /dev/null 2> '" + errorFile + "'";
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return cost;
  cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  cost.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.peakKb = usage.ru_maxrss;
  cost.errors = test::ReadWholeFile(errorFile);
  return cost;
}

// A 1,080-byte run-length BMP that declares 20000 x 20000 pixels and holds only its end code is
// refused at once, with message 44 giving the size, by the picture and graphic-view commands:
// it costs less than half a second of processor time and 50 MB beyond what the same command
// costs on a small picture (today's figures without the bound: 26 s and 1.96 GB).
TEST(PictureCommandTest, APictureDeclaringMorePixelsThanTheBoundIsRefusedAtOnce) {
  test::ScratchDir scratch;
  const std::string bomb = kGoldens + "rle8-bomb.bmp";
  const std::string small = kSamples + "stripes.bmp";
  const std::string vmtool = std::string(VM_BIN_DIR) + "/vmtool ";
  const std::string commands[] = {vmtool + "picture --png " + (scratch / "out.png") + " ",
                                  vmtool + "graphic --size 200x200 --png " + (scratch / "out.png") + " "};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const Cost usual = RunCounted(command + small, scratch / "usual.err");
    ASSERT_EQ(usual.status, 0) << usual.errors;
    const Cost refused = RunCounted(command + bomb, scratch / "bomb.err");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.errors.find("engine message 44: GDIB fail w=20000 h=20000"), std::string::npos)
        << refused.errors;
    EXPECT_LT(refused.seconds - usual.seconds, 0.5);
    EXPECT_LT(refused.peakKb - usual.peakKb, 50 * 1024);
  }
}

std::string CgmText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A picture whose decoded rows, working buffers, transparency and drawing copies would pass a
// picture's budget (192 MiB), though within the pixel bound, is refused with message 44 giving
// its size in every format the engine reads, before its rows are made: each file below is its
// header, and the refusal costs no more than 30 MB beyond the same command on a small picture.
// The built-in BMP reader (8 bits at most: 179 MB with its file's rows at the pixel bound), XBM
// and XPM (sides up to 1,024) and CALS (1 bit) cannot pass the budget within the pixel bound.
// The pixel bound itself: sides whose product is exactly 89,478,485 (14,351 x 6,235) pass the
// size check (the fax page below is then refused as cut short, with no message 44); one row more
// is refused with message 44. A metafile's cell array past 4,000,000 cells is left out with
// message 44 naming its cells across and down, and the drawing is still shown (the arrays past
// the metafile's total: CgmImportTest).
TEST(PictureCommandTest, APictureOverTheBudgetIsRefusedWithItsSizeInEveryFormatBeforeItsRowsAreMade) {
  test::ScratchDir scratch;
  struct Case {
    const char* name;
    std::string bytes;
    const char* notation;
    const char* message;  // none: no message 44
    int status;
  };
  const Case cases[] = {
      {"rgba.png", test::PngHeader(6000, 6000, 6, 8), "GIF", "GDIB fail w=6000 h=6000", 1},
      {"rgb.png", test::PngHeader(9000, 9000, 2, 8), "GIF", "GDIB fail w=9000 h=9000", 1},
      // Whole: 24 bits a pixel would fit; with its transparency and drawing copies it does not.
      {"whole-rgba.png", test::FlatPng(5400, 5400, 6), "GIF", "GDIB fail w=5400 h=5400", 1},
      {"colour.jpg", test::JpegDeclaring(scratch.Path(), 9000, 9000), "GIF", "GDIB fail w=9000 h=9000", 1},
      {"rgb.tif", test::TiffHeader(9000, 9000, 1, 8, 3), "GIF", "GDIB fail w=9000 h=9000", 1},
      {"screen.gif", "GIF89a" + test::Le16(4000) + test::Le16(4000) + std::string(3, '\0') + ";", "GIF",
       "GDIB fail w=4000 h=4000", 1},
      {"rgb.bmp", "BM" + test::Le32(54) + test::Le32(0) + test::Le32(54) + test::Le32(40) + test::Le32(9000) +
                      test::Le32(9000) + test::Le16(1) + test::Le16(24) +
                      std::string(24 + 16, '\0'),
       "GIF", "GDIB fail w=9000 h=9000", 1},
      {"rgb.ppm", "P6 9000 9000 255\n", "GIF", "GDIB fail w=9000 h=9000", 1},
      {"at-bound.tif", test::TiffHeader(14351, 6235, 4, 1, 1), "GIF", nullptr, 1},
      {"row-past.tif", test::TiffHeader(14351, 6236, 4, 1, 1), "GIF", "GDIB fail w=14351 h=6236", 1},
      {"large-array.cgm", CgmText(fixtures::CgmRunCodedCellArrays(1, 2001, 2000)), "CGM",
       "GDIB fail w=2001 h=2000", 0},
  };
  const std::string vmtool = std::string(VM_BIN_DIR) + "/vmtool picture ";
  const Cost usual = RunCounted(vmtool + kSamples + "stripes.bmp", scratch / "usual.err");
  ASSERT_EQ(usual.status, 0) << usual.errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch.WriteFile(c.name, c.bytes);
    const Cost cost = RunCounted(vmtool + "--notation " + c.notation + " " + (scratch / c.name), scratch / "err");
    EXPECT_EQ(cost.status, c.status) << cost.errors;
    const size_t shown = cost.errors.find("engine message 44: ");
    if (c.message)
      EXPECT_NE(cost.errors.find(std::string("engine message 44: ") + c.message), std::string::npos) << cost.errors;
    else
      EXPECT_EQ(shown, std::string::npos) << cost.errors;
    EXPECT_LT(cost.peakKb - usual.peakKb, 30 * 1024) << "peak " << cost.peakKb << " KB";
  }
}

// vmtool picture --png draws on a 32-bit bitmap of the drawing's size, a copy of the picture:
// past the pixel bound (a 1 x 20,000 BMP 8,192 wide: 8,192 x 32,767) or, with the picture's pixels
// beside it, past a picture's budget (a 1 x 1 BMP 8,192 wide: 256 MiB) it is refused at once,
// with message 44, and no PNG is written; 2,048 wide (16 MiB) it is drawn.
TEST(PictureCommandTest, TheDrawingsBitmapIsBoundedAsAPictureIs) {
  test::ScratchDir scratch;
  auto bmp = [](int height) {
    test::BmpSpec spec;
    spec.bitCount = 1;
    spec.colors = 2;
    spec.width = 1;
    spec.height = height;
    spec.pixels.assign(4 * static_cast<size_t>(height), 0);
    const std::vector<uint8_t> bytes = test::MakeBmp(spec);
    return std::string(bytes.begin(), bytes.end());
  };
  scratch.WriteFile("tall.bmp", bmp(20000));
  scratch.WriteFile("dot.bmp", bmp(1));
  struct Case {
    const char* file;
    int width;
    int status;
    const char* said;
  } cases[] = {
      {"tall.bmp", 8192, 1, "a picture of 8192 x 32767 pixels is more than 89478485 pixels"},
      {"dot.bmp", 8192, 1, "a picture of 8192 x 8192 pixels is more than a picture's budget of 201326592 bytes"},
      {"dot.bmp", 2048, 0, nullptr},
  };
  const std::string vmtool = std::string(VM_BIN_DIR) + "/vmtool picture ";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width));
    std::filesystem::remove(scratch / "out.png");
    const Cost cost = RunCounted(vmtool + "--width " + std::to_string(c.width) + " --png " + (scratch / "out.png") +
                                     " " + (scratch / c.file),
                                 scratch / "err");
    EXPECT_EQ(cost.status, c.status) << cost.errors;
    EXPECT_EQ(std::filesystem::exists(scratch / "out.png"), c.status == 0);
    if (c.said) {
      EXPECT_NE(cost.errors.find(c.said), std::string::npos) << cost.errors;
      const std::string size = "w=8192 h=" + std::string(c.width == 8192 && c.file[0] == 't' ? "32767" : "8192");
      EXPECT_NE(cost.errors.find("engine message 44: GDIB fail " + size), std::string::npos) << cost.errors;
    }
  }
}

}  // namespace
}  // namespace vm
