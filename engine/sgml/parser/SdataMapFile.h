// The reader of the compiled SDATA font map "sdata.mpc".
//
// Nothing in the file is trusted: every text must end inside the file, every offset must lead to
// its bucket's list, every kind and font index must be known. A file that fails any check is
// treated as missing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class InStream;

// A font record of the file; letters as written ("?" when not given).
struct SdataFileFont {
  std::string family;
  char slant = '?';
  char weight = '?';
  uint8_t size = 0;
  int16_t scale = 100;
  std::string color;
};

// An entry of a bucket list.
struct SdataFileEntry {
  std::string name;
  uint8_t kind = 0;  // 0 no replacement, 1 text, 2 text in a font
  std::string text;
  uint8_t font = 0;
};

class SdataMapFile {
 public:
  static constexpr int kBuckets = 256;

  // Reads and checks the whole file: the fonts, the bucket table and, in order, every bucket's
  // list, which must start at its offset and end with an empty name, then the final 0 and the
  // end of the file. False when anything fails; the header read so far is then meaningless.
  bool Load(InStream& input);

  const std::vector<SdataFileFont>& Fonts() const { return fonts_; }
  uint32_t Offset(int bucket) const { return offsets_[bucket]; }

  // Walks the list at `offset` to the entry named `name`. False when it is not there or the
  // list is damaged (the file may have changed since it was loaded), or the entry names a font
  // at or past `fontCount`.
  static bool FindEntry(InStream& input, uint32_t offset, std::string_view name, size_t fontCount,
                        SdataFileEntry& entry);

 private:
  std::vector<SdataFileFont> fonts_;
  std::array<uint32_t, kBuckets> offsets_{};
};

// The bucket of an SDATA text in the compiled file.
uint32_t SdataBucket(std::string_view name);

}  // namespace vm
