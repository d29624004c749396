// Fuzz target of document parsing: reads the input as a whole document (prolog and instance),
// then walks the tree and copies the text of every element; every external entity it names
// reads the input again.
#include <memory>
#include <string>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

namespace vm::fuzz {
namespace {

int Accept(const VmParseRecord*, VmWord) { return 1; }

void Walk(SgmlDoc& doc, const ElemNode* node) {
  for (; node; node = node->NextSibling()) {
    std::string text(static_cast<size_t>(node->End() > node->Start() ? node->End() - node->Start()
                                                                      : 0) * 2 + 2,
                     '\0');
    doc.CopyText(text.data(), node->Start(), node->End());
    Walk(doc, node->FirstChild());
  }
}

}  // namespace

int FuzzDoc(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/input.sgm", nullptr, 0);
  {
    HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
    parser.ParseDoc(id, false);
    if (SgmlDoc* doc = parser.Document()) Walk(*doc, doc->Root());
  }
  id->Release();
  return 0;
}

}  // namespace vm::fuzz
