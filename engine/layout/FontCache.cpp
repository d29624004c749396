// The font cache and its keys.
#include "layout/FontCache.h"

#include <cstring>

namespace vm {

namespace {

// Face names beyond this are cut, so a key's length fits its 8-bit count.
constexpr size_t kMaxFaceLength = 251;

}  // namespace

std::string FontEntry::MakeKey(const char* face, uint16_t size, int italic, int bold) {
  // A null face gives an empty name. The longest key is 251 face bytes plus 4 more, 255 in all.
  std::string key(face ? face : "", face ? strnlen(face, kMaxFaceLength) : 0);
  // This NUL ends the face inside the key, so Face() can return the key's own text.
  key += '\0';
  // A size of 1250 (0x04E2) is stored as the bytes 0x04 and 0xE2.
  key += static_cast<char>(size >> 8);
  key += static_cast<char>(size & 0xFF);
  // The style must stay the last byte, where Style() reads it; bold italic gives 3.
  key += static_cast<char>((italic != 0 ? 1 : 0) | (bold != 0 ? 2 : 0));
  return key;
}

FontEntry::FontEntry(const char* face, uint16_t size, int italic, int bold)
    : key_(MakeKey(face, size, italic, bold)), size_(size) {}

int FontEntry::StringWidth(const char* text) { return TextWidth(text, static_cast<int>(std::strlen(text))); }

FontEntry* FontCache::Get(const char* face, uint16_t size, int italic, int bold) {
  if (FontEntry* entry = Reuse(face, size, italic, bold)) return entry;
  return Keep(CreateEntry(face, size, italic, bold));
}

FontEntry* FontCache::Reuse(const char* face, uint16_t size, int italic, int bold) {
  std::string key = FontEntry::MakeKey(face, size, italic, bold);
  auto* entry = static_cast<FontEntry*>(table_.Find(key.data(), key.size()));
  if (entry) entry->AddUse();
  return entry;
}

FontEntry* FontCache::Keep(FontEntry* entry) {
  table_.Insert(entry);
  // A new entry starts with no uses, so this makes the caller's use the first.
  entry->AddUse();
  return entry;
}

}  // namespace vm
