// Picture files for the reader tests.
#include "PictureTestFiles.h"

namespace vm::test {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> MakeBmp(const BmpSpec& spec) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(spec.type[0]));
  out.push_back(static_cast<uint8_t>(spec.type[1]));
  const int colors = spec.table.empty() ? spec.colors : static_cast<int>(spec.table.size());
  const uint32_t offBits = 14 + spec.headerSize + 4 * static_cast<uint32_t>(colors);
  Put32(out, offBits + static_cast<uint32_t>(spec.pixels.size()));
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, spec.headerSize);
  Put32(out, static_cast<uint32_t>(spec.width));
  Put32(out, static_cast<uint32_t>(spec.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(spec.bitCount));
  Put32(out, spec.compression);
  Put32(out, spec.sizeImage);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, spec.clrUsed);
  Put32(out, 0);
  out.resize(14 + spec.headerSize, 0);
  for (int i = 0; i < colors; ++i)
    Put32(out, spec.table.empty() ? static_cast<uint32_t>((i * 16) & 0xFF) * 0x010101u : spec.table[i]);
  out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
  return out;
}

std::vector<uint8_t> MakeWmf(int left, int top, int right, int bottom, int perInch, int type,
                             int headerWords, uint32_t totalWords, size_t records) {
  std::vector<uint8_t> out;
  Put32(out, 0x9AC6CDD7);
  Put16(out, 0);
  for (int v : {left, top, right, bottom}) Put16(out, static_cast<uint32_t>(v) & 0xFFFF);
  Put16(out, static_cast<uint32_t>(perInch));
  Put32(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(type));
  Put16(out, static_cast<uint32_t>(headerWords));
  Put16(out, 0x300);
  Put32(out, totalWords);
  Put16(out, 0);
  Put32(out, 3);
  Put16(out, 0);
  out.resize(out.size() + records, 0);
  return out;
}

std::string Describe(const DibBlock* dib) {
  if (!dib) return "none";
  std::string out = std::to_string(dib->Width()) + "x" + std::to_string(dib->Height()) + " " +
                    std::to_string(dib->BitCount()) + "/" + std::to_string(dib->ColorCount());
  // Rows only for pictures small enough to read.
  if (dib->Width() > 64 || dib->Height() > 64) return out;
  static const char kHex[] = "0123456789ABCDEF";
  for (int y = 0; y < dib->Height(); ++y) {
    out += y == 0 ? " " : "|";
    for (int x = 0; x < dib->Width(); ++x) {
      const int p = dib->PixelAt(x, y);
      out += dib->BitCount() == 8 ? std::string{kHex[p >> 4], kHex[p & 15]} : std::string(1, kHex[p & 15]);
    }
  }
  if (dib->HasMask()) {
    out += " mask";
    for (int y = 0; y < dib->Height(); ++y) {
      out += y == 0 ? " " : "|";
      for (int x = 0; x < dib->Width(); ++x) out += dib->MaskAt(x, y) ? '#' : '.';
    }
  }
  return out;
}

}  // namespace vm::test
