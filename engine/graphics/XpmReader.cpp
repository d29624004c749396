// X pixmaps into DIB blocks.
#include "graphics/XpmReader.h"

#include <array>
#include <vector>

#include "core/StrRoutines.h"
#include "graphics/PictureText.h"

namespace vm {

namespace {

constexpr int kMaxXpmSide = 1024;
constexpr int kMaxEntries = 256;
// A colour value (with its appended words) or a word longer than this is refused, never cut.
constexpr size_t kValueMax = 120;

bool ReadHeader(PictureText& text) {
  if (!text.Expect('/') || text.Get() != '*' || !text.Keyword("XPM") || !text.Expect('*') ||
      text.Get() != '/')
    return false;
  std::string word;
  if (!text.SkipBlanksAndComments() || !text.Name(PictureText::kKeywordMax, word)) return false;
  if (word == "static" &&
      (!text.SkipBlanksAndComments() || !text.Name(PictureText::kKeywordMax, word)))
    return false;
  if (word != "char") return false;
  std::string ident;
  if (!text.SkipBlanksAndComments() || !text.Expect('*')) return false;
  if (!text.SkipBlanksAndComments() || !text.Name(PictureText::kIdentMax, ident)) return false;
  for (int c : {'[', ']', '=', '{', '"'}) {
    if (!text.SkipBlanksAndComments() || !text.Expect(c)) return false;
  }
  return true;
}

// The end of a string: the closing quote, then "," (comments allowed before it).
bool EndString(PictureText& text) {
  return text.Expect('"') && text.SkipBlanksAndComments() && text.Expect(',');
}

bool StartString(PictureText& text) { return text.SkipBlanksAndComments() && text.Expect('"'); }

// Rank of a key, lower wins; -1 when the word is no key.
int KeyRank(const std::string& word) {
  static const char* const kKeys[] = {"c", "g", "g4", "m", "s"};
  for (int i = 0; i < 5; ++i)
    if (word == kKeys[i]) return i;
  return -1;
}

// A word of a colour string: up to a blank or a quote.
bool Word(PictureText& text, std::string& out) {
  text.SkipBlanks();
  out.clear();
  while (text.Peek() >= 0 && text.Peek() != '"' &&
         !(PictureCharClass(static_cast<uint8_t>(text.Peek())) & kPicBlank)) {
    if (out.size() == kValueMax) return false;
    out.push_back(static_cast<char>(text.Get()));
  }
  return true;
}

// After the pixel character: key and value pairs up to the closing quote. The value of the
// best-ranked key wins; words after a winning value are appended to it.
bool ReadColorValue(PictureText& text, std::string& value) {
  int best = 99;
  bool appending = false;
  bool any = false;
  std::string word;
  for (;;) {
    if (!Word(text, word)) return false;
    if (word.empty()) break;
    const int rank = KeyRank(word);
    if (rank >= 0) {
      std::string first;
      if (!Word(text, first) || first.empty()) return false;
      appending = rank < best;
      if (appending) {
        best = rank;
        value = first;
        any = true;
      }
    } else if (appending) {
      if (value.size() + word.size() > kValueMax) return false;
      value += word;
    } else if (!any) {
      return false;
    }
  }
  return any;
}

struct XpmColors {
  std::vector<PaletteRgb> entries;
  std::array<int16_t, 256> index{};  // entry of each pixel character; -1 transparent
  bool transparent = false;
  int whiteEntry = -1;
  bool sawBlack = false;
};

bool ReadColors(PictureText& text, int count, const XpmColorResolver& resolve, bool wantMask,
                XpmColors& colors) {
  std::array<bool, 256> transparentChar{};
  for (int i = 0; i < count; ++i) {
    if (!StartString(text)) return false;
    const int c = text.Get();
    if (c < 0) return false;
    std::string value;
    if (!ReadColorValue(text, value) || !EndString(text)) return false;
    if (wantMask && StrCmpI(value.c_str(), "none") == 0) {
      transparentChar[c] = true;
      colors.transparent = true;
      continue;
    }
    if (colors.entries.size() == kMaxEntries) return false;
    const PaletteRgb rgb = resolve(value);
    transparentChar[c] = false;
    colors.index[c] = static_cast<int16_t>(colors.entries.size());
    if (wantMask && colors.whiteEntry < 0 && rgb == PaletteRgb{255, 255, 255})
      colors.whiteEntry = static_cast<int>(colors.entries.size());
    if (rgb == PaletteRgb{0, 0, 0}) colors.sawBlack = true;
    colors.entries.push_back(rgb);
  }
  for (int c = 0; c < 256; ++c)
    if (transparentChar[c]) colors.index[c] = -1;
  if (colors.transparent) {
    if (colors.whiteEntry < 0) {
      colors.whiteEntry = static_cast<int>(colors.entries.size());
      colors.entries.push_back({255, 255, 255});
    }
    if (!colors.sawBlack) colors.entries.push_back({0, 0, 0});
    // The added entries may not take the table past what a DIB can index.
    if (colors.entries.size() > kMaxEntries) return false;
  }
  return true;
}

void PutPixel(DibBlock& dib, int x, int y, int entry, bool opaque) {
  uint8_t* row = dib.TopRow(y);
  if (dib.BitCount() == 8) {
    row[x] = static_cast<uint8_t>(entry);
  } else if (x % 2 == 0) {
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0x0F) | entry << 4);
  } else {
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0xF0) | entry);
  }
  if (dib.HasMask() && opaque) dib.MaskTopRow(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

void ReadPixels(PictureText& text, const XpmColors& colors, DibBlock& dib) {
  if (!StartString(text)) return;
  const int width = dib.Width();
  const int height = dib.Height();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int c = text.Get();
      if (c < 0) return;
      const int entry = colors.index[c];
      PutPixel(dib, x, y, entry < 0 ? colors.whiteEntry : entry, entry >= 0);
    }
    if (y + 1 == height) return;
    // A row ends with a closing quote, "," and the next opening quote; a character other than
    // a quote already starts the next row.
    if (text.Peek() != '"') continue;
    text.Get();
    if (!text.SkipBlanksAndComments() || !text.Expect(',') || !StartString(text)) return;
  }
}

}  // namespace

std::unique_ptr<DibBlock> ReadXpm(InStream& input, const XpmColorResolver& resolve,
                                  bool* transparency) {
  if (transparency) *transparency = false;
  PictureText text(input);
  if (!ReadHeader(text)) return nullptr;
  int width = 0, height = 0, count = 0, perPixel = 0;
  if (!text.Number(width) || !text.Number(height) || !text.Number(count) || !text.Number(perPixel))
    return nullptr;
  if (width < 1 || width > kMaxXpmSide || height < 1 || height > kMaxXpmSide || count < 1 ||
      count > kMaxEntries || perPixel != 1)
    return nullptr;
  text.SkipBlanks();
  int hotspot = 0;
  if (text.Peek() != '"' && !(text.Number(hotspot) && text.Number(hotspot))) return nullptr;
  if (!EndString(text)) return nullptr;

  XpmColors colors;
  if (!ReadColors(text, count, resolve, transparency != nullptr, colors)) return nullptr;
  const int entries = static_cast<int>(colors.entries.size());
  auto dib = AllocDib(width, height, entries <= 16 ? 4 : 8, entries, colors.transparent);
  if (!dib) return nullptr;
  for (int i = 0; i < entries; ++i)
    dib->SetColor(i, colors.entries[i].red, colors.entries[i].green, colors.entries[i].blue);
  ReadPixels(text, colors, *dib);
  if (transparency) *transparency = colors.transparent;
  return dib;
}

}  // namespace vm
