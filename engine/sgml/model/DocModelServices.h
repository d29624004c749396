// The document model's side of the narrow document interface: what the engine context and its
// neighbours ask of real documents and elements.
#pragma once

#include "sgml/model/DocumentServices.h"

namespace vm {

class DocModelServices : public DocumentServices {
 public:
  ElemNode* RootElement(SgmlDoc* doc) override;
  ElemNode* ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) override;
  int32_t ElemStart(ElemNode* elem) override;
  int32_t ElemEnd(ElemNode* elem) override;
  ElemNode* ElemParent(ElemNode* elem) override;
  void AddDocUse(SgmlDoc* doc) override;
  void ReleaseDoc(SgmlDoc* doc) override;
  ExtId* DocumentId(SgmlDoc* doc) override;
  void AddIdUse(ExtId* id) override;
  void ReleaseId(ExtId* id) override;
  bool SameId(ExtId* a, ExtId* b) override;
  // Through the current context's document loader.
  SgmlDoc* LoadDocument(ExtId* id) override;
};

// Installed by the library's start-up, removed at its end.
void InstallDocModelServices();
void RemoveDocModelServices();

}  // namespace vm
