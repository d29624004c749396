/*
 * Builds a small document from a markup string, finds elements in it by type name, and turns range
 * lists into text that a test can compare as one string. The constructor fills the DTD and the
 * document together, and both stay held until the destructor releases them, the document first.
 */
#include "SearchTestDoc.h"

#include <vector>

#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "support/DocBuilder.h"

namespace vm::test {

SearchTestDoc::SearchTestDoc(std::string_view description) { BuildDoc(*dtd_, *doc_, description); }

SearchTestDoc::~SearchTestDoc() {
  doc_->Release();
  dtd_->Release();
}

ElemNode* SearchTestDoc::Find(std::string_view name) {
  std::vector<ElemNode*> stack{doc_->Root()};
  while (!stack.empty()) {
    ElemNode* e = stack.back();
    stack.pop_back();
    if (name == e->TypeNameText()) return e;
    std::vector<ElemNode*> children;
    for (ElemNode* c = e->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
    // Children go on the stack last to first, so the first child is popped next and the walk meets
    // elements in document order.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return nullptr;
}

std::string DumpRanges(const RangeList& list) {
  std::string out;
  for (RangeItem* item = list.FirstItem(); item; item = item->NextItem()) {
    if (!out.empty()) out += ' ';
    out += "[" + std::to_string(item->Start()) + "," + std::to_string(item->End()) + ")";
    if (item->Element()) out += std::string(" <") + item->Element()->TypeNameText() + ">";
  }
  return out;
}

}  // namespace vm::test
