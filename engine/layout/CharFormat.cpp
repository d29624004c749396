// Deriving character formats from parents and styles.
#include "layout/CharFormat.h"

#include <algorithm>

#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/OutputDevice.h"
#include "layout/Zoom.h"
#include "style/Format.h"
#include "style/SpacingValue.h"

namespace vm {

namespace {

// Builds a text format by copying the parent's values and then laying a style's set values over
// them, so nested elements inherit whatever their own style leaves alone. The font and colour
// handles are not inherited: each format asks the current output device for them on first use and
// keeps the answer. A counter follows how many formats exist.
int64_t liveFormats = 0;

// Slant and weight values of a style.
constexpr uint8_t kSlantRoman = 1;
constexpr uint8_t kSlantItalic = 2;
constexpr uint8_t kSlantEmphasis = 3;
// LINKSRC and LINKDST values.
constexpr uint8_t kLinkSourceShow = 1;
constexpr uint8_t kLinkSourceSuppress = 2;
constexpr uint8_t kLinkTargetShow = 4;
constexpr uint8_t kLinkTargetSuppress = 8;

// Indent sums saturate: a wrapped sum would throw deep text to the other side of the page.
int16_t ApplySpacing(int16_t indent, uint16_t word) {
  switch (SpcValueMode(word)) {
    case kSpcAbsolute:
      return static_cast<int16_t>(SpcValueAmount(word));
    case kSpcRelative:
      return static_cast<int16_t>(std::clamp<int32_t>(indent + SpcValueAmount(word), INT16_MIN, INT16_MAX));
    default:
      return indent;
  }
}

// Replaces the whole field under the mask, so the inherited setting is cleared first; bits of the
// value outside the mask are dropped.
void SetBits(uint16_t& flags, uint16_t mask, uint16_t value) {
  flags = static_cast<uint16_t>((flags & ~mask) | (value & mask));
}

}  // namespace

CharFormat::CharFormat(const Format* style, const CharFormat* parent) {
  ++liveFormats;
  if (parent) {
    face_ = parent->face_;
    fontColor_ = parent->fontColor_;
    shadowColor_ = parent->shadowColor_;
    flags_ = parent->flags_;
    size_ = parent->size_;
    effectiveSize_ = parent->effectiveSize_;
    shadow_ = parent->shadow_;
    leading_ = parent->leading_;
    baselineOffset_ = parent->baselineOffset_;
    leftIndent_ = parent->leftIndent_;
    firstIndent_ = parent->firstIndent_;
    rightIndent_ = parent->rightIndent_;
  }
  // Must follow the copy, because relative indents, toggled slant and the baseline shift start
  // from the inherited values.
  if (style) ApplyStyle(*style);
}

CharFormat::~CharFormat() {
  // The font is null unless Font() obtained one, so a format that was never measured or drawn has
  // nothing to release.
  if (font_) font_->ReleaseUse();
  --liveFormats;
}

int64_t CharFormat::LiveCount() { return liveFormats; }

void CharFormat::ApplyStyle(const Format& style) {
  if (style.FontFamily()) face_ = CountedRef<Atom>::Share(style.FontFamily());
  if (style.FontColor()) fontColor_ = CountedRef<Atom>::Share(style.FontColor());
  if (style.ShadowColor()) shadowColor_ = CountedRef<Atom>::Share(style.ShadowColor());

  if (style.FontSize() != 0) {
    // Sizes are held in hundredths, so a style size of 12 is stored as 1200.
    size_ = static_cast<uint16_t>(style.FontSize() * 100);
    effectiveSize_ = ScaleFontSize(size_);
  } else if (style.FontScale() != 0) {
    effectiveSize_ = ScaleFontSize(size_);
  }

  if (style.FontShadow() != 0) shadow_ = style.FontShadow();
  if (style.Leading() != 0) leading_ = style.Leading();

  switch (style.FontSlant()) {
    case kSlantRoman: flags_ &= ~kItalic; break;
    case kSlantItalic: flags_ |= kItalic; break;
    // Emphasis flips the inherited slant, so emphasis inside italic text comes out upright.
    case kSlantEmphasis: flags_ ^= kItalic; break;
    default: break;
  }
  if (style.FontWeight() == Format::kWeightMedium) flags_ &= ~kBold;
  if (style.FontWeight() == Format::kWeightBold) flags_ |= kBold;

  leftIndent_ = ApplySpacing(leftIndent_, style.SpaceLeft());
  firstIndent_ = ApplySpacing(firstIndent_, style.SpaceIndent());
  rightIndent_ = ApplySpacing(rightIndent_, style.SpaceRight());

  if (style.Justify() != 0) SetBits(flags_, kJustifyMask, static_cast<uint16_t>(style.Justify() - 16));

  if (style.FontOffset() != Format::kNoOffset) {
    // Needs the effective size set above, since the shift is in proportion to it: 5 steps over
    // kNoOffset at 1200 give 5 * 1200 / 1000 = 6. Shifts add up through nested formats.
    int32_t shift = (static_cast<int32_t>(style.FontOffset()) - Format::kNoOffset) * effectiveSize_ / 1000;
    // Saturated: raised text that wrapped would come out lowered.
    baselineOffset_ = static_cast<int8_t>(std::clamp<int32_t>(baselineOffset_ + shift, INT8_MIN, INT8_MAX));
  }

  switch (style.LinkSource()) {
    case kLinkSourceShow: flags_ &= ~kLinkSourceHidden; break;
    case kLinkSourceSuppress: flags_ |= kLinkSourceHidden; break;
    default: break;
  }
  switch (style.LinkTarget()) {
    case kLinkTargetShow: flags_ &= ~kLinkTargetHidden; break;
    case kLinkTargetSuppress: flags_ |= kLinkTargetHidden; break;
    default: break;
  }
  // LINE 16, 32, 48 become decorations 4, 8, 12.
  if (style.Line() != 0) SetBits(flags_, kLineMask, static_cast<uint16_t>(style.Line() >> 2));
  // Only ever switched on here, so a descendant's style cannot remove an inherited change bar.
  if (style.ChangeBar()) flags_ |= kChangeBar;
}

// Returns null while there is no current device and tries again on the next call. Once obtained,
// the font is kept, even if the device or the format's size changes later.
FontEntry* CharFormat::Font() {
  if (!font_) {
    if (OutputDevice* device = CurrentOutputDevice()) {
      font_ = device->CreateFont(face_ ? face_->Text() : "*", effectiveSize_, Italic() ? 1 : 0, Bold() ? 1 : 0);
    }
  }
  return font_;
}

ColorEntry* CharFormat::Color() {
  if (!colorObj_) {
    if (OutputDevice* device = CurrentOutputDevice()) {
      // Text with no colour from its style or ancestors is drawn black.
      colorObj_ = device->CreateColor(fontColor_ ? fontColor_->Text() : "black");
    }
  }
  return colorObj_;
}

ColorEntry* CharFormat::ShadowColor() {
  if (!shadowColorObj_) {
    if (OutputDevice* device = CurrentOutputDevice()) {
      shadowColorObj_ = device->CreateColor(shadowColor_ ? shadowColor_->Text() : "silver");
    }
  }
  return shadowColorObj_;
}

}  // namespace vm
