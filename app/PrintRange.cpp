/*
 * Marks the elements between two end points in a tag set, whole wherever the far end does not lie
 * inside them. MarkNodes finds both ends, then climbs from the start while MarkRange walks the
 * siblings that follow and goes down only into elements holding the end. A selection reaches
 * MarkNodes through start_ and length_, which the engine's callback fills. An exception leaves the
 * elements added before it in the tag set.
 */
#include "PrintRange.h"

#include <strings.h>

#include <string>

#include "EngineStubs.h"

namespace trevik {
namespace {

// Parts of a list that print only with the element around them.
bool PrintsWithItsParent(const std::string& name) {
  for (const char* part : {"EXCHANGEPART", "REPPART", "TOOLNUMB", "#PNODE"})
    if (strcasecmp(name.c_str(), part) == 0) return true;
  return false;
}

// VmCompareTags: 1 and 2 say the first element holds the second.
bool Contains(const CEngineHandle& outer, const CEngineHandle& inner) {
  const int relation = outer.Compare(inner);
  return relation == 1 || relation == 2;
}

std::string Reason(int code) {
  switch (code) {
    case 102: return "the start of the range to print was not found";
    case 103: return "the end of the range to print was not found";
    default: return "an element could not be marked for printing";
  }
}

}  // namespace

CPrintException::CPrintException(int code) : std::runtime_error(Reason(code)), code_(code) {}

bool CPrintRange::HasSelection() const { return window_ && CallVmGetSelTextSize(window_) > 0; }

VmWord CPrintRange::OnPrintSelRange(VmWord range, VmWord printRange) {
  if (!range || !printRange) return 0;
  const auto* record = reinterpret_cast<const VmRangeRecord*>(range);
  auto* self = reinterpret_cast<CPrintRange*>(printRange);
  self->start_ = record->start;
  self->length_ = record->length;
  return 1;
}

void CPrintRange::Add(const CEngineHandle& element, VmHTagSet tagSet) {
  if (!element.AddToTagSet(tagSet)) throw CPrintException(104);
}

int CPrintRange::MarkNodes(VmHTagSet tagSet, VmHDoc doc) {
  CEngineHandle start;
  CEngineHandle end;
  if (selectionOnly_) {
    if (!HasSelection()) return 0;
    length_ = 0;
    CallVmEnumSelRanges(window_, &CPrintRange::OnPrintSelRange, reinterpret_cast<VmWord>(this));
    start.SetAtDocPos(doc, start_);
    // The last position is inclusive: start 100 with length 20 gives 119, and an empty range ends
    // where it starts.
    end.SetAtDocPos(doc, start_ + (length_ > 0 ? length_ - 1 : 0));
  } else {
    start.SetFirstVisible(window_);
    end.SetLastVisible(window_);
  }
  if (!start.IsValid()) throw CPrintException(102);
  if (!end.IsValid()) throw CPrintException(103);
  // Done before the comparisons below, so that an end inside the parent is already covered by it.
  if (PrintsWithItsParent(start.GetName())) start.GoParent();
  if (end.IsSame(start) || Contains(end, start)) {
    Add(end, tagSet);
    return 1;
  }
  Add(start, tagSet);
  if (Contains(start, end)) return 1;
  // With A(A1, A2) and B(B1, B2), a range from A1 to B1 adds A1 and A2, climbs to A, steps to B,
  // goes down and stops at B1.
  for (;;) {
    if (start.GoNextSibling()) {
      // On 0 the cursor stays where it ran out, so the next turn tries its parent.
      if (MarkRange(tagSet, end, &start) == 1) break;
    } else if (!start.GoParent()) {
      break;
    }
  }
  Add(end, tagSet);
  return 1;
}

int CPrintRange::MarkRange(VmHTagSet tagSet, const CEngineHandle& end, CEngineHandle* cursor) {
  for (;;) {
    if (!cursor->IsValid()) return 0;
    // The end is not added here; MarkNodes does that after its loop.
    if (cursor->IsSame(end)) return 1;
    if (Contains(*cursor, end)) {
      if (!cursor->GoFirstChild()) return 0;
      continue;
    }
    // The text between elements belongs to its parent and cannot join a tag set of its own: the
    // run goes on past it.
    if (strcasecmp(cursor->GetName().c_str(), "#PNODE") != 0) Add(*cursor, tagSet);
    if (!cursor->GoNextSibling()) return 0;
  }
}

}  // namespace trevik
