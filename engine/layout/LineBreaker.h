// The one loop that breaks a list of display items into lines. A composite item and a view's
// block differ in a few rules, each a field of LineBreakRules.
#pragma once

#include <functional>

#include "core/NodeList.h"

namespace vm {

class DisplayItem;
class LayoutBox;
class LineBox;
class SgmlDoc;

struct LineBreakRules {
  // The whole width; each line's available width is this less its indents.
  int width = 0;
  // Indents play no part in breaking (and the caller paints without them).
  bool ignoreIndents = false;
  // A block start always begins a line, takes its own available width and brings its leading;
  // otherwise the first item's width and leading hold for every line.
  bool blockStartsNewLine = false;
  // Every item wider than the available width is fitted before it is placed; otherwise only a
  // line's first item is (by the line).
  bool fitEveryItem = false;
  // The leading in force goes on the last line too.
  bool leadingOnLastLine = false;
  // Space before: on every line whose first item starts a block, or only on the first line.
  bool spaceBeforeOnBlockStarts = false;
  bool noSpaceBefore = false;
  // The line to start with an item and its available width; a plain LineBox when empty.
  std::function<LineBox*(DisplayItem*, int)> newLine;
  // Paper: a run of items that no break may separate and that is wider than a whole line is cut
  // where the line ends, between items and inside words at character boundaries, with no hyphen
  // (what nothing may clip must wrap). Every line a run goes on to is a continuation line:
  // `continuationIndent` further in, made by `newContinuationLine` (a plain LineBox when empty).
  bool wrapWideRuns = false;
  int continuationIndent = 0;
  std::function<LineBox*(DisplayItem*, int)> newContinuationLine;
};

// Paper's wrapping: runs wider than a line are cut, and each line they go on to stands `indent`
// (device units) further in, marked there with a hooked arrow.
LineBreakRules WrapRules(int indent);
// The indent of those lines on a page, in points.
constexpr int kContinuationIndentPoints = 18;

// Moves the items into new lines appended to `lines`; `items` is left empty.
void BreakIntoLines(NodeList& items, NodeList& lines, const LineBreakRules& rules);

// A view's block: positions the document's anchor cursor at the first box, lets the box and its
// successors up to the next block start emit their items, and breaks them for the window width
// (each line keeping the block's leading, the first line its space before). Answers the next
// block's first box, none at the list's end. Runs with a device current.
LayoutBox* BuildBlockLines(LayoutBox* first, int windowWidth, SgmlDoc* document, NodeList& lines);
// The same for paper: runs wider than the width wrap as `wrap` says (its width and leading rules
// are set here).
LayoutBox* BuildBlockLines(LayoutBox* first, int windowWidth, SgmlDoc* document, NodeList& lines,
                           const LineBreakRules& wrap);

}  // namespace vm
