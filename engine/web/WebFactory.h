// The webs as the engine context reaches them beyond the members of one web: the open webs and the documents they index, and opening and closing the webs that documents
// name.
//
// The engine context holds one, made by NewWebFactory; tests put fakes in its place.
#pragma once

#include <memory>

namespace vm {

class LayoutView;
class ElemNode;
class ExtId;
class SgmlDoc;
class Web;
class WebList;

class WebFactory {
 public:
  virtual ~WebFactory() = default;

  // Every open web with an entry for the newly loaded document indexes its anchors in it.
  virtual void AttachDocument(SgmlDoc* document) = 0;
  // The open web loaded from an identifier equal to this one, or none.
  virtual Web* FindWeb(ExtId* entity) = 0;
  // A new web read from a web document loaded from the identifier, added to the open webs; none
  // when the document holds no web.
  virtual Web* AddWebFromDocument(SgmlDoc* document, ExtId* entity) = 0;
  // Closes the web and takes it out of the open webs (a web the host still holds open stays).
  virtual void DeleteWeb(Web* web) = 0;
  // The open webs and their bookmarks; none in a factory without webs.
  virtual WebList* OpenWebs() { return nullptr; }
  // Follows the link ends of an element clicked in the view (flag 0: the element alone supplies
  // the targets). The base follows nothing.
  virtual void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) {
    (void)view, (void)document, (void)element, (void)flag;
  }
  // Evaluates the element's extended pointer and shows its result. The base shows nothing.
  virtual void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
    (void)view, (void)document, (void)element;
  }
};

// The webs' factory for a new engine context (EngineWebFactory).
std::unique_ptr<WebFactory> NewWebFactory();

}  // namespace vm
