// The text cursor of word counting.
#include "web/TextCursor.h"

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"

namespace vm {

TextCursor::TextCursor(const SgmlDoc& document, int64_t position)
    : document_(document),
      position_(position < 0 ? 0 : position),
      textEnd_(document.Text() ? document.TextLength() : 0),
      mark_(document.Marks().FirstAtOrAfter(position_)),
      boundary_(BoundaryFrom(position_, false)) {}

int64_t TextCursor::BoundaryFrom(int64_t position, bool after) const {
  const ElemNode* element = document_.ElemAt(position);
  if (!element) return textEnd_ + 1;
  for (const ElemNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    if (after ? child->End() > position : child->End() >= position) {
      const int64_t start = child->Start();
      return (after ? start > position : start >= position) ? start : child->End();
    }
  }
  return element->End();
}

void TextCursor::SkipMarks() {
  for (;;) {
    while (mark_ && mark_->Position() < position_) mark_ = mark_->NextMark();
    if (!mark_ || mark_->Position() != position_) return;
    const int kind = mark_->Kind();
    if (kind != TextMark::kNotationRun && kind != TextMark::kSdata && mark_->End() > position_) {
      position_ = mark_->End();
    } else {
      mark_ = mark_->NextMark();
    }
  }
}

int TextCursor::NextChar() {
  SkipMarks();
  if (position_ >= textEnd_) return kEnd;
  if (position_ >= boundary_) {
    boundary_ = BoundaryFrom(position_, true);
    if (!atBoundary_) {
      atBoundary_ = true;
      return ' ';
    }
  }
  atBoundary_ = false;
  const uint8_t* end = nullptr;
  const uint8_t* at = document_.Text()->TextAt(static_cast<int32_t>(position_), &end);
  ++position_;
  return CharToDisplay(*at);
}

}  // namespace vm
