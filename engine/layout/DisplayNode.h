// A display node: the formatted form of an element subtree for one style sheet. The root node
// of a display is the document display (DocDisplay); a node of its own is made for each element
// formatted behind an icon, as a child of the node being filled. Views show displays, and
// several views may share one.
//
// A node is its box list (the boxes live in the root display's arena) and a tree node whose
// children are the sub-displays made while it was formatted. Everything a node does not hold
// itself (document, sheet, options, uses, arena) it asks its parent, so the root display
// answers for the whole tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/NodeList.h"
#include "core/TreeNode.h"

namespace vm {

class Arena;
class CharFormat;
class ElemNode;
class Formatter;
class LayoutBox;
class LayoutView;
class SgmlDoc;
class StyleSheet;
struct Palette;

enum class DisplayKind : int {
  kNode = 1,
  kDocument = 2,
  kNavigator = 3,
  kPrintJob = 4,
};

class DisplayNode : public NodeList, public TreeNode {
 public:
  // A node that only records its element (none: an empty node, as test stand-ins are).
  explicit DisplayNode(ElemNode* element = nullptr);
  // A node made while `display` is being filled: linked into the tree under construction, then
  // filled by a pass of the root display's formatter over the element in the format.
  DisplayNode(DisplayNode* display, ElemNode* element, CharFormat* format);
  // Unlinks the node; every view still showing it is reported with message 19 and drops it; the
  // sub-displays and the boxes go (their views in turn).
  ~DisplayNode() override;

  virtual DisplayKind Kind() { return DisplayKind::kNode; }
  // One more use of the root display; the root display is answered.
  virtual DisplayNode* AddRef();
  virtual void Release();
  virtual SgmlDoc* Document();
  virtual vm::StyleSheet* StyleSheet();
  // The navigator of a navigator display; none otherwise.
  virtual void* Navigator();
  virtual vm::Palette* Palette();
  virtual DisplayNode* RootDisplay();
  // The deepest node whose element range contains the element's; none when this node's own
  // range does not.
  virtual DisplayNode* FindNodeOfElement(ElemNode* element);
  virtual uint32_t Options();
  virtual void SetOptions(uint32_t options);
  virtual void Reformat() {}
  virtual void Clear(int keepState) { (void)keepState; }
  // A formatter for a pass over the start element into the output list.
  virtual std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                                     SgmlDoc* document, CharFormat* format,
                                                     ElemNode* startElement);
  virtual ElemNode* Element() { return element_; }
  // The deepest node whose element holds [start, end): a negative start counts as 0 and an end
  // past the document's as its end; none when the range starts outside the element or runs
  // past it.
  virtual DisplayNode* FindCovering(int32_t start, int32_t end);
  // The arena every box of the display is made in.
  virtual Arena* BoxArena();

  // The first box of the node's list, or none; the rest follow by LayoutBox::Next.
  virtual LayoutBox* FirstBox();
  // Grows with every box linked into or taken out of the node's list: what is worked out from
  // the boxes (the text they span) is worked out again only when it moved.
  uint64_t BoxChanges() const { return boxChanges_; }
  // A node of its own for an element shown behind an icon, made under this one during a pass
  // and formatted at once; the tree owns it.
  virtual DisplayNode* NewSubDisplay(ElemNode* element, CharFormat* format);

  // Every view showing this node or a node below it lays out and repaints again.
  void RelayoutViews();

  // The views showing the node, registered by each view as it binds the node and taken out as it
  // lets it go. The order is the engine's view list's: the view bound last comes first, and a
  // view moved to another node of the display (formatted again) keeps its place.
  void AddView(LayoutView* view);
  void RemoveView(LayoutView* view);
  // Moves the view's registration to `to` (none: drops it), keeping its place in the order.
  void MoveView(LayoutView* view, DisplayNode* to);
  // The views showing this node, or this node or a node below it, in that order.
  std::vector<LayoutView*> ViewsShowing() const;
  std::vector<LayoutView*> ViewsWithin();
  // The views showing a node of any of the (separate) display trees, in the view list's order.
  static std::vector<LayoutView*> ViewsWithin(const std::vector<DisplayNode*>& displays);

  DisplayNode* FirstChildNode() const { return static_cast<DisplayNode*>(FirstChild()); }
  DisplayNode* NextSiblingNode() const { return static_cast<DisplayNode*>(NextSibling()); }
  // None for a root display, whose parent is the display root.
  DisplayNode* ParentNode() const { return dynamic_cast<DisplayNode*>(Parent()); }
  Atom* PageColor() const { return pageColor_.Get(); }
  void SetPageColor(Atom* color) { pageColor_ = CountedRef<Atom>::Share(color); }

  // Nodes and boxes alive in the process, for tests that check a display leaves nothing.
  static int64_t LiveCount();

 protected:
  // Destroys every box of the list (their memory stays in the arena).
  void DestroyBoxes();
  // Deletes the sub-displays. (TreeNode::DeleteChildren would stop after the first: a node
  // unlinks itself as it goes, taking its siblings out of the chain being deleted.)
  void DeleteChildNodes();
  void SetElement(ElemNode* element) { element_ = element; }
  void NodeLinked(ListNode*) override { ++boxChanges_; }
  void NodeUnlinked(ListNode*) override { ++boxChanges_; }
  void ClearedAll() override { ++boxChanges_; }

 private:
  // Reports and drops the views that show this node; they must not keep a freed display.
  void DropViewsShowingThis();

  // A view showing the node, with the number of its binding that orders the views.
  struct ShowingView {
    LayoutView* view;
    uint64_t bound;
  };
  void InsertView(ShowingView showing);

  ElemNode* element_ = nullptr;
  uint64_t boxChanges_ = 0;
  CountedRef<Atom> pageColor_;
  // Latest binding first.
  std::vector<ShowingView> views_;
};

// Whether `node` is `ancestor` or lies below it.
bool IsNodeWithin(DisplayNode* node, DisplayNode* ancestor);

}  // namespace vm
