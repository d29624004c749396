// Link targets: what a link element or a location element of a document addresses, as choice
// items that describe themselves as link-location texts ("ID intro", "DOC manual ID s2",
// "ID s1 TREE(1 3)", ...) and show their target when chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "sgml/resources/ExtId.h"
#include "view/ChoiceList.h"
#include "web/DocRange.h"

namespace vm {

class LayoutView;

// One use of a view, or none.
class HeldView {
 public:
  explicit HeldView(LayoutView* view);
  ~HeldView();
  HeldView(const HeldView&) = delete;
  HeldView& operator=(const HeldView&) = delete;
  LayoutView* Get() const { return view_; }

 private:
  LayoutView* view_;
};

// A link target reached from the source element of the source document, in a view or none.
class LocSpec : public ChoiceItem {
 public:
  LocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement);

  // The range of the target, reusing the given one where it can; none when it does not resolve.
  // The base answers its argument.
  virtual std::unique_ptr<DocRange> Resolve(std::unique_ptr<DocRange> range) { return range; }
  // After a Resolve that failed: the file of the target document that could not be opened, or
  // empty when that was not why.
  virtual std::string UnopenedDocument() const { return {}; }
  // Shows the target: the whole target document from its start when the range is its root,
  // else the range; message 25 when it does not resolve.
  void Choose() override;

 protected:
  LayoutView* View() const { return view_.Get(); }
  SgmlDoc* Source() const { return source_.Get(); }
  ElemNode* SourceElement() const { return sourceElement_; }

 private:
  HeldView view_;
  CountedRef<SgmlDoc> source_;
  ElemNode* sourceElement_;
};

// An element of the source document.
class IdLocSpec : public LocSpec {
 public:
  IdLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, ElemNode* target)
      : LocSpec(view, source, sourceElement), target_(target) {}
  std::string Describe() const override;
  std::unique_ptr<DocRange> Resolve(std::unique_ptr<DocRange> range) override;

 private:
  ElemNode* target_;
};

// The document of an external entity, and an element in it by ID when one is named.
class DocLocSpec : public LocSpec {
 public:
  DocLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, ExtId* entity,
             std::string elementId = std::string());
  std::string Describe() const override;
  std::unique_ptr<DocRange> Resolve(std::unique_ptr<DocRange> range) override;
  std::string UnopenedDocument() const override { return unopened_; }

 private:
  CountedRef<ExtId> entity_;
  std::string elementId_;
  std::string unopened_;
};

// A tree path below the inner target.
class TreeLocSpec : public LocSpec {
 public:
  TreeLocSpec(std::unique_ptr<LocSpec> inner, std::vector<int32_t> markers, LayoutView* view,
              SgmlDoc* source, ElemNode* sourceElement);
  std::string Describe() const override;
  std::unique_ptr<DocRange> Resolve(std::unique_ptr<DocRange> range) override;
  std::string UnopenedDocument() const override { return inner_->UnopenedDocument(); }

 private:
  std::unique_ptr<LocSpec> inner_;
  std::vector<int32_t> markers_;
};

// A run of words from the inner target's start.
class DataLocSpec : public LocSpec {
 public:
  DataLocSpec(std::unique_ptr<LocSpec> inner, int32_t first, int32_t count, LayoutView* view,
              SgmlDoc* source, ElemNode* sourceElement);
  std::string Describe() const override;
  std::unique_ptr<DocRange> Resolve(std::unique_ptr<DocRange> range) override;
  std::string UnopenedDocument() const override { return inner_->UnopenedDocument(); }

 private:
  std::unique_ptr<LocSpec> inner_;
  int32_t first_;
  int32_t count_;
};

// A region of a graphic that a hotspot element describes.
class FigLocSpec : public LocSpec {
 public:
  FigLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, ExtId* entity,
             ElemNode* hotspot);
  std::string Describe() const override;
  void Choose() override;

 private:
  CountedRef<ExtId> entity_;
  ElemNode* hotspot_;
};

// A name no element has: never resolves.
class BadRefLocSpec : public LocSpec {
 public:
  BadRefLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, std::string name)
      : LocSpec(view, source, sourceElement), name_(std::move(name)) {}
  std::string Describe() const override { return "BADREF " + name_; }

 private:
  std::string name_;
};

// An element that refers to an ID (a link source), described by its location ladder.
class TeiLocSpec : public ChoiceItem {
 public:
  TeiLocSpec(LayoutView* view, SgmlDoc* document, ElemNode* sourceElement, ElemNode* referring);
  std::string Describe() const override;
  void Choose() override;

 private:
  HeldView view_;
  CountedRef<SgmlDoc> document_;
  ElemNode* sourceElement_;
  ElemNode* referring_;
};

// The targets of the element's ID references (with `climb`, of its ancestors' too) shown, or
// offered as a choice when there are several; message 25 when there is none. A view first gets
// the chance to follow the element's own link or a link rule of it or an ancestor.
void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, bool climb);
// The elements of the document whose ID references name the element, offered or shown as
// above; message 26 when there is none.
void ShowLinkSources(LayoutView* view, SgmlDoc* document, ElemNode* element);
// The link targets a link element's references give, in the order they are offered.
std::unique_ptr<ChoiceList> CollectLinkTargets(LayoutView* view, SgmlDoc* document,
                                               ElemNode* element, bool climb);

}  // namespace vm
