// The hit-mark bar: a strip 15 pixels wide at a document view's right edge standing for the
// whole text, with a tick at each mark and the stretch of the visible text inverted.
#pragma once

#include <cstdint>

#include "view/HitBarTicks.h"

namespace vm {

class OutputDevice;

inline constexpr int kHitBarWidth = 15;

// The y of a text position on a bar `height` high standing for [start, end): 64-bit products
// (positions of millions on a tall window pass 32 bits). Callers make sure end > start.
int HitBarY(int32_t position, int32_t start, int32_t end, int height);

// Paints the bar over the device's extent for marks in a text [start, end), with the visible
// text [firstVisible, lastVisible): a line on each row that holds a mark's tick. A text of no
// length draws the empty bar: no ticks, no stretch, nothing divided by 0.
void PaintHitMarkBar(OutputDevice& device, HitBarTicks& ticks, int32_t start, int32_t end,
                     int32_t firstVisible, int32_t lastVisible);

}  // namespace vm
