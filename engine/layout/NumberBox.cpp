// List numbers as text.
#include "layout/NumberBox.h"

#include <algorithm>
#include <cstring>

#include "layout/FontCache.h"
#include "layout/StringItem.h"
#include "style/CounterFormat.h"

namespace vm {

// Builds list-number text from packed counter words each time it is asked for, without keeping the
// string. Measuring, copying and emitting all go through the virtual Text(), so a box with several
// levels replaces only that method.
int NumberBox::Ascent() {
  FontEntry* font = Font();
  return font ? font->Ascent() : 0;
}

int NumberBox::Descent() {
  FontEntry* font = Font();
  return font ? font->Descent() : 0;
}

void NumberBox::EmitItems(NodeList& items) { items.Append(new StringItem(this, Text())); }

std::string NumberBox::Text() const { return FormatCounter(counter_) + ". "; }

int32_t NumberBox::TextLengthIn(int32_t, int32_t to) {
  return to == Position() ? 0 : static_cast<int32_t>(Text().size());
}

// Writes exactly the bytes TextLengthIn counts for the same range, with no terminating zero.
void NumberBox::CopyText(int32_t, int32_t to, char* out) {
  if (to == Position()) return;
  std::string text = Text();
  std::memcpy(out, text.data(), text.size());
}

MultiNumberBox::MultiNumberBox(Arena& arena, int32_t position, const uint16_t* counters,
                               int count, CharFormat* format)
    : NumberBox(position, 0, format) {
  count_ = std::max(count, 0);
  // The extra slot keeps the request above zero bytes when count is 0, or was negative and
  // clamped.
  counters_ = static_cast<uint16_t*>(arena.AllocAligned(sizeof(uint16_t) * (count_ + 1u)));
  std::copy(counters, counters + count_, counters_);
}

std::string MultiNumberBox::Text() const {
  std::string text;
  for (int level = 0; level < count_; ++level) text += FormatCounter(counters_[level]) + ".";
  return text + " ";
}

}  // namespace vm
