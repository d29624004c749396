// Walks an element subtree in document order: element starts, the character data between
// children, element ends. The base of the formatter and the text export.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;

class DocWalker {
 public:
  DocWalker() = default;
  DocWalker(const DocWalker&) = delete;
  DocWalker& operator=(const DocWalker&) = delete;
  virtual ~DocWalker() = default;

  // Non-zero skips the element's children and text.
  virtual int StartElement(ElemNode*) { return 0; }
  // 1 stops the walk over the rest of the element's children.
  virtual int CharacterData(ElemNode*, int64_t /*from*/, int64_t /*to*/) { return 0; }
  virtual int EndElement(ElemNode*) { return 0; }

  // Walks the subtree with an explicit stack (no depth or width recurses); answers EndElement's
  // answer for the element.
  int Run(ElemNode* element);
};

}  // namespace vm
