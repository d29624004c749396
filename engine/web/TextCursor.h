// Reads a document's text for counting words: the text of marks (line ends, tabs, data-entity
// references, processing instructions) is passed over, and every start and end of an element
// reads as one blank, so that element boundaries separate words as blanks do.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;
class SgmlDoc;
class TextMark;

class TextCursor {
 public:
  static constexpr int kEnd = -1;

  // `near`, when given, is an element at or around the position: the search for the element
  // holding each place starts there rather than at the root.
  TextCursor(const SgmlDoc& document, int64_t position, const ElemNode* near = nullptr);

  // The next character (a preserved blank reads as a blank), a blank at a boundary without
  // consuming a character, or kEnd at the end of the document's text.
  int NextChar();
  // The position of the next character to read.
  int64_t Position() const { return position_; }
  bool AtBoundary() const { return atBoundary_; }

 private:
  // Jumps over the marks that start at the position, but notation runs and SDATA texts.
  void SkipMarks();
  // The nearest start or end of a child of the innermost element holding the position (from the
  // position on, or after it), else that element's end; past the text when none holds it.
  int64_t BoundaryFrom(int64_t position, bool after) const;
  // The innermost element holding the position (as SgmlDoc::ElemAt), searched from the last one
  // found: up to the nearest element holding it, then down.
  const ElemNode* ElementAt(int64_t position) const;

  // The next characters' bytes, copied out of the paged store a run at a time: a store lookup
  // per character cost more than the word counting around it. A copy, because the store may
  // page its text out under any later read.
  static constexpr int kChunk = 256;

  const SgmlDoc& document_;
  mutable const ElemNode* last_;
  // The child BoundaryFrom found last, and its parent.
  mutable const ElemNode* scanParent_ = nullptr;
  mutable const ElemNode* scanChild_ = nullptr;
  int64_t position_;
  int64_t textEnd_;
  TextMark* mark_;
  int64_t boundary_;
  int64_t chunkStart_ = 0;
  int64_t chunkEnd_ = 0;
  uint8_t chunk_[kChunk];
  bool atBoundary_ = false;
};

}  // namespace vm
