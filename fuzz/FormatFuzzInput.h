// What the formatting targets share: the input parsed as a whole document, as the doc target
// parses it, and one style sheet made in memory that gives every kind of box.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CountedRef.h"

namespace vm {
class SgmlDoc;
class StyleSheet;
}  // namespace vm

namespace vm::fuzz {

// The document the input's bytes make under the current fuzz context (which must outlive it);
// none when the parse made no root.
CountedRef<SgmlDoc> ParseFormatInput();

// Styles for the element names of the boxes fixtures: breaks with space and rules, BEFORE and
// AFTER texts with escapes (GEN: every escape, attribute values that may forge one), Linear and hierarchical numbers, an icon, a widget, hidden and
// queried elements, an entity style, tags shown, and the line styles of IND, C, R, SUP and SUB
// (indents, alignment, leading, offsets, decorations, change bars), and the MATH roles of FRAC,
// ROOT, IDX, SUPM, SUBM, OVER and UNDER. Made once for the process.
StyleSheet& FormatFuzzSheet();

// Display options for the sheet: tags and instructions shown.
inline constexpr int kFormatFuzzOptions = 3;

}  // namespace vm::fuzz
