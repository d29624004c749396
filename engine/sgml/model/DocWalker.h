// Walks an element subtree in document order: element starts, the character data between
// children, element ends. The base of the formatter and the text export.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;

class DocWalker {
 public:
  // With an element, walks it at once with the base operations (which do nothing); subclasses
  // pass none and call Run themselves.
  explicit DocWalker(ElemNode* element = nullptr, bool deleteAfterWalk = false);
  DocWalker(const DocWalker&) = delete;
  DocWalker& operator=(const DocWalker&) = delete;
  virtual ~DocWalker() = default;

  // Non-zero skips the element's children and text.
  virtual int StartElement(ElemNode*) { return 0; }
  // 1 stops the walk over the rest of the element's children.
  virtual int CharacterData(ElemNode*, int64_t /*from*/, int64_t /*to*/) { return 0; }
  virtual int EndElement(ElemNode*) { return 0; }

  // Walks the subtree; answers EndElement's answer for the element. A walker made to be deleted
  // after its walk deletes itself here.
  int Run(ElemNode* element);

 private:
  // The walk alone, with an explicit stack: no depth or width recurses.
  int Walk(ElemNode* element);

  bool deleteAfterWalk_;
};

}  // namespace vm
