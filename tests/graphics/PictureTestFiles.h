// Small picture files built in memory for the reader tests, and a DIB block shown as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/DibBlock.h"

namespace vm::test {

struct BmpSpec {
  int32_t width = 4;
  int32_t height = 2;
  int bitCount = 4;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  uint32_t headerSize = 40;
  uint32_t sizeImage = 0;
  int colors = 16;               // entries written to the table
  std::vector<uint8_t> pixels;   // written after the table as given
  std::vector<uint32_t> table;   // 0x00RRGGBB entries; when given, written in place of the greys
  char type[2] = {'B', 'M'};
};

// The file: 14-byte header, info header, colour table (entry i is (i*16, i*16, i*16)), pixels.
std::vector<uint8_t> MakeBmp(const BmpSpec& spec);

// A placeable metafile: the key and bounding box, then an 18-byte header claiming `totalWords`,
// then `records` bytes of padding.
std::vector<uint8_t> MakeWmf(int left, int top, int right, int bottom, int perInch,
                             int type = 1, int headerWords = 9, uint32_t totalWords = 12,
                             size_t records = 6);

// "WxH bits/colours" then each row from the top as one hexadecimal digit per pixel, rows
// separated by "|"; the mask as "." and "#" rows after " mask ". None as "none".
std::string Describe(const DibBlock* dib);

std::string Le16(uint32_t v);
std::string Le32(uint32_t v);
// A PNG that is its header, the first bytes of its rows and its end: the colour type and depth
// given.
std::string PngHeader(uint32_t width, uint32_t height, int colorType, int depth);
// A whole PNG of 8-bit samples, every one 0 (transparent black with alpha), in few bytes.
std::string FlatPng(uint32_t width, uint32_t height, int colorType);
// A little-endian TIFF of one page that is only its directory (its one strip past the end of
// the file): the compression, bits a sample and samples a pixel given (RGB for 3 samples, white
// is zero for 1).
std::string TiffHeader(uint32_t width, uint32_t height, int compression, int bits, int samples);
// A baseline colour JPEG of 16 x 16 (written in the folder) whose frame header then declares the size.
std::string JpegDeclaring(const std::string& folder, uint16_t width, uint16_t height);

}  // namespace vm::test
