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

}  // namespace vm::test
