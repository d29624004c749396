// How deep print pagination is laying out pages: while it is not 0, text runs make no anchor
// marks and leave the anchor cursor alone.
#pragma once

namespace vm {

int PrintLayoutDepth();

// Whether the print job being laid out shrinks pictures taller than the page to fit it.
bool PrintFitGraphics();
void SetPrintFitGraphics(bool fit);

class ScopedPrintLayout {
 public:
  ScopedPrintLayout();
  ~ScopedPrintLayout();
  ScopedPrintLayout(const ScopedPrintLayout&) = delete;
  ScopedPrintLayout& operator=(const ScopedPrintLayout&) = delete;
};

}  // namespace vm
