// The narrow document interface over real documents.
#include "sgml/model/DocModelServices.h"

#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

// Answers the document interface by forwarding each call to the real document, element, identifier
// or host. One shared instance is installed and removed through DocumentServices, and callers
// reach it there. Uses are counted by the objects themselves, so the instance keeps no state.
ElemNode* DocModelServices::RootElement(SgmlDoc* doc) { return doc->Root(); }

ElemNode* DocModelServices::ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) {
  return doc->ElemSpanning(start, end);
}

int32_t DocModelServices::ElemStart(ElemNode* elem) { return static_cast<int32_t>(elem->Start()); }
int32_t DocModelServices::ElemEnd(ElemNode* elem) { return static_cast<int32_t>(elem->End()); }
ElemNode* DocModelServices::ElemParent(ElemNode* elem) { return elem->Parent(); }
void DocModelServices::AddDocUse(SgmlDoc* doc) { doc->AddRef(); }
void DocModelServices::ReleaseDoc(SgmlDoc* doc) { doc->Release(); }

ExtId* DocModelServices::DocumentId(SgmlDoc* doc) { return doc->Entity(); }
void DocModelServices::AddIdUse(ExtId* id) { id->AddRef(); }
void DocModelServices::ReleaseId(ExtId* id) { id->Release(); }

bool DocModelServices::SameId(ExtId* a, ExtId* b) {
  // Two nulls count as the same and one null as different; Equals runs only when both exist.
  if (!a || !b) return a == b;
  return a->Equals(*b);
}

SgmlDoc* DocModelServices::LoadDocument(ExtId* id) {
  SgmlHost* host = CurrentSgmlHost();
  // The caller takes the answer's use.
  return host ? host->LoadDocument(id).Detach() : nullptr;
}

namespace {
DocModelServices& Services() {
  // Built at the first call and the same object ever after, so its address can identify it on
  // removal.
  static DocModelServices services;
  return services;
}
}  // namespace

void InstallDocModelServices() { DocumentServices::Install(&Services()); }

void RemoveDocModelServices() {
  // Clears the slot only while it still holds this instance, so another implementation installed
  // since stays in place.
  if (&DocumentServices::Get() == &Services()) DocumentServices::Install(nullptr);
}

}  // namespace vm
