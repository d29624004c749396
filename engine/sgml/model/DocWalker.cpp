// The document walker.
#include "sgml/model/DocWalker.h"

#include <vector>

#include "sgml/model/ElemNode.h"

namespace vm {

int DocWalker::Run(ElemNode* element) {
  // Each frame is an element whose children are being walked; `child` is the one under way.
  struct Frame {
    ElemNode* element;
    ElemNode* child;
  };
  std::vector<Frame> stack;
  int result = 0;
  ElemNode* entering = element;
  for (;;) {
    if (entering) {
      ElemNode* e = entering;
      entering = nullptr;
      ElemNode* first = e->FirstChild();
      bool descend = false;
      if (StartElement(e) == 0) {
        if (!first) {
          if (e->Start() < e->End()) CharacterData(e, e->Start(), e->End());
        } else if (e->Start() >= first->Start() ||
                   CharacterData(e, e->Start(), first->Start()) != 1) {
          descend = true;
        }
      }
      if (descend) {
        stack.push_back({e, first});
        entering = first;
        continue;
      }
      result = EndElement(e);
      if (stack.empty()) return result;
    }
    // The child on top of the stack has been walked: text after it, then its next sibling.
    Frame& frame = stack.back();
    ElemNode* done = frame.child;
    ElemNode* next = done->NextSibling();
    if (next) {
      if (done->End() >= next->Start() ||
          CharacterData(frame.element, done->End(), next->Start()) != 1) {
        frame.child = next;
        entering = next;
        continue;
      }
    } else if (done->End() < frame.element->End()) {
      CharacterData(frame.element, done->End(), frame.element->End());
    }
    ElemNode* finished = frame.element;
    stack.pop_back();
    result = EndElement(finished);
    if (stack.empty()) return result;
  }
}

}  // namespace vm
