// A font description: family, colour, scale, size, slant and weight. The SDATA font map's font
// records are font descriptions, and a document's SDATA marks point to them; a style's character
// format carries the same fields.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"

namespace vm {

class Atom;

// The fields stand in the order the style-sheet model keeps them.
class FontDesc {
 public:
  // Font bits: slant in bits 0-1, weight in bits 2-3, the two break bits set by default.
  static constexpr uint8_t kSlantMask = 0x03;
  static constexpr uint8_t kSlantRoman = 1;
  static constexpr uint8_t kSlantItalic = 2;
  static constexpr uint8_t kSlantEmphas = 3;
  static constexpr uint8_t kWeightMask = 0x0C;
  static constexpr uint8_t kWeightMedium = 4;
  static constexpr uint8_t kWeightBold = 8;
  static constexpr uint8_t kBreakBefore = 0x10;
  static constexpr uint8_t kBreakAfter = 0x20;
  static constexpr uint8_t kDefaultFontBits = kBreakBefore | kBreakAfter;

  FontDesc() = default;
  FontDesc(const FontDesc&) = delete;
  FontDesc& operator=(const FontDesc&) = delete;
  ~FontDesc();

  // Intern the text (none for a null text) and release the previous name.
  void SetFontFamily(const char* family);
  void SetFontColor(const char* color);
  // Twins for an atom already interned (or none).
  void SetFontFamily(CountedRef<Atom> family);
  void SetFontColor(CountedRef<Atom> color);
  void SetFontScale(int16_t scale) { fontScale_ = scale; }
  void SetFontSize(uint8_t size) { fontSize_ = size; }
  // The value already shifted into place (kSlantRoman..kSlantEmphas, kWeightMedium or
  // kWeightBold; 0 clears); the other bits stay.
  void SetFontSlant(uint8_t slant) { SetBits(kSlantMask, slant); }
  void SetFontWeight(uint8_t weight) { SetBits(kWeightMask, weight); }

  Atom* FontFamily() const { return fontFamily_.Get(); }
  Atom* FontColor() const { return fontColor_.Get(); }
  int16_t FontScale() const { return fontScale_; }
  uint8_t FontSize() const { return fontSize_; }
  uint8_t FontBits() const { return fontBits_; }
  uint8_t FontSlant() const { return fontBits_ & kSlantMask; }
  uint8_t FontWeight() const { return fontBits_ & kWeightMask; }

 private:
  void SetBits(uint8_t mask, uint8_t value) {
    fontBits_ = static_cast<uint8_t>(value | (fontBits_ & ~mask));
  }

  CountedRef<Atom> fontFamily_;
  CountedRef<Atom> fontColor_;
  int16_t fontScale_ = 0;  // per cent of the inherited size; 0 unset
  uint8_t fontSize_ = 0;   // points; 0 unset
  uint8_t fontBits_ = kDefaultFontBits;
};

}  // namespace vm
