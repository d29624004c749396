// Formats: default test and merge.
#include "style/Format.h"

#include "core/EngineGlobals.h"

namespace vm {

namespace {

CountedRef<Atom> InternOrNone(const char* text) {
  return text ? Atom::Intern(EngineNameTable(), text) : nullptr;
}

// A bit group is copied when it is non-zero in the source.
void MergeGroup(uint8_t& bits, uint8_t from, uint8_t mask) {
  if (from & mask) bits = static_cast<uint8_t>((from & mask) | (bits & ~mask));
}

}  // namespace

void Format::SetIcon(const char* text) { icon_ = InternOrNone(text); }
void Format::SetFontFamily(const char* text) { fontFamily_ = InternOrNone(text); }
void Format::SetFontColor(const char* text) { fontColor_ = InternOrNone(text); }
void Format::SetShadowColor(const char* text) { shadowColor_ = InternOrNone(text); }
void Format::SetWidget(const char* text) { widget_ = InternOrNone(text); }

bool Format::IsDefault() const {
  return !icon_ && !fontFamily_ && !fontColor_ && !shadowColor_ && !widget_ &&
         fontScale_ == 0 && layoutBits_ == kDefaultLayoutBits && fontSize_ == 0 &&
         fontBits_ == kDefaultFontBits && fontShadow_ == 0 && leading_ == 0 &&
         printBits_ == 0 && linkBits_ == 0 && spaceAbove_ == 0 && spaceBelow_ == 0 &&
         spaceLeft_ == 0 && spaceIndent_ == 0 && spaceRight_ == 0;
}

void Format::MergeFrom(const Format& other) {
  if (other.icon_) icon_ = other.icon_;
  if (other.fontFamily_) fontFamily_ = other.fontFamily_;
  if (other.fontColor_) fontColor_ = other.fontColor_;
  if (other.shadowColor_) shadowColor_ = other.shadowColor_;
  if (other.widget_) widget_ = other.widget_;
  if (other.fontScale_) fontScale_ = other.fontScale_;
  // An offset nibble of 7 is set too: it takes an inherited offset back to none. A nibble of 0
  // (offset -7) reads as unset, so such an offset never merges.
  MergeGroup(layoutBits_, other.layoutBits_, kOffsetMask);
  MergeGroup(layoutBits_, other.layoutBits_, kJustifyMask);
  MergeGroup(layoutBits_, other.layoutBits_, kVisibleMask);
  if (other.fontSize_) fontSize_ = other.fontSize_;
  MergeGroup(fontBits_, other.fontBits_, kSlantMask);
  MergeGroup(fontBits_, other.fontBits_, kWeightMask);
  // Breaks are set by default, so only a cleared break says something.
  fontBits_ &= static_cast<uint8_t>(other.fontBits_ | ~kBreakMask);
  fontBits_ |= other.fontBits_ & kChangeBar;
  if (other.fontShadow_) fontShadow_ = other.fontShadow_;
  if (other.leading_) leading_ = other.leading_;
  MergeGroup(printBits_, other.printBits_, kPrintTypeMask);
  printBits_ |= other.printBits_ & kFormFeed;
  MergeGroup(linkBits_, other.linkBits_, kLinkSourceMask);
  MergeGroup(linkBits_, other.linkBits_, kLinkTargetMask);
  MergeGroup(linkBits_, other.linkBits_, kLineMask);
  if (other.spaceAbove_) spaceAbove_ = other.spaceAbove_;
  if (other.spaceBelow_) spaceBelow_ = other.spaceBelow_;
  if (other.spaceLeft_) spaceLeft_ = other.spaceLeft_;
  if (other.spaceIndent_) spaceIndent_ = other.spaceIndent_;
  if (other.spaceRight_) spaceRight_ = other.spaceRight_;
}

}  // namespace vm
