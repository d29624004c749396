// A whole style's properties: a Format plus page colour, table, numbering and mathematics
// roles, the automatic-numbering counter, and the BEFORE and AFTER parts.
#pragma once

#include <cstdint>
#include <memory>

#include "style/Format.h"
#include "style/GeneratedFormat.h"

namespace vm {

class StyleFormat : public Format {
 public:
  // Numbering byte: AUTO-NUMB in the low nibble, ANUMB-TYPE (0 ARABIC .. 7 MISC3) in the high.
  static constexpr uint8_t kAutoNumberMask = 0x0F;

  StyleFormat() = default;
  ~StyleFormat() override;

  void SetPageColor(const char* text);
  void SetPageColor(CountedRef<Atom> name) { pageColor_ = std::move(name); }
  void SetTableKind(uint8_t kind) { tableKind_ = kind; }
  void SetNumbering(uint8_t numbering) { numbering_ = numbering; }
  void SetMathKind(uint8_t kind) { mathKind_ = kind; }
  void SetCounter(uint16_t value) { counter_ = value; }

  Atom* PageColor() const { return pageColor_.Get(); }
  uint8_t TableKind() const { return tableKind_; }
  uint8_t Numbering() const { return numbering_; }
  uint8_t AutoNumber() const { return numbering_ & kAutoNumberMask; }
  uint8_t NumberType() const { return numbering_ >> 4; }
  uint8_t MathKind() const { return mathKind_; }
  uint16_t Counter() const { return counter_; }

  GeneratedFormat* Before() const { return before_.get(); }
  GeneratedFormat* After() const { return after_.get(); }
  // The part, made (both breaks set) when missing.
  GeneratedFormat* EnsureBefore();
  GeneratedFormat* EnsureAfter();
  void DeleteBefore() { before_.reset(); }
  void DeleteAfter() { after_.reset(); }
  // Deletes the part when it says nothing (GeneratedFormat::IsEmpty).
  void DropEmptyBefore();
  void DropEmptyAfter();

  // Style-level fields that are set, the parts (made when missing), then the Format; never the
  // counter.
  void MergeFrom(const StyleFormat& other);

 private:
  CountedRef<Atom> pageColor_;
  uint8_t tableKind_ = 0;
  uint8_t numbering_ = 0;
  uint8_t mathKind_ = 0;
  uint16_t counter_ = 0;
  std::unique_ptr<GeneratedFormat> before_;
  std::unique_ptr<GeneratedFormat> after_;
};

}  // namespace vm
