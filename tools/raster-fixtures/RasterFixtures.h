// Writers of the sample raster pictures, through the same libraries the imaging library reads
// with (libtiff, libjpeg, libpng, giflib), plus PNM and CALS by hand. Every picture is drawn here
// from plain arithmetic, so the code is the record of how each sample was made. Each writer
// answers false when the file could not be written.
#pragma once

#include <cstdint>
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
// 8-bit grey at quality 95: a ramp along x + y.
bool WriteGreyJpeg(const std::string& path, int width, int height);
// RGBA: a green disc (radius a third of the smaller side) on a transparent ground; a red
// square of a quarter of each side in the top left corner, opaque.
bool WritePng(const std::string& path, int width, int height);
// `frames` frames on a white screen, each a full image in a four-colour table: frame f fills a
// square of half the sides with colour f % 3 + 1 (red, green, blue) at x = f * 4 % (width / 2).
bool WriteGif(const std::string& path, int width, int height, int frames);
// A small PNG of any colour type, depth and interlacing through libpng's row writer, without
// gamma or colour chunks unless `gamma` is given (then a gAMA of gamma / 100000). The samples are
// PngKindSample's, packed to the depth; a 16-bit sample s is s * 257 moved by -100, 0 or +100
// (by (x + y) % 3; none with a transparent colour), so scaled to 8 bits it is s again while its
// high byte alone is not.
struct PngKind {
  int colorType;  // PNG_COLOR_TYPE_...
  int bitDepth;
  bool transparentColor;  // a tRNS chunk: grey level 0, the colour of (0, 0), or palette index 0
  bool interlaced;
  int gamma = 0;
};
inline constexpr int kPngKindWidth = 7;
inline constexpr int kPngKindHeight = 5;
// The 8-bit truth of pixel (x, y): 0xAARRGGBB. Grey and palette pictures step through their
// levels or indexes ((3x + 2y) and (x + 3y) modulo their count); palette entry i is
// (16i, 255 - 16i, 77); colour pictures are (40x, 50y, 100); alpha, in the types that have it,
// is 60 where (x + y) % 3 is 0, else 200 or 255. A transparent colour gives alpha 0.
uint32_t PngKindSample(const PngKind& kind, int x, int y);
bool WritePngKind(const std::string& path, const PngKind& kind);
// Four frames on a 24 x 16 screen in the same table (white, red, green, blue), one for each way
// a frame is left: 0, the whole screen, a red square x 2..9, y 2..9 on white, kept; 1, a green
// 8 x 8 square at (12, 2), cleared to the ground after; 2, an 8 x 6 green checker at (4, 6) whose
// odd squares ((x + y) odd within the frame) are the transparent blue, undone after; 3, an
// interlaced red 4 x 4 square at the origin.
bool WriteDisposalGif(const std::string& path);
// A small 16- or 32-bit BMP: without BITFIELDS (masks 5-5-5 at 16 bits, 8-8-8 at 32), or with
// the red, green and blue masks given (after a 40-byte header, or in a 108-byte one); rows
// bottom-up unless `topDown`.
struct BmpKind {
  int bits;  // 16 or 32
  bool bitfields;
  uint32_t masks[3];  // red, green, blue; read with bitfields only
  bool longHeader;
  bool topDown;
};
inline constexpr int kBmpKindWidth = 7;
inline constexpr int kBmpKindHeight = 5;
// The colour of pixel (x, y), 0xRRGGBB. Channel c (0 red, 1 green, 2 blue) holds the level
// ((5x + 3y + 7c) * 37 + c) modulo its mask's count of levels; its 8-bit value is that level's
// bits repeated to fill the byte when the mask is narrower (5 bits 10110 give 10110101), or its
// top 8 bits when wider. Pixel (0, 0) is the largest level of every channel (white).
uint32_t BmpKindSample(const BmpKind& kind, int x, int y);
bool WriteBmpKind(const std::string& path, const BmpKind& kind);
// P6 (binary pixel map), the gradient of the TIFF.
bool WritePnm(const std::string& path, int width, int height);
// A CALS type 1 file: the text header, then page 0 of the fax picture coded in group 4.
bool WriteCals(const std::string& path, int width, int height);

}  // namespace vm::fixtures
