// Display nodes: the tree, the covering search and the questions a node passes to its root.
#include "layout/DisplayNode.h"

#include <algorithm>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/DisplayBuild.h"
#include "layout/Formatter.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

int64_t liveNodes = 0;

}  // namespace

DisplayNode::DisplayNode(ElemNode* element) : element_(element) { ++liveNodes; }

DisplayNode::DisplayNode(DisplayNode* display, ElemNode* element, CharFormat* format)
    : element_(element) {
  ++liveNodes;
  if (!display) return;
  try {
    // Linked before the pass, so nodes made inside it become this node's children; closed on
    // every way out.
    ScopedNodeBuild build(display, this);
    std::unique_ptr<Formatter> formatter =
        display->CreateFormatter(this, this, display->Document(), format, element);
    if (formatter) formatter->FormatPass(true);
  } catch (...) {
    // No destructor runs for a node whose constructor throws: leave no link to it behind.
    Unlink();
    DeleteChildNodes();
    DestroyBoxes();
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
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  for (LayoutView* view : host->DocViews()) {
    if (view->Display() != this) continue;
    ShowEngineMessage(kMsgUnclosedPage);
    host->RemoveView(view);
  }
}

void DisplayNode::DestroyBoxes() { DeleteAll(); }

DisplayNode* DisplayNode::AddRef() {
  DisplayNode* parent = ParentNode();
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

LayoutBox* DisplayNode::FirstBox() { return static_cast<LayoutBox*>(First()); }

DisplayNode* DisplayNode::NewSubDisplay(ElemNode* element, CharFormat* format) {
  return new DisplayNode(this, element, format);
}

namespace {

bool ContainsElement(DisplayNode* node, ElemNode* element) {
  ElemNode* own = node->Element();
  return own && element->Start() >= own->Start() && element->End() <= own->End();
}

}  // namespace

DisplayNode* DisplayNode::FindNodeOfElement(ElemNode* element) {
  if (!element || !ContainsElement(this, element)) return nullptr;
  // Walks down without recursion: sub-displays may nest as deep as the document.
  DisplayNode* found = this;
  for (DisplayNode* child = found->FirstChildNode(); child;) {
    if (ContainsElement(child, element)) {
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
  int64_t to = end;
  if (SgmlDoc* document = Document(); document && document->Root())
    to = std::min<int64_t>(to, document->Root()->End());
  DisplayNode* found = nullptr;
  for (DisplayNode* node = this; node;) {
    ElemNode* element = node->element_;
    bool holds = element && from >= element->Start() && from < element->End() &&
                 to <= element->End();
    if (!holds) {
      if (!found) return nullptr;
      node = node->NextSiblingNode();
      continue;
    }
    found = node;
    if (from == element->Start() && to == element->End()) return node;
    node = node->FirstChildNode();
  }
  return found;
}

void DisplayNode::RelayoutViews() {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  for (LayoutView* view : host->DocViews())
    if (IsNodeWithin(view->Display(), this)) view->Relayout();
}

bool IsNodeWithin(DisplayNode* node, DisplayNode* ancestor) {
  for (; node; node = node->ParentNode())
    if (node == ancestor) return true;
  return false;
}

}  // namespace vm
