// CALS type 1 raster files: sixteen 128-byte text records, then one CCITT G4 page. The page is
// wrapped in a small TIFF in memory and read by the TIFF decoder.
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

constexpr size_t kHeaderBytes = 2048;

// The value of a "key: value" record, or empty.
std::string_view Field(std::string_view header, std::string_view key) {
  for (size_t record = 0; record + 128 <= header.size(); record += 128) {
    std::string_view line = header.substr(record, 128);
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    const size_t end = line.find_first_of("\r\n\0", 0, 3);
    return line.substr(0, end);
  }
  return {};
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::unique_ptr<RasterImage> DecodeCals(std::span<const uint8_t> bytes) {
  if (bytes.size() <= kHeaderBytes) return nullptr;
  const std::string_view header(reinterpret_cast<const char*>(bytes.data()), kHeaderBytes);
  const std::string_view type = Field(header, "rtype:");
  if (type.empty() || std::atoi(std::string(type).c_str()) != 1) return nullptr;
  const std::string count(Field(header, "rpelcnt:"));
  const size_t comma = count.find(',');
  if (comma == std::string::npos) return nullptr;
  const long width = std::strtol(count.c_str(), nullptr, 10);
  const long height = std::strtol(count.c_str() + comma + 1, nullptr, 10);
  // The page and the file wrapped in a TIFF beside the file.
  if (!FitsMemory(width, height, 1, 2 * bytes.size())) return nullptr;
  const std::span<const uint8_t> data = bytes.subspan(kHeaderBytes);
  if (data.size() > UINT32_MAX - 512) return nullptr;

  // Little-endian TIFF: header, then one directory of eight entries, then the G4 data.
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
  Put32(tiff, 8);
  const uint16_t entries = 8;
  const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
  Put16(tiff, entries);
  auto entry = [&](uint16_t tag, uint16_t kind, uint32_t value) {
    Put16(tiff, tag);
    Put16(tiff, kind);
    Put32(tiff, 1);
    if (kind == 3) {
      Put16(tiff, static_cast<uint16_t>(value));
      Put16(tiff, 0);
    } else {
      Put32(tiff, value);
    }
  };
  entry(256, 4, static_cast<uint32_t>(width));
  entry(257, 4, static_cast<uint32_t>(height));
  entry(258, 3, 1);
  entry(259, 3, 4);  // CCITT group 4
  entry(262, 3, 0);  // white is zero
  entry(273, 4, dataOffset);
  entry(278, 4, static_cast<uint32_t>(height));
  entry(279, 4, static_cast<uint32_t>(data.size()));
  Put32(tiff, 0);
  tiff.insert(tiff.end(), data.begin(), data.end());
  return DecodeTiff(tiff, 0);
}

}  // namespace vm::imaging
