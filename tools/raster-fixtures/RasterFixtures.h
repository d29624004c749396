// Writers of the sample raster pictures, through the same libraries the imaging library reads
// with (libtiff, libjpeg, libpng, giflib), plus PNM and CALS by hand. Every picture is drawn here
// from plain arithmetic, so the code is the record of how each sample was made. Each writer
// answers false when the file could not be written.
#pragma once

#include <string>

namespace vm::fixtures {

// A fax page: white, a black frame two pixels wide, and on page p (from 0) p + 1 black bars
// 8 pixels wide starting at x = 16, every 16 pixels, from y = 16 to the bottom less 16.
// CCITT group 4, one strip a page, white is zero.
bool WriteFaxTiff(const std::string& path, int width, int height, int pages);
// 24-bit LZW: red rises along x (x * 255 / (width - 1)), green along y, blue 128.
bool WriteRgbTiff(const std::string& path, int width, int height);
// The same gradient as a baseline JPEG at quality 95.
bool WriteJpeg(const std::string& path, int width, int height);
// RGBA: a green disc (radius a third of the smaller side) on a transparent ground; a red
// square of a quarter of each side in the top left corner, opaque.
bool WritePng(const std::string& path, int width, int height);
// `frames` frames on a white screen, each a full image in a four-colour table: frame f fills a
// square of half the sides with colour f % 3 + 1 (red, green, blue) at x = f * 4 % (width / 2).
bool WriteGif(const std::string& path, int width, int height, int frames);
// P6 (binary pixel map), the gradient of the TIFF.
bool WritePnm(const std::string& path, int width, int height);
// A CALS type 1 file: the text header, then page 0 of the fax picture coded in group 4.
bool WriteCals(const std::string& path, int width, int height);

}  // namespace vm::fixtures
