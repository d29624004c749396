// Picture files for the reader tests.
#include "PictureTestFiles.h"

#include <png.h>

#include <fstream>
#include <iterator>

#include "RasterFixtures.h"

namespace vm::test {

namespace {

// Lowest byte first, as BMP and metafile headers store their numbers: 40 is written as 28 00 00 00
// in hexadecimal.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Fields are written as given, without being checked against each other, so a test can declare
// sizes, counts or compressions that the data contradicts.
std::vector<uint8_t> MakeBmp(const BmpSpec& spec) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(spec.type[0]));
  out.push_back(static_cast<uint8_t>(spec.type[1]));
  // A given table sets the number of entries written, but clrUsed is not derived from it; the
  // caller has to set both to agree.
  const int colors = spec.table.empty() ? spec.colors : static_cast<int>(spec.table.size());
  // The default picture has its pixels at 14 + 40 + 64 = 118.
  const uint32_t offBits = 14 + spec.headerSize + 4 * static_cast<uint32_t>(colors);
  Put32(out, offBits + static_cast<uint32_t>(spec.pixels.size()));
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, spec.headerSize);
  Put32(out, static_cast<uint32_t>(spec.width));
  // A negative height, which marks a top-down picture, is stored in two's complement by the cast.
  Put32(out, static_cast<uint32_t>(spec.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(spec.bitCount));
  Put32(out, spec.compression);
  Put32(out, spec.sizeImage);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, spec.clrUsed);
  Put32(out, 0);
  // The fields above fill exactly 40 bytes of info header. A larger headerSize is padded with
  // zeros so the colour table still starts where offBits assumes.
  out.resize(14 + spec.headerSize, 0);
  // The grey level wraps after sixteen entries: entry 15 is 240 and entry 16 is 0 again.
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
  // The mask keeps the low 16 bits of negative coordinates: -100 becomes 0xFF9C.
  for (int v : {left, top, right, bottom}) Put16(out, static_cast<uint32_t>(v) & 0xFFFF);
  Put16(out, static_cast<uint32_t>(perInch));
  Put32(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(type));
  Put16(out, static_cast<uint32_t>(headerWords));
  Put16(out, 0x300);
  // The total counts the 18-byte header and the records in words. The default of 12 matches the
  // default 6 bytes of records; changing one without the other makes a file that contradicts
  // itself.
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
  // Only pictures of at most 64 on each side get here; larger ones have returned without rows and
  // without their mask. An 8-bit pixel takes two digits, so 200 prints as C8, and lower depths
  // take one.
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

// The braces build the string from a list of characters, so zero bytes are kept.
std::string Le16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

namespace {

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The CRC-32 that PNG uses, worked out bit by bit: the register starts as all ones, shifts towards
// the low bit and is complemented at the end.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

}  // namespace

std::string PngHeader(uint32_t width, uint32_t height, int colorType, int depth) {
  // The length counts the data alone, whereas the checksum covers the type as well. A reader
  // rejects the chunk if either is computed over the wrong span.
  auto chunk = [](const std::string& type, const std::string& data) {
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
  };
  const std::string ihdr = Be32(width) + Be32(height) + std::string{char(depth), char(colorType), 0, 0, 0};
  // The start of a zlib stream: enough for a reader to begin the rows.
  return "\x89PNG\r\n\x1A\n" + chunk("IHDR", ihdr) + chunk("IDAT", std::string("\x78\x9C\x00\x00", 4)) +
         chunk("IEND", "");
}

std::string FlatPng(uint32_t width, uint32_t height, int colorType) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) return {};
  std::string out;
  png_set_write_fn(
      png, &out,
      [](png_structp writer, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  // The row size depends on the width and colour type, so it can be asked only after png_set_IHDR.
  // One zeroed row then serves for the whole picture.
  std::vector<uint8_t> row(png_get_rowbytes(png, info), 0);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string TiffHeader(uint32_t width, uint32_t height, int compression, int bits, int samples) {
  std::string entries;
  int count = 0;
  // Type 3 is a 16-bit value and sits in the first two bytes of the four-byte field, with zeros
  // after it; type 4 fills the field. TIFF wants the entries in ascending tag order, so the calls
  // below must stay sorted.
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    entries += Le16(tag) + Le16(type) + Le32(1) + (type == 3 ? Le16(value) + Le16(0) : Le32(value));
    ++count;
  };
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, static_cast<uint32_t>(bits));
  entry(259, 3, static_cast<uint32_t>(compression));
  entry(262, 3, samples == 3 ? 2 : 0);
  // The file ends at 8 + 2 + 9 x 12 + 4 = 122 bytes, far before this strip offset.
  entry(273, 4, 4096);
  entry(277, 3, static_cast<uint32_t>(samples));
  entry(278, 4, height);
  entry(279, 4, 1000);
  // The zero byte is added separately because one inside the literal would end it early. The count
  // is right only after all the entry calls.
  return "II*" + std::string(1, '\0') + Le32(8) + Le16(static_cast<uint32_t>(count)) + entries + Le32(0);
}

std::string JpegDeclaring(const std::string& folder, uint16_t width, uint16_t height) {
  const std::string path = folder + "/small.jpg";
  if (!fixtures::WriteJpeg(path, 16, 16)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Finds the baseline frame marker, after which height starts at offset 5 and width at offset 7,
  // both high byte first. The check below makes sure all nine bytes exist before they are patched.
  const size_t frame = bytes.find("\xFF\xC0");
  if (frame == std::string::npos || frame + 9 > bytes.size()) return {};
  // Marker, length, precision, then height and width.
  bytes[frame + 5] = char(height >> 8), bytes[frame + 6] = char(height);
  bytes[frame + 7] = char(width >> 8), bytes[frame + 8] = char(width);
  return bytes;
}

}  // namespace vm::test
