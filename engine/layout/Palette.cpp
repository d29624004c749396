// Palette sets and palettes.
#include "layout/Palette.h"

#include "core/Atom.h"
#include "gdi/Gdi.h"
#include "layout/CharFormat.h"
#include "layout/DisplayNode.h"
#include "layout/FormatCache.h"
#include "layout/LayoutHost.h"

namespace vm {

// Gathers the distinct colours that cached formats and display nodes name and turns them into a
// palette. BuildPalette feeds the names to AddColor, which has the host resolve each one; AddRgb
// then stores the triple as a table record keyed by its own three bytes. MakePalette copies the
// records out last, so the palette takes the table's walk order.
class PaletteSet::PaletteColor final : public HashRecord {
 public:
  explicit PaletteColor(PaletteRgb rgb) : key_{static_cast<char>(rgb.red), static_cast<char>(rgb.green), static_cast<char>(rgb.blue)} {}
  const char* KeyText() const override { return key_; }
  // The length is explicit because a key byte may be zero: black is three zero bytes.
  size_t KeyLength() const override { return 3; }
  PaletteRgb Rgb() const {
    return {static_cast<uint8_t>(key_[0]), static_cast<uint8_t>(key_[1]), static_cast<uint8_t>(key_[2])};
  }

 private:
  char key_[3];
};

void PaletteSet::AddColor(const char* name) {
  LayoutHost* host = CurrentLayoutHost();
  if (!host || !name) return;
  ColorEntry* entry = host->ResolveColor(name);
  if (!entry) return;
  gdi::COLORREF value = host->ColorValue(entry);
  // A COLORREF keeps red in its low byte, so 0x0080FF gives red 255, green 128, blue 0.
  AddRgb({static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
          static_cast<uint8_t>((value >> 16) & 0xFF)});
}

void PaletteSet::AddRgb(PaletteRgb rgb) {
  auto color = std::make_unique<PaletteColor>(rgb);
  // A repeated colour is freed here by its unique_ptr; only a new one is released to the table,
  // which owns it from then on.
  if (table_.Find(color->KeyText(), 3)) return;
  table_.Insert(color.release());
}

std::unique_ptr<Palette> PaletteSet::MakePalette() const {
  if (Count() == 0) return nullptr;
  auto palette = std::make_unique<Palette>();
  palette->colors.reserve(Count());
  for (PaletteColor* color : table_.Records<PaletteColor>()) palette->colors.push_back(color->Rgb());
  return palette;
}

std::unique_ptr<Palette> BuildPalette(const FormatCache& formats, DisplayNode* display) {
  PaletteSet set;
  if (formats.ColorCount() != 0) {
    formats.ForEachFormat([&set](const CharFormat& format) {
      if (Atom* name = format.FontColorName()) set.AddColor(name->Text());
      if (Atom* name = format.ShadowColorName()) set.AddColor(name->Text());
    });
  }
  // The page colours of the display and its sub-displays, walked without recursion.
  for (DisplayNode* node = display; node;) {
    if (Atom* color = node->PageColor()) set.AddColor(color->Text());
    if (DisplayNode* child = node->FirstChildNode()) {
      node = child;
      continue;
    }
    while (node && node != display && !node->NextSiblingNode()) node = node->ParentNode();
    // The climb stops at the display, so its own siblings are not visited and the walk ends there.
    node = node && node != display ? node->NextSiblingNode() : nullptr;
  }
  return set.MakePalette();
}

}  // namespace vm
