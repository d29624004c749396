// Named colours: normalising, resolving and defining colour names.
#include "context/ColorTable.h"

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "core/CharTable.h"

namespace vm {

namespace {

// Turns colour names into table entries. Resolve and Define both normalise the name first and use
// the result as the key, so spellings that differ in case, blanks or GREY/GRAY reach one entry. In
// Resolve, a name not yet in the table takes its colour from its "#" digits, or else from the
// host, or else from the built-in list, and is then inserted for later lookups.
struct BuiltinName {
  const char* name;
  Rgb rgb;
};

// Column by column, as the names were always searched.
constexpr BuiltinName kBuiltins[ColorTable::kBuiltinCount] = {
    {"BLACK", {0x00, 0x00, 0x00}},       {"DARKRED", {0x80, 0x00, 0x00}},
    {"DARKGREEN", {0x00, 0x80, 0x00}},   {"DARKYELLOW", {0x80, 0x80, 0x00}},
    {"DARKBLUE", {0x00, 0x00, 0x80}},    {"DARKMAGENTA", {0x80, 0x00, 0x80}},
    {"DARKCYAN", {0x00, 0x80, 0x80}},    {"LIGHTGRAY", {0xc0, 0xc0, 0xc0}},
    {"MONEYGREEN", {0xc0, 0xdc, 0xc0}},  {"SKYBLUE", {0xa6, 0xca, 0xf0}},
    {"CREAM", {0xff, 0xfb, 0xf0}},       {"MEDIUMGRAY", {0x80, 0x80, 0x80}},
    {"RED", {0xff, 0x00, 0x00}},         {"LIME", {0x00, 0xff, 0x00}},
    {"YELLOW", {0xff, 0xff, 0x00}},      {"BLUE", {0x00, 0x00, 0xff}},
    {"MAGENTA", {0xff, 0x00, 0xff}},     {"CYAN", {0x00, 0xff, 0xff}},
    {"WHITE", {0xff, 0xff, 0xff}},       {"MAROON", {0x80, 0x00, 0x00}},
    {"GREEN", {0x00, 0x80, 0x00}},       {"OLIVE", {0x80, 0x80, 0x00}},
    {"NAVY", {0x00, 0x00, 0x80}},        {"PURPLE", {0x80, 0x00, 0x80}},
    {"TEAL", {0x00, 0x80, 0x80}},        {"GRAY", {0x80, 0x80, 0x80}},
    {"SILVER", {0xc0, 0xc0, 0xc0}},      {"DARKGRAY", {0x40, 0x40, 0x40}},
    {"FUCHSIA", {0xff, 0x00, 0xff}},     {"AQUA", {0x00, 0xff, 0xff}},
};

constexpr Rgb kLightGray{192, 192, 192};

// A character's value in a "#" form: its hexadecimal value, else only the two top bits.
unsigned HexValue(const std::string& text, size_t at) {
  if (at >= text.size()) return 192;
  char c = text[at];
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 192;
}

// A non-digit in the high place is shifted out past the mask and adds nothing; in the low place it
// sets the top two bits, so "5G" gives 0x50 | 0xC0 = 0xD0.
uint8_t Component(const std::string& text, size_t at) {
  return static_cast<uint8_t>(((HexValue(text, at) << 4) | HexValue(text, at + 1)) & 0xFF);
}

// Repeats one digit, so 8 gives 0x88; a missing digit gives 17 * 192 & 0xFF, which is 192 again.
uint8_t Doubled(const std::string& text, size_t at) {
  unsigned d = HexValue(text, at);
  return static_cast<uint8_t>((16 * d + d) & 0xFF);
}

}  // namespace

// The limit counts characters read, blanks included, not characters kept. "Dark Grey" comes out as
// "DARKGRAY".
std::string NormalizeColorName(const char* name) {
  std::string out;
  for (size_t i = 0; i < ColorTable::kNameLimit && name[i]; ++i) {
    char c = name[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    out += static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  }
  for (size_t at; (at = out.find("GREY")) != std::string::npos;) out[at + 2] = 'A';
  return out;
}

// The length, "#" included, sets the digits per channel: "#F80" gives 4 / 3 = 1 and doubles each
// digit, "#FF8000" gives 7 / 3 = 2 and reads pairs at 1, 3 and 5. Longer groups count only by
// their first two digits.
Rgb ParseHashColor(const std::string& normalised) {
  size_t k = normalised.size() / 3;
  if (k < 2) return {Doubled(normalised, 1), Doubled(normalised, 2), Doubled(normalised, 3)};
  return {Component(normalised, 1), Component(normalised, 1 + k), Component(normalised, 1 + 2 * k)};
}

// An unknown name answers light gray, just as LIGHTGRAY does, so only found tells them apart.
Rgb BuiltinColor(const std::string& normalised, bool* found) {
  for (const BuiltinName& b : kBuiltins) {
    if (normalised == b.name) {
      if (found) *found = true;
      return b.rgb;
    }
  }
  if (found) *found = false;
  return kLightGray;
}

void ColorEntry::Redefine(Rgb rgb) {
  SetColor(rgb);
  rgb_ = rgb;
}

namespace {
// Red goes in the low byte: SKYBLUE's a6, ca, f0 packs to 0x00f0caa6.
uint32_t Pack(Rgb rgb) {
  return static_cast<uint32_t>(rgb.red) | (static_cast<uint32_t>(rgb.green) << 8) |
         (static_cast<uint32_t>(rgb.blue) << 16);
}
}  // namespace

AppColorEntry::AppColorEntry(std::string name, Rgb rgb)
    : ColorEntry(std::move(name), rgb), packed_(Pack(rgb)) {}

void AppColorEntry::SetColor(Rgb rgb) { packed_ = Pack(rgb); }

ColorEntry* ColorTable::Resolve(const char* name) {
  std::string key = NormalizeColorName(name);
  if (ColorEntry* entry = Find(key)) return entry;
  Rgb rgb;
  if (!key.empty() && key[0] == '#') {
    rgb = ParseHashColor(key);
  } else {
    uint8_t answer[3] = {0, 0, 0};
    // The host is asked before the built-in list, so it can give RED another colour; zero means it
    // declines.
    if (RaiseHostEvent(0, VM_EV_COLOR_NAME, reinterpret_cast<VmWord>(key.c_str()),
                       reinterpret_cast<VmWord>(answer)) != 0) {
      rgb = {answer[0], answer[1], answer[2]};
    } else {
      rgb = BuiltinColor(key);
    }
  }
  // The host, asked, may have resolved or defined the same name meanwhile: that entry stands.
  if (ColorEntry* entry = Find(key)) return entry;
  ColorEntry* entry = Create(key, rgb);
  Insert(entry);
  return entry;
}

ColorEntry* ColorTable::Define(const char* name, Rgb rgb) {
  std::string key = NormalizeColorName(name);
  if (ColorEntry* entry = Find(key)) {
    // Changing the entry in place lets holders of a pointer from Resolve see the new colour.
    entry->Redefine(rgb);
    return entry;
  }
  ColorEntry* entry = Create(key, rgb);
  Insert(entry);
  return entry;
}

}  // namespace vm
