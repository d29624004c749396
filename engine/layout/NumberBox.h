// Automatic numbers of list styles: one counter ("3. ") or the counters of nested levels
// ("1.2.3. "). A number is atomic in copied text.
#pragma once

#include <string>

#include "layout/LayoutBox.h"

namespace vm {

class NumberBox : public LayoutBox {
 public:
  // counter: numbering type in the top 3 bits, value in the low 13.
  NumberBox(int32_t position, uint16_t counter, CharFormat* format)
      : LayoutBox(position, format), counter_(counter) {}

  int Ascent() override;
  int Descent() override;
  // One item holding the number's text.
  void EmitItems(NodeList& items) override;
  // The whole text, except nothing for a range that ends where the number stands.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  uint16_t Counter() const { return counter_; }
  virtual std::string Text() const;

 private:
  uint16_t counter_;
};

class MultiNumberBox : public NumberBox {
 public:
  // The counters are copied into the arena, which outlives the box.
  MultiNumberBox(Arena& arena, int32_t position, const uint16_t* counters, int count,
                 CharFormat* format);

  std::string Text() const override;
  int Count() const { return count_; }
  uint16_t CounterAt(int level) const { return counters_[level]; }

 private:
  uint16_t* counters_;
  // Not a byte: numbering levels grow with the document's depth.
  int32_t count_;
};

}  // namespace vm
