// Fuzz target of condition expressions: the input is compiled and evaluated for every element of
// a small document and for an entity reference in it.
#include <memory>
#include <string_view>

#include "FuzzTargets.h"
#include "StyleFuzzDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/CondParse.h"

namespace vm::fuzz {
namespace {

void EvalAll(CondTest& test, SgmlDoc* doc, ElemNode* node) {
  for (; node; node = node->NextSibling()) {
    test.EvalElement(doc, node, nullptr);
    EvalAll(test, doc, node->FirstChild());
  }
}

}  // namespace

int FuzzCondition(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SgmlDoc* doc = StyleFuzzDoc();
  if (!doc) return 0;
  std::unique_ptr<CondTest> test =
      CondParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!test) return 0;
  EvalAll(*test, doc, doc->Root());
  if (ElemNode* ref = StyleFuzzRefNode()) {
    test->EvalEntity(ref->GetEntity(), doc, ref->Parent(), nullptr);
  }
  return 0;
}

}  // namespace vm::fuzz
