// Text marks and the document's mark list.
#include "sgml/model/TextMark.h"

#include <algorithm>

#include "core/EngineFatal.h"
#include "core/EngineMessages.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"

namespace vm {

// Marks pack their kind and start into one word, and marks over a range keep an end beside it.
// Every position that a constructor, shift or range change stores passes the 24-bit check first.
// The list keeps its last mark for appending and drops its position index on each change. The next
// lookup rebuilds that index in one walk, then searches it by halves.
static_assert(sizeof(RangeMark) <= SmallBlockPool::kMaxBlock &&
              sizeof(EntityRefMark) <= SmallBlockPool::kMaxBlock &&
              sizeof(NotationRunMark) <= SmallBlockPool::kMaxBlock &&
              sizeof(SdataMarkRecord) <= SmallBlockPool::kMaxBlock);

void TextPositionOutOfRange() { EngineFatal(kMsgInternalError, kIePlaceTextPosition); }

namespace {
uint32_t CheckedPosition(int64_t position) { return CheckTextPosition(position); }
}  // namespace

// Kind 4 at position 16 packs to 0x04000010; the check keeps a position from spilling into the
// kind bits.
TextMark::TextMark(int kind, int64_t position)
    : word_((static_cast<uint32_t>(kind) << 24) | CheckedPosition(position)) {}

void TextMark::SetPosition(int64_t position) {
  word_ = (word_ & 0xFF000000u) | CheckedPosition(position);
}

void TextMark::SetRange(int64_t position, int64_t) { SetPosition(position); }

RangeMark::RangeMark(int kind, int64_t position, int64_t end)
    : TextMark(kind, position), end_(CheckedPosition(end)) {}

// The sums are signed 64-bit, so shifting a start of 5 by -6 gives -1 and meets the fatal error
// instead of wrapping.
void RangeMark::ShiftBy(int64_t delta) { SetRange(Position() + delta, end_ + delta); }

void RangeMark::SetRange(int64_t position, int64_t end) {
  SetPosition(position);
  end_ = CheckedPosition(end);
}

NotationMark::NotationMark(int kind, int64_t position, Notation* notation)
    : TextMark(kind, position), notation_(CountedRef<Notation>::Share(notation)) {}

NotationMark::~NotationMark() = default;

EntityRefMark::EntityRefMark(int64_t position, Notation* notation, Entity* entity, bool holdsUse)
    : NotationMark(kEntityRef, position, notation), entity_(entity), holdsUse_(holdsUse) {
  if (holdsUse_ && entity_) entity_->Retain();
}

// Neither the flag nor the entity changes after construction, so this gives back exactly the use
// the constructor took.
EntityRefMark::~EntityRefMark() {
  if (holdsUse_ && entity_) entity_->Dispose();
}

// The lookup goes through the entity's own notation, not the one this mark holds.
const char* EntityRefMark::GetDataAttr(const char* name) const {
  return EntityDataAttr(entity_, name);
}

NotationRunMark::NotationRunMark(int64_t position, Notation* notation, int64_t end)
    : NotationMark(kNotationRun, position, notation), end_(CheckedPosition(end)) {}

void NotationRunMark::ShiftBy(int64_t delta) { SetRange(Position() + delta, end_ + delta); }

void NotationRunMark::SetRange(int64_t position, int64_t end) {
  SetPosition(position);
  end_ = CheckedPosition(end);
}

SdataMarkRecord::SdataMarkRecord(int64_t position, int64_t end, FontDesc* format)
    : TextMark(kSdata, position), end_(CheckedPosition(end)), format_(format) {}

void SdataMarkRecord::ShiftBy(int64_t delta) { SetRange(Position() + delta, end_ + delta); }

void SdataMarkRecord::SetRange(int64_t position, int64_t end) {
  SetPosition(position);
  end_ = CheckedPosition(end);
}

void TextMarkList::Append(TextMark* mark) {
  SList::InsertAfter(last_, mark);
  last_ = mark;
  Changed();
}

void TextMarkList::InsertAfter(TextMark* at, TextMark* mark) {
  SList::InsertAfter(at, mark);
  // In an empty list both pointers are null, so a first mark put at the front also becomes the
  // last.
  if (at == last_) last_ = mark;
  Changed();
}

TextMark* TextMarkList::RemoveAfter(TextMark* previous) {
  auto* mark = static_cast<TextMark*>(SList::RemoveAfter(previous));
  // Taking out the only mark leaves null here, as an empty list needs.
  if (mark == last_) last_ = previous;
  Changed();
  return mark;
}

void TextMarkList::DeleteAll() {
  SList::DeleteAll();
  last_ = nullptr;
  Changed();
}

void TextMarkList::BuildIndex() const {
  uint32_t furthest = 0;
  for (TextMark* mark = First(); mark; mark = mark->NextMark()) {
    // Ends of 10, 4 and 12 are stored as 10, 10 and 12, which keeps the array sorted even when a
    // long mark covers later ones.
    furthest = std::max(furthest, mark->End());
    byPosition_.push_back(mark);
    endsSoFar_.push_back(furthest);
  }
}

TextMark* TextMarkList::FirstEndingAfter(int64_t position) const {
  if (byPosition_.empty()) BuildIndex();
  // The stored maximum first passes the position at a mark whose own end passes it. With 10, 10,
  // 12, position 5 finds the first mark and position 10 the third, since an end equal to the
  // position does not count.
  auto found = std::upper_bound(endsSoFar_.begin(), endsSoFar_.end(), position,
                                [](int64_t p, uint32_t end) { return p < int64_t{end}; });
  if (found == endsSoFar_.end()) return nullptr;
  return byPosition_[static_cast<size_t>(found - endsSoFar_.begin())];
}

TextMark* TextMarkList::FirstAtOrAfter(int64_t position) const {
  if (byPosition_.empty()) BuildIndex();
  // This relies on the list being in order of start; a mark starting exactly at the position is
  // found.
  auto found = std::lower_bound(byPosition_.begin(), byPosition_.end(), position,
                                [](const TextMark* mark, int64_t p) { return mark->Position() < p; });
  return found == byPosition_.end() ? nullptr : *found;
}

const char* EntityDataAttr(const Entity* entity, const char* name) {
  Notation* notation = entity ? entity->GetNotation() : nullptr;
  if (!notation) return nullptr;
  return SgmlFindAttrValue(name, entity->GetDataAttrs(), &notation->Attrs());
}

}  // namespace vm
