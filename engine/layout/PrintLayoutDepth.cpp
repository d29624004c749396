// The print layout depth.
#include "layout/PrintLayoutDepth.h"

namespace vm {

namespace {

int depth = 0;

}  // namespace

int PrintLayoutDepth() { return depth; }
ScopedPrintLayout::ScopedPrintLayout() { ++depth; }
ScopedPrintLayout::~ScopedPrintLayout() { --depth; }

}  // namespace vm
