// The root of the display tree: its children are the root displays of the live displays, in
// creation order. Edits of a style sheet, a navigator or a document find the displays that use
// them here and format them again, the views showing them following. A reformat asked for from
// inside a host call runs when the outermost engine frame returns: a frame beneath may be
// formatting, laying out or painting the boxes it frees.
#pragma once

#include <cstdint>
#include <functional>

#include "core/TreeNode.h"

namespace vm {

class DisplayNode;
class SgmlDoc;
class StyleSheet;

class DisplayRoot : public TreeNode {
 public:
  DisplayNode* FirstDisplay() const;
  // The first display of the document decides: its node covering [position, position + length),
  // or none.
  DisplayNode* FindNodeForDocRange(SgmlDoc* document, int32_t position, int32_t length) const;
  // The views of the document's displays (every display's, for none) lay out again.
  void RelayoutDocViews(SgmlDoc* document);
  // The views showing the display let go of their layout, the display formats again, and the
  // views take it again.
  void ReformatDisplay(DisplayNode* display);
  // The same for every display using the sheet, navigator or document (every display, for
  // none); print jobs are never formatted again this way.
  void ReformatStyleSheetUsers(StyleSheet* sheet);
  void ReformatNavigatorUsers(void* navigator);
  void ReformatDocumentUsers(SgmlDoc* document);

 private:
  void ReformatUsers(const std::function<bool(DisplayNode&)>& uses);
};

}  // namespace vm
