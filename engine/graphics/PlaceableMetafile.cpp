// Placeable metafiles.
#include "graphics/PlaceableMetafile.h"

#include <algorithm>

#include "graphics/DibBlock.h"
#include "sgml/resources/InStream.h"

namespace vm {

namespace {

// Reads the placement header, derives the pixel size from its rectangle and units per inch, then
// checks the metafile header and copies the metafile into memory. The input is read strictly
// forward, and the first failed check ends the work with no result.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kMetaHeaderSize = 18;

uint32_t Le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
  // bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
int Signed16(const uint8_t* p) { return static_cast<int16_t>(Le16(p)); }

// A side in screen pixels; 0 when it is not 1..32767.
int32_t Side(int units, int dpi, int perInch) {
  // 1440 units at 96 dpi and 1440 per inch give 96 pixels; 10 units truncate to 0 and are refused.
  const int64_t side = static_cast<int64_t>(units) * dpi / perInch;
  return side >= 1 && side <= DibBlock::kMaxSide ? static_cast<int32_t>(side) : 0;
}

}  // namespace

std::optional<PlaceableMetafile> ReadPlaceableMetafile(InStream& input, int dpiX, int dpiY) {
  uint8_t place[kPlaceableSize];
  if (input.Read(place, sizeof place) != sizeof place || Le32(place) != kPlaceableKey)
    return std::nullopt;
  const int left = Signed16(place + 6), top = Signed16(place + 8);
  const int right = Signed16(place + 10), bottom = Signed16(place + 12);
  const int perInch = Le16(place + 14);
  // Tested before Side divides by it.
  if (perInch == 0) return std::nullopt;

  PlaceableMetafile result;
  result.width = Side(right - left, dpiX, perInch);
  result.height = Side(bottom - top, dpiY, perInch);
  if (result.width == 0 || result.height == 0) return std::nullopt;

  uint8_t header[kMetaHeaderSize];
  if (input.Read(header, sizeof header) != sizeof header) return std::nullopt;
  const int type = Le16(header);
  if ((type != 1 && type != 2) || Le16(header + 2) != 9) return std::nullopt;
  // The field counts 16-bit words. Doubling in 64 bits keeps 0x80000000 words from wrapping to 0.
  const uint64_t total = uint64_t{Le32(header + 6)} * 2;
  if (total < kMetaHeaderSize || total > DibBlock::kMaxBytes) return std::nullopt;

  // The block grows with what the file really holds: the header's size is only an upper bound.
  result.bits.assign(header, header + kMetaHeaderSize);
  constexpr size_t kStep = 1 << 16;
  // A total of 150000 grows from 18 to 65554, 131090 and 150000 bytes. A short read discards
  // everything, so a returned block has its full declared length.
  while (result.bits.size() < total) {
    const size_t want = std::min<size_t>(kStep, total - result.bits.size());
    const size_t had = result.bits.size();
    result.bits.resize(had + want);
    if (input.Read(result.bits.data() + had, want) != want) return std::nullopt;
  }
  return result;
}

}  // namespace vm
