// One set of character and paragraph properties of a style: fonts, breaks, visibility,
// spacing, print roles, link marks. A style is a Format (so it is an item of its style list),
// and so are the BEFORE and AFTER parts of a style.
#pragma once

#include <cstdint>
#include <utility>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/OwnerList.h"

namespace vm {

class Format : public OwnerListItem {
 public:
  // Layout bits: font offset + 7 in bits 0-3 (7 = no offset), JUSTIFY in 4-5, VISIBLE in 6-7.
  static constexpr uint8_t kOffsetMask = 0x0F;
  static constexpr uint8_t kNoOffset = 7;
  static constexpr uint8_t kJustifyMask = 0x30;
  static constexpr uint8_t kJustifyLeft = 0x10;
  static constexpr uint8_t kJustifyCenter = 0x20;
  static constexpr uint8_t kJustifyRight = 0x30;
  static constexpr uint8_t kVisibleMask = 0xC0;
  static constexpr uint8_t kVisibleHide = 0x40;
  static constexpr uint8_t kVisibleShow = 0x80;
  static constexpr uint8_t kVisibleQuery = 0xC0;
  static constexpr uint8_t kDefaultLayoutBits = kNoOffset;

  // Font bits: slant in 0-1, weight in 2-3, the breaks, the change bar.
  static constexpr uint8_t kSlantMask = 0x03;
  static constexpr uint8_t kWeightMask = 0x0C;
  static constexpr uint8_t kWeightMedium = 0x04;
  static constexpr uint8_t kWeightBold = 0x08;
  static constexpr uint8_t kBreakBefore = 0x10;
  static constexpr uint8_t kBreakAfter = 0x20;
  static constexpr uint8_t kBreakMask = kBreakBefore | kBreakAfter;
  static constexpr uint8_t kChangeBar = 0x40;
  static constexpr uint8_t kDefaultFontBits = kBreakMask;

  // Print bits: PRN-TYPE 1-10 in bits 0-3, form feed in bit 7.
  static constexpr uint8_t kPrintTypeMask = 0x0F;
  static constexpr uint8_t kFormFeed = 0x80;

  // Link bits: LINKSRC in 0-1, LINKDST in 2-3, LINE in 4-5.
  static constexpr uint8_t kLinkSourceMask = 0x03;
  static constexpr uint8_t kLinkTargetMask = 0x0C;
  static constexpr uint8_t kLineMask = 0x30;

  Format() = default;
  ~Format() override = default;

  // Name setters intern the text (none for a null text) and release the previous name; their
  // twins take an atom that already carries a use.
  void SetIcon(const char* text);
  void SetFontFamily(const char* text);
  void SetFontColor(const char* text);
  void SetShadowColor(const char* text);
  void SetWidget(const char* text);
  void SetIcon(CountedRef<Atom> name) { icon_ = std::move(name); }
  void SetFontFamily(CountedRef<Atom> name) { fontFamily_ = std::move(name); }
  void SetFontColor(CountedRef<Atom> name) { fontColor_ = std::move(name); }
  void SetShadowColor(CountedRef<Atom> name) { shadowColor_ = std::move(name); }
  void SetWidget(CountedRef<Atom> name) { widget_ = std::move(name); }

  // Bit setters take the value already shifted into place and replace only their own bits.
  void SetFontOffset(uint8_t nibble) { SetBits(layoutBits_, kOffsetMask, nibble); }
  void SetJustify(uint8_t value) { SetBits(layoutBits_, kJustifyMask, value); }
  void SetVisible(uint8_t value) { SetBits(layoutBits_, kVisibleMask, value); }
  void SetFontSlant(uint8_t value) { SetBits(fontBits_, kSlantMask, value); }
  void SetFontWeight(uint8_t value) { SetBits(fontBits_, kWeightMask, value); }
  void SetBreakBefore(uint8_t value) { SetBits(fontBits_, kBreakBefore, value); }
  void SetBreakAfter(uint8_t value) { SetBits(fontBits_, kBreakAfter, value); }
  void SetChangeBar(uint8_t value) { SetBits(fontBits_, kChangeBar, value); }
  void SetPrintType(uint8_t value) { SetBits(printBits_, kPrintTypeMask, value); }
  void SetFormFeed(uint8_t value) { SetBits(printBits_, kFormFeed, value); }
  void SetLinkSource(uint8_t value) { SetBits(linkBits_, kLinkSourceMask, value); }
  void SetLinkTarget(uint8_t value) { SetBits(linkBits_, kLinkTargetMask, value); }
  void SetLine(uint8_t value) { SetBits(linkBits_, kLineMask, value); }

  void SetFontScale(int16_t value) { fontScale_ = value; }
  void SetFontSize(uint8_t value) { fontSize_ = value; }
  void SetFontShadow(uint8_t value) { fontShadow_ = value; }
  void SetLeading(uint8_t value) { leading_ = value; }
  void SetSpaceAbove(int16_t value) { spaceAbove_ = value; }
  void SetSpaceBelow(int16_t value) { spaceBelow_ = value; }
  // Encoded spacing words (SpacingValue.h).
  void SetSpaceLeft(uint16_t word) { spaceLeft_ = word; }
  void SetSpaceIndent(uint16_t word) { spaceIndent_ = word; }
  void SetSpaceRight(uint16_t word) { spaceRight_ = word; }

  Atom* Icon() const { return icon_.Get(); }
  Atom* FontFamily() const { return fontFamily_.Get(); }
  Atom* FontColor() const { return fontColor_.Get(); }
  Atom* ShadowColor() const { return shadowColor_.Get(); }
  Atom* Widget() const { return widget_.Get(); }
  int16_t FontScale() const { return fontScale_; }
  uint8_t LayoutBits() const { return layoutBits_; }
  uint8_t FontOffset() const { return layoutBits_ & kOffsetMask; }
  uint8_t Justify() const { return layoutBits_ & kJustifyMask; }
  uint8_t Visible() const { return layoutBits_ & kVisibleMask; }
  uint8_t FontSize() const { return fontSize_; }
  uint8_t FontBits() const { return fontBits_; }
  uint8_t FontSlant() const { return fontBits_ & kSlantMask; }
  uint8_t FontWeight() const { return fontBits_ & kWeightMask; }
  bool BreakBefore() const { return fontBits_ & kBreakBefore; }
  bool BreakAfter() const { return fontBits_ & kBreakAfter; }
  bool ChangeBar() const { return fontBits_ & kChangeBar; }
  uint8_t FontShadow() const { return fontShadow_; }
  uint8_t Leading() const { return leading_; }
  uint8_t PrintBits() const { return printBits_; }
  uint8_t PrintType() const { return printBits_ & kPrintTypeMask; }
  bool FormFeed() const { return printBits_ & kFormFeed; }
  uint8_t LinkBits() const { return linkBits_; }
  uint8_t LinkSource() const { return linkBits_ & kLinkSourceMask; }
  uint8_t LinkTarget() const { return linkBits_ & kLinkTargetMask; }
  uint8_t Line() const { return linkBits_ & kLineMask; }
  int16_t SpaceAbove() const { return spaceAbove_; }
  int16_t SpaceBelow() const { return spaceBelow_; }
  uint16_t SpaceLeft() const { return spaceLeft_; }
  uint16_t SpaceIndent() const { return spaceIndent_; }
  uint16_t SpaceRight() const { return spaceRight_; }

  // Every field as a new Format has it.
  bool IsDefault() const;
  // Copies what is set in other over this one (see the .cpp for the bits that differ).
  void MergeFrom(const Format& other);

 private:
  static void SetBits(uint8_t& bits, uint8_t mask, uint8_t value) {
    bits = static_cast<uint8_t>((value & mask) | (bits & ~mask));
  }

  CountedRef<Atom> icon_;
  CountedRef<Atom> fontFamily_;
  CountedRef<Atom> fontColor_;
  CountedRef<Atom> shadowColor_;
  CountedRef<Atom> widget_;
  int16_t fontScale_ = 0;  // per cent of the inherited size; 0 unset
  uint8_t layoutBits_ = kDefaultLayoutBits;
  uint8_t fontSize_ = 0;   // points; 0 unset
  uint8_t fontBits_ = kDefaultFontBits;
  uint8_t fontShadow_ = 0;  // (x + 8) * 16 + (y + 8); 0 unset
  uint8_t leading_ = 0;
  uint8_t printBits_ = 0;
  uint8_t linkBits_ = 0;
  int16_t spaceAbove_ = 0;
  int16_t spaceBelow_ = 0;
  uint16_t spaceLeft_ = 0;
  uint16_t spaceIndent_ = 0;
  uint16_t spaceRight_ = 0;
};

}  // namespace vm
