// The element-tree view: the structure of a document drawn as a tree of boxes.
//
// Declared with what the engine context asks of it; the view code completes the class.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class SgmlDoc;

class TreeView {
 public:
  virtual ~TreeView() = default;

  // The window of the document view the tree goes with, or 0.
  virtual VmWord PartnerWindow() = 0;
  // The document the tree shows, or none. The base shows none.
  virtual SgmlDoc* Document() { return nullptr; }
  // Leaves the window: the tree shows nothing there any more. The base has nothing to leave.
  virtual void DetachFromWindow() {}
};

}  // namespace vm
