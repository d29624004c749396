// Text marks: notes on a document's text for what the plain characters cannot hold, and the
// document's list of them in position order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CountedRef.h"
#include "core/SList.h"
#include "core/SmallBlockPool.h"

namespace vm {

class Entity;
class FontDesc;
class Notation;

// A packed word: kind in the top 8 bits, text position in the low 24. Kinds: 1 preserved line
// end, 2 preserved tab (the text holds a blank for both), 3 notation run, 4 data-entity
// reference (one placeholder byte), 5 SDATA replacement text, 6 processing instruction in
// content, 7 to 9 processing instructions of the prolog (before, inside and after the document
// type declaration), whose texts follow the instance text.
//
// Positions never wrap: a position above kMaxPosition takes the engine's fatal-error road, so a
// corrupt mark can never be made. Documents keep their texts within that limit.
class TextMark : public SListItem {
 public:
  static constexpr int64_t kMaxPosition = 0xFFFFFF;
  enum Kind : uint8_t {
    kLineEnd = 1,
    kTab = 2,
    kNotationRun = 3,
    kEntityRef = 4,
    kSdata = 5,
    kContentPi = 6,
    kPrologPiBefore = 7,
    kPrologPiInside = 8,
    kPrologPiAfter = 9,
  };

  TextMark(int kind, int64_t position);

  // Marks come from the small-block pool: a large document makes tens of thousands of them.
  static void* operator new(size_t size) { return SmallBlockPool::Allocate(size); }
  static void operator delete(void* mark, size_t size) { SmallBlockPool::Release(mark, size); }

  int Kind() const { return static_cast<int>(word_ >> 24); }
  uint32_t Position() const { return word_ & 0xFFFFFFu; }
  uint32_t Word() const { return word_; }
  virtual uint32_t End() const { return Position() + 1; }
  // Moves the mark (and its end, for marks that have one) by delta.
  virtual void ShiftBy(int64_t delta) { SetPosition(Position() + delta); }
  // Gives a mark over a range a new range; the others take the position only.
  virtual void SetRange(int64_t position, int64_t end);
  TextMark* NextMark() const { return static_cast<TextMark*>(Next()); }

 protected:
  void SetPosition(int64_t position);

 private:
  uint32_t word_;
};

// A mark over [position, end): kinds 6 to 9.
class RangeMark : public TextMark {
 public:
  RangeMark(int kind, int64_t position, int64_t end);
  uint32_t End() const override { return end_; }
  void ShiftBy(int64_t delta) override;
  void SetRange(int64_t position, int64_t end) override;

 private:
  uint32_t end_;
};

// Base of the marks that carry a notation (kinds 3 and 4); holds one use of it.
class NotationMark : public TextMark {
 public:
  NotationMark(int kind, int64_t position, Notation* notation);
  ~NotationMark() override;

  Notation* GetNotation() const { return notation_.Get(); }
  virtual Entity* GetEntity() const { return nullptr; }
  virtual const char* GetDataAttr(const char*) const { return nullptr; }

 private:
  CountedRef<Notation> notation_;
};

// A data-entity reference (kind 4). The parser's mark borrows the entity (the document's entity
// table keeps it); a merge's copy holds a use of its own.
class EntityRefMark : public NotationMark {
 public:
  EntityRefMark(int64_t position, Notation* notation, Entity* entity, bool holdsUse = false);
  ~EntityRefMark() override;

  Entity* GetEntity() const override { return entity_; }
  const char* GetDataAttr(const char* name) const override;
  bool HoldsUse() const { return holdsUse_; }

 private:
  Entity* entity_;
  bool holdsUse_;
};

// A run of text with a notation (kind 3), as compiled documents store it.
class NotationRunMark : public NotationMark {
 public:
  NotationRunMark(int64_t position, Notation* notation, int64_t end);
  uint32_t End() const override { return end_; }
  void ShiftBy(int64_t delta) override;
  void SetRange(int64_t position, int64_t end) override;

 private:
  uint32_t end_;
};

// An SDATA replacement text shown in its own format (kind 5); the format belongs to the
// document.
class SdataMarkRecord : public TextMark {
 public:
  SdataMarkRecord(int64_t position, int64_t end, FontDesc* format);
  uint32_t End() const override { return end_; }
  void ShiftBy(int64_t delta) override;
  void SetRange(int64_t position, int64_t end) override;
  FontDesc* GetFormat() const { return format_; }

 private:
  uint32_t end_;
  FontDesc* format_;
};

// The document's marks in position order, with the last one at hand for appending.
class TextMarkList : public SList {
 public:
  TextMark* First() const { return static_cast<TextMark*>(SList::First()); }
  TextMark* Last() const { return last_; }
  void Append(TextMark* mark);
  // Links the mark after `at` (at the front when none).
  void InsertAfter(TextMark* at, TextMark* mark);
  // Unlinks the mark following `previous` (the first when none) and answers it.
  TextMark* RemoveAfter(TextMark* previous);
  void DeleteAll();

  // Lookups by position, for copying and showing text a range at a time. The first mark in list
  // order that ends after the position (a range that starts before it may still cover it), and
  // the first that starts at or after it; none past the last. Both search an index that the
  // first lookup after a change builds, so a lookup costs O(log marks) rather than a walk from
  // the first mark.
  TextMark* FirstEndingAfter(int64_t position) const;
  TextMark* FirstAtOrAfter(int64_t position) const;

 private:
  void Changed() {
    if (!byPosition_.empty()) {
      byPosition_.clear();
      endsSoFar_.clear();
    }
  }
  void BuildIndex() const;

  TextMark* last_ = nullptr;
  // The marks in list order, and for each the largest end of it and every mark before it: that
  // prefix maximum only grows, so the first mark ending after a position is a binary search.
  mutable std::vector<TextMark*> byPosition_;
  mutable std::vector<uint32_t> endsSoFar_;
};

// The engine's fatal error for a position past a mark's 24 bits.
void TextPositionOutOfRange();
// The position unchanged when it fits the 24 bits of a mark; else the engine's fatal error.
// Inline: every node and mark a load makes checks two.
inline uint32_t CheckTextPosition(int64_t position) {
  if (position < 0 || position > TextMark::kMaxPosition) [[unlikely]]
    TextPositionOutOfRange();
  return static_cast<uint32_t>(position);
}

// The data-attribute value of an external entity: through its notation's definitions; none
// without a notation.
const char* EntityDataAttr(const Entity* entity, const char* name);

}  // namespace vm
