// The part of a document a print covers: the first selected range, or the visible part of a
// view, marked in a tag set as the fewest whole elements from its start element to its end
// element.
#pragma once

#include <stdexcept>

#include "EngineHandle.h"
#include "api/Vellumat.h"

namespace trevik {

// A print that cannot go on: 102 the range's start element is missing, 103 its end element,
// 104 an element could not join the tag set.
class CPrintException : public std::runtime_error {
 public:
  explicit CPrintException(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

class CPrintRange {
 public:
  CPrintRange(VmHWnd window, bool selectionOnly) : window_(window), selectionOnly_(selectionOnly) {}

  bool HasSelection() const;
  // Adds the range's elements to the tag set: 1 when it did, 0 for a selection print without a
  // selection. Throws CPrintException.
  int MarkNodes(VmHTagSet tagSet, VmHDoc doc);
  // The engine's selection enumeration: keeps the first range and stops.
  static VmWord OnPrintSelRange(VmWord range, VmWord printRange);

 private:
  // Adds whole elements from the cursor on until the end element: 1 when it reached it, 0 when
  // the cursor ran out of siblings or children.
  int MarkRange(VmHTagSet tagSet, const CEngineHandle& end, CEngineHandle* cursor);
  static void Add(const CEngineHandle& element, VmHTagSet tagSet);

  VmHWnd window_;
  bool selectionOnly_;
  VmWord start_ = 0;
  VmWord length_ = 0;
};

}  // namespace trevik
