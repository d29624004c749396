// One line of generated text of a BEFORE or AFTER part.
#pragma once

#include <cstdint>
#include <utility>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/SList.h"

namespace vm {

class TextLine : public SListItem {
 public:
  // The line's text, or none for an empty line.
  explicit TextLine(CountedRef<Atom> text) : text_(std::move(text)) {}

  Atom* Text() const { return text_.Get(); }
  const CountedRef<Atom>& TextRef() const { return text_; }
  TextLine* Next() const { return static_cast<TextLine*>(SListItem::Next()); }

  // Whether the line's template holds a page-count escape; the generated-text flow objects
  // record it.
  uint8_t PageCountMark() const { return pageCountMark_; }
  void SetPageCountMark(uint8_t mark) { pageCountMark_ = mark; }

 private:
  CountedRef<Atom> text_;
  uint8_t pageCountMark_ = 0;
};

}  // namespace vm
