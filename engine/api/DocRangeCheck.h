// The range check of the exports that take a text range of a document.
#pragma once

#include "api/Vellumat.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

// Both ends inside the document element, taken as 64-bit values so that no sum wraps.
inline bool CheckDocRange(const SgmlDoc& doc, VmWord position, VmWord length) {
  const ElemNode* root = doc.Root();
  if (!root || !doc.Text() || position < 0 || length < 0) return false;
  if (position < root->Start() || position > root->End()) return false;
  return length <= static_cast<VmWord>(root->End()) - position;
}

}  // namespace vm
