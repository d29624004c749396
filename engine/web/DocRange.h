// A resolved link target or location: a text range [start, end) of a target document, the
// element it belongs to, and the element of the source document the link started from.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

struct DocRange {
  // The node's own range; the target's root element for none.
  DocRange(SgmlDoc* target, ElemNode* at, SgmlDoc* source = nullptr, ElemNode* sourceAt = nullptr)
      : sourceDocument(CountedRef<SgmlDoc>::Share(source)),
        sourceNode(sourceAt),
        document(CountedRef<SgmlDoc>::Share(target)),
        node(at ? at : (target ? target->Root() : nullptr)) {
    if (node) {
      start = node->Start();
      end = node->End();
    }
  }

  CountedRef<SgmlDoc> sourceDocument;
  ElemNode* sourceNode = nullptr;
  CountedRef<SgmlDoc> document;
  ElemNode* node = nullptr;
  int64_t start = 0;
  int64_t end = 0;
};

}  // namespace vm
