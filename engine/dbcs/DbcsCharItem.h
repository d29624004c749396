// One double-byte character of a double-byte text run: a two-byte word that the line builder may
// break after unless the character, or the one that follows it, forbids it. It paints, tracks
// the mouse and activates links as a word does; it is selected whole or not at all.
#pragma once

#include <cstdint>

#include "layout/WordItem.h"

namespace vm {

class DbcsCharItem : public WordItem {
 public:
  DbcsCharItem(TextRunBox* box, int32_t start, uint8_t lead, uint8_t trail, int32_t width);

  // Left of the character's last unit: its position; else the one after it.
  int PositionAt(int x, int y) override;
  // False after an opening mark, or when the next character must not begin a line.
  int CanBreakAfter() override;
  // The next character must not begin a line.
  void SetBreakAfter() override { noBreakAfter_ = true; }
  // Inverts the whole character when the range starts at or before it and ends after its start.
  void PaintSelection(PaintSpan* span) override;

  uint8_t Lead() const { return lead_; }
  uint8_t Trail() const { return trail_; }

 private:
  uint8_t lead_;
  uint8_t trail_;
  bool noBreakAfter_ = false;
};

}  // namespace vm
