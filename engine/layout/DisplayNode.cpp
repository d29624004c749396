// Display nodes: the tree, the covering search and the questions a node passes to its root.
#include "layout/DisplayNode.h"

#include <algorithm>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/DisplayBuild.h"
#include "layout/Formatter.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutView.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// Builds and tears down display nodes, tracks which views show them, and finds the node whose
// element covers a range. Questions a plain node cannot answer climb through the parent until an
// override answers, or end in null or 0 at a node without a display parent. Views are kept per
// node but numbered from one process-wide counter, so lists gathered from several nodes can be
// merged back into binding order. Both searches and the subtree walk loop over child and sibling
// links instead of recursing.
int64_t liveNodes = 0;
// Numbers the bindings of views to nodes, to order the views of several nodes as the view list
// does (latest first). Only ever grows.
uint64_t viewBindings = 0;

}  // namespace

DisplayNode::DisplayNode(ElemNode* element) : element_(element) {
  ++liveNodes;
  SetWatched(true);
}

DisplayNode::DisplayNode(DisplayNode* display, ElemNode* element, CharFormat* format)
    : element_(element) {
  ++liveNodes;
  SetWatched(true);
  // Without a display the node stays unlinked and unformatted, holding just its element.
  if (!display) return;
  try {
    // Linked before the pass, so nodes made inside it become this node's children; closed on
    // every way out.
    ScopedNodeBuild build(display, this);
    // The formatter is asked of `display`, whose call climbs towards the root, while this node is
    // both the node being formatted and the output list. A null answer leaves the node linked but
    // without boxes.
    std::unique_ptr<Formatter> formatter =
        display->CreateFormatter(this, this, display->Document(), format, element);
    if (formatter) formatter->FormatPass(true);
  } catch (...) {
    // No destructor runs for a node whose constructor throws: leave no link to it behind.
    Unlink();
    DeleteChildNodes();
    DestroyBoxes();
    // Balances the increment above by hand, since ~DisplayNode will not run to do it.
    --liveNodes;
    throw;
  }
}

DisplayNode::~DisplayNode() {
  Unlink();
  DropViewsShowingThis();
  // The sub-displays go after this body, through the tree's own non-recursive teardown.
  DestroyBoxes();
  --liveNodes;
}

void DisplayNode::DeleteChildNodes() {
  while (TreeNode* child = FirstChild()) delete child;
}

int64_t DisplayNode::LiveCount() { return liveNodes; }

void DisplayNode::DropViewsShowingThis() {
  // Each drop takes the view out of the list as it goes.
  for (LayoutView* view : ViewsShowing()) {
    ShowEngineMessage(kMsgUnclosedPage);
    view->DropDeletedDisplay();
  }
  views_.clear();
}

void DisplayNode::InsertView(ShowingView showing) {
  // Keeps the list in falling order of binding number by inserting before the first older entry: 7
  // put into 9, 5, 2 gives 9, 7, 5, 2.
  auto at = std::find_if(views_.begin(), views_.end(),
                         [&](const ShowingView& other) { return other.bound < showing.bound; });
  views_.insert(at, showing);
}

void DisplayNode::AddView(LayoutView* view) {
  // Dropping the old entry first keeps a view listed at most once per node; adding it again gives
  // it a new number and so moves it to the front.
  RemoveView(view);
  InsertView({view, ++viewBindings});
}

void DisplayNode::RemoveView(LayoutView* view) {
  std::erase_if(views_, [view](const ShowingView& showing) { return showing.view == view; });
}

void DisplayNode::MoveView(LayoutView* view, DisplayNode* to) {
  if (to == this) return;
  auto at = std::find_if(views_.begin(), views_.end(),
                         [view](const ShowingView& showing) { return showing.view == view; });
  if (at == views_.end()) return;
  // Copied before the erase, which invalidates the iterator; the copy carries the old binding
  // number to the new node.
  ShowingView showing = *at;
  views_.erase(at);
  if (to) to->InsertView(showing);
}

std::vector<LayoutView*> DisplayNode::ViewsShowing() const {
  std::vector<LayoutView*> views;
  views.reserve(views_.size());
  for (const ShowingView& showing : views_) views.push_back(showing.view);
  return views;
}

std::vector<LayoutView*> DisplayNode::ViewsWithin() { return ViewsWithin({this}); }

std::vector<LayoutView*> DisplayNode::ViewsWithin(const std::vector<DisplayNode*>& displays) {
  std::vector<ShowingView> all;
  for (DisplayNode* top : displays) {
    // Walks the subtree without recursion: sub-displays may nest as deep as the document.
    for (DisplayNode* node = top; node;) {
      all.insert(all.end(), node->views_.begin(), node->views_.end());
      if (DisplayNode* child = node->FirstChildNode()) {
        node = child;
        continue;
      }
      while (node != top && !node->NextSiblingNode()) node = node->ParentNode();
      // Back at `top` the walk stops, so the siblings of `top` and their views are left out.
      node = node == top ? nullptr : node->NextSiblingNode();
    }
  }
  // The walk collects views in tree order, so they are sorted by binding number, highest first, to
  // restore the order across nodes.
  std::stable_sort(all.begin(), all.end(), [](const ShowingView& a, const ShowingView& b) {
    return a.bound > b.bound;
  });
  std::vector<LayoutView*> views;
  views.reserve(all.size());
  for (const ShowingView& showing : all) views.push_back(showing.view);
  return views;
}

void DisplayNode::DestroyBoxes() { DeleteAll(); }

DisplayNode* DisplayNode::AddRef() {
  DisplayNode* parent = ParentNode();
  // In a tree with no overriding root above, no use is counted and the caller gets null.
  return parent ? parent->AddRef() : nullptr;
}

void DisplayNode::Release() {
  if (DisplayNode* parent = ParentNode()) parent->Release();
}

SgmlDoc* DisplayNode::Document() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->Document() : nullptr;
}

StyleSheet* DisplayNode::StyleSheet() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->StyleSheet() : nullptr;
}

void* DisplayNode::Navigator() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->Navigator() : nullptr;
}

Palette* DisplayNode::Palette() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->Palette() : nullptr;
}

DisplayNode* DisplayNode::RootDisplay() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->RootDisplay() : nullptr;
}

uint32_t DisplayNode::Options() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->Options() : 0;
}

void DisplayNode::SetOptions(uint32_t options) {
  if (DisplayNode* parent = ParentNode()) parent->SetOptions(options);
}

std::unique_ptr<Formatter> DisplayNode::CreateFormatter(DisplayNode* node, NodeList* output,
                                                        SgmlDoc* document, CharFormat* format,
                                                        ElemNode* startElement) {
  DisplayNode* parent = ParentNode();
  return parent ? parent->CreateFormatter(node, output, document, format, startElement) : nullptr;
}

Arena* DisplayNode::BoxArena() {
  DisplayNode* parent = ParentNode();
  return parent ? parent->BoxArena() : nullptr;
}

// The cast is unchecked: the list must hold nothing but LayoutBox objects.
LayoutBox* DisplayNode::FirstBox() { return static_cast<LayoutBox*>(First()); }

DisplayNode* DisplayNode::NewSubDisplay(ElemNode* element, CharFormat* format) {
  return new DisplayNode(this, element, format);
}

namespace {

bool ContainsElement(DisplayNode* node, ElemNode* element) {
  ElemNode* own = node->Element();
  // Both ends are inclusive, so an element lies within its own range and a node made for that very
  // element matches.
  return own && element->Start() >= own->Start() && element->End() <= own->End();
}

}  // namespace

DisplayNode* DisplayNode::FindNodeOfElement(ElemNode* element) {
  if (!element || !ContainsElement(this, element)) return nullptr;
  // Walks down without recursion: sub-displays may nest as deep as the document.
  DisplayNode* found = this;
  for (DisplayNode* child = found->FirstChildNode(); child;) {
    if (ContainsElement(child, element)) {
      // Once a child matches, the search goes down into it and never returns to its siblings. For
      // an element at 12 to 15 under children 0 to 8 and 10 to 30, it skips the first and
      // continues among the children of the second.
      found = child;
      child = found->FirstChildNode();
    } else {
      child = child->NextSiblingNode();
    }
  }
  return found;
}

DisplayNode* DisplayNode::FindCovering(int32_t start, int32_t end) {
  if (!element_) return nullptr;
  int64_t from = std::max<int64_t>(start, 0);
  // Held in 64 bits and cut to the end of the document's root: with a root ending at 100, an end
  // of 500 becomes 100.
  int64_t to = end;
  if (SgmlDoc* document = Document(); document && document->Root())
    to = std::min<int64_t>(to, document->Root()->End());
  DisplayNode* found = nullptr;
  for (DisplayNode* node = this; node;) {
    ElemNode* element = node->element_;
    // The start must lie strictly before the element's end, so an empty range at 20 is not held by
    // an element spanning 10 to 20.
    bool holds = element && from >= element->Start() && from < element->End() &&
                 to <= element->End();
    if (!holds) {
      // Nothing found yet means this is the starting node itself, whose siblings are outside the
      // search; below it, a miss just tries the next sibling.
      if (!found) return nullptr;
      node = node->NextSiblingNode();
      continue;
    }
    found = node;
    // An exact match ends the search at the outermost node with that range, even if a child spans
    // the same one.
    if (from == element->Start() && to == element->End()) return node;
    node = node->FirstChildNode();
  }
  return found;
}

void DisplayNode::RelayoutViews() {
  for (LayoutView* view : ViewsWithin()) view->Relayout();
}

// Climbs from `node` to the root; a null `node` gives false.
bool IsNodeWithin(DisplayNode* node, DisplayNode* ancestor) {
  for (; node; node = node->ParentNode())
    if (node == ancestor) return true;
  return false;
}

}  // namespace vm
