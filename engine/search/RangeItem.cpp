/*
 * Decides whether one range lies within another, by extents alone for plain text and by the
 * element tree where two elements share an extent.
 */
#include "search/RangeItem.h"

#include "sgml/model/ElemNode.h"

namespace vm {

bool RangeItem::IsInside(const RangeItem& other) const {
  return Start() >= other.Start() && End() <= other.End();
}

int32_t ElemRange::Start() const { return static_cast<int32_t>(element_->Start()); }
int32_t ElemRange::End() const { return static_cast<int32_t>(element_->End()); }

bool ElemRange::IsInside(const RangeItem& other) const {
  const ElemNode* outer = other.Element();
  if (!outer) return RangeItem::IsInside(other);
  if (outer == element_) return false;
  if (element_->Start() < outer->Start() || element_->End() > outer->End()) return false;
  // Equal extents: this element is inside unless it encloses `outer`.
  for (const ElemNode* node = outer; node; node = node->Parent()) {
    // A different extent ends the walk: at the first node this element is strictly smaller,
    // further up no ancestor sharing the extent was this element.
    if (node->Start() != element_->Start() || node->End() != element_->End()) return true;
    if (node->Parent() == element_) return false;
  }
  return true;
}

}  // namespace vm
