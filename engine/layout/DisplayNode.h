// A display node: the formatted form of an element subtree for one style sheet. The root node
// of a display is the document display; a node of its own is made for each element formatted
// behind an icon. Views show displays, and several views may share one.
//
// Declared with what the engine context asks of a display node; the display tree completes the
// class.
#pragma once

#include <cstdint>

namespace vm {

class CharFormat;
class ElemNode;
class LayoutBox;
class SgmlDoc;

enum class DisplayKind : int {
  kNode = 1,
  kDocument = 2,
  kNavigator = 3,
  kPrintJob = 4,
};

class DisplayNode {
 public:
  virtual ~DisplayNode() = default;

  virtual DisplayKind Kind() = 0;
  // One more use of the root display; the display is answered.
  virtual DisplayNode* AddRef() = 0;
  // The document shown and the element the node formats.
  virtual SgmlDoc* Document() = 0;
  virtual ElemNode* Element() = 0;
  // The deepest node whose element holds [start, end), or none.
  virtual DisplayNode* FindCovering(int32_t start, int32_t end) = 0;
  // The first box of the node's list, or none; the rest follow by LayoutBox::Next.
  virtual LayoutBox* FirstBox() { return nullptr; }
  // A node of its own for an element shown behind an icon, made under this one during a pass;
  // none where the display tree makes no sub-displays.
  virtual DisplayNode* NewSubDisplay(ElemNode* element, CharFormat* format) {
    (void)element, (void)format;
    return nullptr;
  }
};

}  // namespace vm
