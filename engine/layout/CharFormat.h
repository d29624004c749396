// The resolved character and paragraph format in force for a piece of a document: face, sizes,
// slant and weight, colours, shadow, leading, baseline offset, indents, alignment, decoration,
// change bar and link-marker suppression. Derived from a parent format and a style; shared by
// every box made in that context (FormatCache), so it is counted.
#pragma once

#include <cstdint>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/SList.h"

namespace vm {

class ColorEntry;
class FontEntry;
class Format;

class CharFormat : public SListItem {
 public:
  // Flag bits.
  static constexpr uint16_t kItalic = 0x0001;
  static constexpr uint16_t kBold = 0x0002;
  static constexpr uint16_t kLineMask = 0x000C;  // 4 over, 8 through, 12 below
  static constexpr uint16_t kJustifyMask = 0x0030;  // 0 left, 16 centre, 32 right
  static constexpr uint16_t kLinkSourceHidden = 0x0040;
  static constexpr uint16_t kLinkTargetHidden = 0x0080;
  static constexpr uint16_t kChangeBar = 0x0100;
  static constexpr uint16_t kDefaultSize = 1000;

  // A copy of the parent's fields (the defaults without one), then the style applied over them
  // when given. One use, the caller's; no device objects yet.
  CharFormat(const Format* style, const CharFormat* parent);
  ~CharFormat() override;

  CharFormat* AddRef() {
    ++useCount_;
    return this;
  }
  void Release() {
    if (--useCount_ == 0) delete this;
  }
  uint32_t UseCount() const { return useCount_; }

  // Only what the style sets changes the format. The style's FONT-SCALE is expected on the zoom
  // stack already.
  void ApplyStyle(const Format& style);

  // Device objects, made by the current output device at the first query and kept; none without
  // a current device.
  FontEntry* Font();
  ColorEntry* Color();
  ColorEntry* ShadowColor();

  Atom* Face() const { return face_.Get(); }
  Atom* FontColorName() const { return fontColor_.Get(); }
  Atom* ShadowColorName() const { return shadowColor_.Get(); }
  uint16_t Flags() const { return flags_; }
  bool Italic() const { return flags_ & kItalic; }
  bool Bold() const { return flags_ & kBold; }
  uint16_t LineKind() const { return flags_ & kLineMask; }
  uint16_t Justify() const { return flags_ & kJustifyMask; }
  bool LinkSourceHidden() const { return flags_ & kLinkSourceHidden; }
  bool LinkTargetHidden() const { return flags_ & kLinkTargetHidden; }
  bool ChangeBar() const { return flags_ & kChangeBar; }
  uint16_t Size() const { return size_; }
  uint16_t EffectiveSize() const { return effectiveSize_; }
  uint8_t Shadow() const { return shadow_; }
  uint8_t Leading() const { return leading_; }
  // Device units; positive raises the text.
  int8_t BaselineOffset() const { return baselineOffset_; }
  int16_t LeftIndent() const { return leftIndent_; }
  int16_t FirstIndent() const { return firstIndent_; }
  int16_t RightIndent() const { return rightIndent_; }

  // Formats alive in the process, for tests that check nothing leaks or dies early.
  static int64_t LiveCount();

 private:
  uint32_t useCount_ = 1;
  CountedRef<Atom> face_;
  CountedRef<Atom> fontColor_;
  CountedRef<Atom> shadowColor_;
  uint16_t flags_ = 0;
  uint16_t size_ = kDefaultSize;
  uint16_t effectiveSize_ = kDefaultSize;
  uint8_t shadow_ = 0;
  uint8_t leading_ = 0;
  int8_t baselineOffset_ = 0;
  int16_t leftIndent_ = 0;
  int16_t firstIndent_ = 0;
  int16_t rightIndent_ = 0;
  FontEntry* font_ = nullptr;  // one use held
  ColorEntry* colorObj_ = nullptr;
  ColorEntry* shadowColorObj_ = nullptr;
};

}  // namespace vm
