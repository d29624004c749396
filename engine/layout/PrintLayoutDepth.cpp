// The print layout depth.
#include "layout/PrintLayoutDepth.h"

namespace vm {

namespace {

// Keeps one shared nesting count that each ScopedPrintLayout raises and lowers, so leaving an
// inner scope keeps the outer one in force.
int depth = 0;
bool fitGraphics = false;

}  // namespace

int PrintLayoutDepth() { return depth; }
bool PrintFitGraphics() { return fitGraphics; }
void SetPrintFitGraphics(bool fit) { fitGraphics = fit; }
ScopedPrintLayout::ScopedPrintLayout() { ++depth; }
ScopedPrintLayout::~ScopedPrintLayout() { --depth; }

}  // namespace vm
