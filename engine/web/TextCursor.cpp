// The text cursor of word counting.
#include "web/TextCursor.h"

#include <algorithm>
#include <cstring>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"

namespace vm {

// Delivers a document's text one character at a time, merging three sources: marks to jump over,
// element boundaries to report as blanks, and bytes copied from the paged store. The next boundary
// is kept and worked out again once the position reaches it. Members must stay declared in their
// present order, because mark_ and boundary_ are initialized from position_, last_ and textEnd_.
TextCursor::TextCursor(const SgmlDoc& document, int64_t position, const ElemNode* near)
    : document_(document),
      last_(near),
      position_(position < 0 ? 0 : position),
      textEnd_(document.Text() ? document.TextLength() : 0),
      mark_(document.Marks().FirstAtOrAfter(position_)),
      boundary_(BoundaryFrom(position_, false)) {}

const ElemNode* TextCursor::ElementAt(int64_t position) const {
  const ElemNode* at = last_;
  while (at && !at->Holds(position)) at = at->Parent();
  if (!at) {
    at = document_.ElemAt(position);
  } else {
    // Element ranges nest: the innermost holder lies below any element holding the position.
    for (const ElemNode* child = at->FirstChild(); child;) {
      if (child->Holds(position)) {
        at = child;
        child = at->FirstChild();
      } else {
        child = child->NextSibling();
      }
    }
  }
  last_ = at;
  return at;
}

int64_t TextCursor::BoundaryFrom(int64_t position, bool after) const {
  const ElemNode* element = ElementAt(position);
  // Lies past the text, so NextChar reaches the end before this boundary.
  if (!element) return textEnd_ + 1;
  // Reading forward, the children before the one found last end before the position: a long
  // child list is walked once, not once per boundary.
  const ElemNode* child = element->FirstChild();
  if (after && element == scanParent_ && scanChild_ && scanChild_->Start() <= position) child = scanChild_;
  for (; child; child = child->NextSibling()) {
    // For a child from 10 to 20, position 20 yields 20 when the position itself counts, but moves
    // on to the next child when it must lie after.
    if (after ? child->End() > position : child->End() >= position) {
      scanParent_ = element;
      scanChild_ = child;
      const int64_t start = child->Start();
      return (after ? start > position : start >= position) ? start : child->End();
    }
  }
  return element->End();
}

void TextCursor::SkipMarks() {
  // Loops because a jump can land on the start of another mark. Notation runs and SDATA marks are
  // passed without moving the position, so their text is read.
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
    // The flag holds until a character is read, so boundaries with no text between them give one
    // blank.
    if (!atBoundary_) {
      atBoundary_ = true;
      return ' ';
    }
  }
  atBoundary_ = false;
  if (position_ < chunkStart_ || position_ >= chunkEnd_) {
    const uint8_t* end = nullptr;
    const uint8_t* at = document_.Text()->TextAt(static_cast<int32_t>(position_), &end);
    // A run stops at the end of the stored piece, of the text or of the buffer: with 1000 bytes in
    // the piece but 40 left in the text, 40 are copied.
    const int64_t run = std::min<int64_t>({end - at, textEnd_ - position_, kChunk});
    if (!at || run <= 0) return kEnd;
    std::memcpy(chunk_, at, static_cast<size_t>(run));
    chunkStart_ = position_;
    chunkEnd_ = position_ + run;
  }
  const uint8_t byte = chunk_[position_ - chunkStart_];
  ++position_;
  return CharToDisplay(byte);
}

}  // namespace vm
