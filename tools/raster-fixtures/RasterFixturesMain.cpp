// raster-fixtures OUT_FOLDER [--bench | --corpus | --cgm-corpus]: writes the sample pictures
// (see RasterFixtures.h): fax.tif (200 x 120, G4, two pages), rgb.tif (48 x 32, LZW), photo.jpg (64 x 48), alpha.png
// (40 x 40), frames.gif (24 x 16, two frames), gradient.ppm (20 x 10), page.cal (200 x 120),
// drawing.cgm (see CgmFixtures.h).
// With --bench, the large files of the decoding benchmark instead: fax-big.tif (5000 x 7000),
// photo-big.jpg and photo-big.png (4000 x 3000), frames-100.gif (320 x 240, 100 frames),
// lines-50000.cgm. With --corpus, small seeds of the imaging fuzz target: one file of each
// format, and a 16-bit BITFIELDS BMP and an interlaced 16-bit grey and alpha PNG; with --cgm-corpus, those of the cgm target.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CgmFixtures.h"
#include "RasterFixtures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: raster-fixtures OUT_FOLDER [--bench | --corpus | --cgm-corpus]\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";
  using namespace vm::fixtures;
  bool ok = true;
  if (argc > 2 && std::strcmp(argv[2], "--corpus") == 0) {
    ok = WriteFaxTiff(out + "fax.tif", 40, 36, 2) && WriteRgbTiff(out + "rgb.tif", 8, 6) &&
         WriteJpeg(out + "photo.jpg", 8, 8) && WritePng(out + "alpha.png", 8, 8) &&
         WriteGif(out + "frames.gif", 8, 8, 3) && WritePnm(out + "gradient.ppm", 4, 3) &&
         WriteCals(out + "page.cal", 40, 36) &&
         WriteBmpKind(out + "bitfields.bmp", {16, true, {0xF800, 0x07E0, 0x001F}, false, false}) &&
         WritePngKind(out + "grey-alpha-16.png", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true});
  } else if (argc > 2 && std::strcmp(argv[2], "--cgm-corpus") == 0) {
    ok = WriteCgm(out + "drawing.cgm", CgmDrawing()) && WriteCgm(out + "lines.cgm", CgmManyLines(3)) &&
         WriteCgm(out + "cells.cgm", CgmCellArrays()) && WriteCgm(out + "pie.cgm", CgmSlantedPie());
  } else if (argc > 2 && std::strcmp(argv[2], "--bench") == 0) {
    ok = WriteFaxTiff(out + "fax-big.tif", 5000, 7000, 1) && WriteJpeg(out + "photo-big.jpg", 4000, 3000) &&
         WriteGif(out + "frames-100.gif", 320, 240, 100) && WriteCgm(out + "lines-50000.cgm", CgmManyLines(50000));
    ok = ok && WritePng(out + "photo-big.png", 4000, 3000);
  } else {
    ok = WriteFaxTiff(out + "fax.tif", 200, 120, 2) && WriteRgbTiff(out + "rgb.tif", 48, 32) &&
         WriteJpeg(out + "photo.jpg", 64, 48) && WritePng(out + "alpha.png", 40, 40) &&
         WriteGif(out + "frames.gif", 24, 16, 2) && WritePnm(out + "gradient.ppm", 20, 10) &&
         WriteCals(out + "page.cal", 200, 120) && WriteCgm(out + "drawing.cgm", CgmDrawing());
  }
  if (!ok) std::fprintf(stderr, "raster-fixtures: a file could not be written in %s\n", argv[1]);
  return ok ? 0 : 1;
}
