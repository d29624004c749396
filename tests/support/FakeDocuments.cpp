// A recording fake of the document model and of the style model's icon question.
#include "support/FakeDocuments.h"

#include <string>

#include "support/FakeWorld.h"

namespace vm::test {

// Answers document questions from the fields of the fake objects, turning a handle into its fake
// with FakeOf and giving null for a missing id, parent or spanning element.
ExtId* FakeDocuments::DocumentId(SgmlDoc* doc) {
  FakeId* id = FakeOf<FakeDoc>(doc)->id;
  return id ? id->Handle() : nullptr;
}

ElemNode* FakeDocuments::RootElement(SgmlDoc* doc) { return FakeOf<FakeDoc>(doc)->root->Handle(); }

// The narrowest element holding the range wins. The strict width comparison keeps the earlier one
// in the list on a tie.
ElemNode* FakeDocuments::ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) {
  FakeElem* found = nullptr;
  for (FakeElem* elem : FakeOf<FakeDoc>(doc)->elements) {
    if (elem->start <= start && elem->end >= end &&
        (!found || elem->end - elem->start < found->end - found->start))
      found = elem;
  }
  return found ? found->Handle() : nullptr;
}

ElemNode* FakeDocuments::ElemParent(ElemNode* elem) {
  FakeElem* parent = FakeOf<FakeElem>(elem)->parent;
  return parent ? parent->Handle() : nullptr;
}

bool FakeDocuments::SameId(ExtId* a, ExtId* b) {
  return a && b && FakeOf<FakeId>(a)->name == FakeOf<FakeId>(b)->name;
}

SgmlDoc* FakeDocuments::LoadDocument(ExtId* id) {
  world_.Log("load " + world_.NameOf(id));
  for (auto& doc : world_.docs) {
    // Ids match by name, so another id object of the same name finds the same document. A hit adds
    // a use.
    if (doc->id && SameId(doc->id->Handle(), id)) {
      ++doc->uses;
      return doc->Handle();
    }
  }
  return nullptr;
}

}  // namespace vm::test
