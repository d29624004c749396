// The reader of the compiled SDATA font map.
#include "sgml/parser/SdataMapFile.h"

#include "core/HashTable.h"
#include "sgml/resources/InStream.h"

namespace vm {
namespace {

// Reads through an input and fails at its end, which a GetByte of 0 alone does not tell.
class Reader {
 public:
  explicit Reader(InStream& input) : input_(input) {}

  bool Byte(uint8_t& byte) {
    int c = input_.GetByte();
    if (c == 0 && input_.AtEnd()) return false;
    byte = static_cast<uint8_t>(c);
    return true;
  }
  bool Text(std::string& text) {
    text.clear();
    for (;;) {
      uint8_t byte = 0;
      if (!Byte(byte)) return false;
      if (byte == 0) return true;
      text.push_back(static_cast<char>(byte));
    }
  }
  // High byte first, as the compiler writes it: 0, 3, 2 gives 770.
  bool Number(uint32_t& value, int bytes) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t byte = 0;
      if (!Byte(byte)) return false;
      value = value << 8 | byte;
    }
    return true;
  }
  // An entry, or the empty name that ends a list (then false in `more`).
  bool Entry(SdataFileEntry& entry, size_t fontCount, bool& more) {
    if (!Text(entry.name)) return false;
    more = !entry.name.empty();
    if (!more) return true;
    if (!Byte(entry.kind) || entry.kind > 2) return false;
    // Callers reuse one entry for many reads, so text and font of the previous one must not show
    // through when this kind has none.
    entry.text.clear();
    entry.font = 0;
    if (entry.kind == 0) return true;
    if (!Text(entry.text)) return false;
    // A font index must be below the font count, which lets callers index their font list with it
    // directly.
    return entry.kind == 1 || (Byte(entry.font) && entry.font < fontCount);
  }
  bool Font(SdataFileFont& font) {
    uint8_t slant = 0;
    uint8_t weight = 0;
    uint32_t scale = 0;
    if (!Text(font.family) || !Byte(slant) || !Byte(weight) || !Byte(font.size) ||
        !Number(scale, 2) || !Text(font.color)) {
      return false;
    }
    font.slant = static_cast<char>(slant);
    font.weight = static_cast<char>(weight);
    font.scale = static_cast<int16_t>(scale);
    return std::string_view("?ire").find(font.slant) != std::string_view::npos &&
           std::string_view("?bm").find(font.weight) != std::string_view::npos && slant && weight;
  }

 private:
  InStream& input_;
};

}  // namespace

// Must choose the same bucket as the compiler's entry table does, since a lookup searches no other
// list.
uint32_t SdataBucket(std::string_view name) {
  return HashText(name.data(), name.size(), SdataMapFile::kBuckets);
}

// Walks the entire file and keeps only fonts and offsets. After a failure these may be partly
// filled, so they count only when this returns true.
bool SdataMapFile::Load(InStream& input) {
  Reader reader(input);
  uint8_t count = 0;
  if (!reader.Byte(count)) return false;
  fonts_.assign(count, SdataFileFont{});
  for (SdataFileFont& font : fonts_) {
    if (!reader.Font(font)) return false;
  }
  uint8_t end = 1;
  if (!reader.Byte(end) || end != 0) return false;
  for (uint32_t& offset : offsets_) {
    if (!reader.Number(offset, 3)) return false;
  }
  SdataFileEntry entry;
  for (uint32_t offset : offsets_) {
    // The lists must follow one another without gaps: each offset has to be the position where the
    // previous list ended. In a file without fonts the first is 1 + 1 + 768 = 770.
    if (offset != input.Tell()) return false;
    for (bool more = true; more;) {
      if (!reader.Entry(entry, fonts_.size(), more)) return false;
    }
  }
  uint8_t last = 1;
  if (!reader.Byte(last) || last != 0) return false;
  // Anything after the closing 0 makes the file invalid.
  return !reader.Byte(last);
}

bool SdataMapFile::FindEntry(InStream& input, uint32_t offset, std::string_view name,
                             size_t fontCount, SdataFileEntry& entry) {
  if (offset == 0 || !input.Seek(offset) || input.Tell() != offset) return false;
  Reader reader(input);
  for (bool more = true;;) {
    // An entry is read whole before its name is compared, so on success all its fields are set. On
    // failure it holds leftovers of the search and must not be used.
    if (!reader.Entry(entry, fontCount, more) || !more) return false;
    if (entry.name == name) return true;
  }
}

}  // namespace vm
