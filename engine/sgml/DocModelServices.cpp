// The narrow document interface over real documents.
#include "sgml/DocModelServices.h"

#include "sgml/ElemNode.h"
#include "sgml/SgmlDoc.h"

namespace vm {

// Puts real documents behind the document interface by forwarding calls to the document or element
// passed in, so that pointer must not be null. One static object serves the engine. It is made at
// the first use, and installing or removing changes just which implementation is current.
ElemNode* DocModelServices::RootElement(SgmlDoc* doc) { return doc->Root(); }

ElemNode* DocModelServices::ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) {
  return doc->ElemSpanning(start, end);
}

// The position is narrowed to the 32-bit signed type that the interface uses.
int32_t DocModelServices::ElemStart(ElemNode* elem) { return static_cast<int32_t>(elem->Start()); }
int32_t DocModelServices::ElemEnd(ElemNode* elem) { return static_cast<int32_t>(elem->End()); }
ElemNode* DocModelServices::ElemParent(ElemNode* elem) { return elem->Parent(); }
void DocModelServices::AddDocUse(SgmlDoc* doc) { doc->AddRef(); }
void DocModelServices::ReleaseDoc(SgmlDoc* doc) { doc->Release(); }

namespace {
DocModelServices& Services() {
  static DocModelServices services;
  return services;
}
}  // namespace

void InstallDocModelServices() { DocumentServices::Install(&Services()); }

void RemoveDocModelServices() {
  // Another implementation installed in the meantime stays in place.
  if (&DocumentServices::Get() == &Services()) DocumentServices::Install(nullptr);
}

}  // namespace vm
