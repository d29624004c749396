// Opening a document in a host window, as the open-view export and the engine's own range
// display do: a new host document view, then a display of the chosen style sheet and navigator,
// attached at the position and reported to the host.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"

namespace vm {

class ElemNode;
class HostDocView;
class Navigator;
class SgmlDoc;
class StyleSheet;

struct DocViewOpening {
  SgmlDoc* document = nullptr;     // none: the view is left empty
  StyleSheet* sheet = nullptr;     // chosen by the caller, the default sheet at worst
  Navigator* navigator = nullptr;  // none: a plain document display
  VmWord partner = 0;
  ElemNode* startElement = nullptr;
  int32_t position = 0;
  VmWord hostFlags = 0;
};

// The new view in the window (whose previous view goes), or none when the window is no live
// window or a host's handler closed the view meanwhile. With a document the view shows it, laid
// out, and the host has heard event 0.
HostDocView* OpenDocViewInWindow(VmWord window, const DocViewOpening& opening);
// The views of the document still being opened (their host events under way) end empty, and
// their opens answer none.
void EmptyOpeningViewsOf(const SgmlDoc* document);

}  // namespace vm
