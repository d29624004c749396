// A recording fake of the document model and of the style model's icon question.
#pragma once

#include "sgml/model/DocumentServices.h"
#include "style/StyleServices.h"
#include "support/FakeObjects.h"

namespace vm::test {

// Declares the fakes that stand in for the document and style services, working on the fake
// objects' own fields, so a test sets those fields first and reads the use counts afterwards.
class FakeWorld;

class FakeDocuments : public DocumentServices {
 public:
  explicit FakeDocuments(FakeWorld& world) : world_(world) {}
  ExtId* DocumentId(SgmlDoc* doc) override;
  ElemNode* RootElement(SgmlDoc* doc) override;
  ElemNode* ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) override;
  int32_t ElemStart(ElemNode* elem) override { return FakeOf<FakeElem>(elem)->start; }
  int32_t ElemEnd(ElemNode* elem) override { return FakeOf<FakeElem>(elem)->end; }
  ElemNode* ElemParent(ElemNode* elem) override;
  // Uses are plain counters: nothing is freed at zero, and a surplus release shows as a negative
  // count.
  void AddDocUse(SgmlDoc* doc) override { ++FakeOf<FakeDoc>(doc)->uses; }
  void ReleaseDoc(SgmlDoc* doc) override { --FakeOf<FakeDoc>(doc)->uses; }
  void AddIdUse(ExtId* id) override { ++FakeOf<FakeId>(id)->uses; }
  void ReleaseId(ExtId* id) override { --FakeOf<FakeId>(id)->uses; }
  bool SameId(ExtId* a, ExtId* b) override;
  SgmlDoc* LoadDocument(ExtId* id) override;

 private:
  FakeWorld& world_;
};

class FakeStyles : public StyleServices {
 public:
  // The style sheet is ignored; the element's own flag decides.
  bool GivesIcon(StyleSheet*, ElemNode* elem) override { return FakeOf<FakeElem>(elem)->icon; }
};

}  // namespace vm::test
