// What the engine context asks of the display tree: the formatted displays under the display
// root, each node's kind, document and top element, the node covering a range, and uses.
//
// Display nodes are opaque here. The base answers "nothing there"; the display tree installs
// the real implementation, tests install recording fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ServiceSlot.h"

namespace vm {

class DisplayNode;
class ElemNode;
class SgmlDoc;

// Display kinds: 1 node, 2 document display, 3 navigator display, 4 print job.
inline constexpr int kDisplayNode = 1;
inline constexpr int kDisplayDocument = 2;

class DisplayServices : public ServiceSlot<DisplayServices> {
 public:
  DisplayServices() = default;
  DisplayServices(const DisplayServices&) = delete;
  DisplayServices& operator=(const DisplayServices&) = delete;
  virtual ~DisplayServices() = default;

  // The displays of formatted documents, in the display root's order.
  virtual std::vector<DisplayNode*> Displays() { return {}; }
  virtual int Kind(DisplayNode*) { return 0; }
  virtual SgmlDoc* Document(DisplayNode*) { return nullptr; }
  virtual ElemNode* TopElement(DisplayNode*) { return nullptr; }
  // The node of the display that covers [start, end), or none.
  virtual DisplayNode* FindCovering(DisplayNode*, int32_t /*start*/, int32_t /*end*/) {
    return nullptr;
  }
  // The formatted display node of the document that holds [start, end), or none.
  virtual DisplayNode* FindNodeForDocRange(SgmlDoc*, int32_t /*start*/, int32_t /*end*/) {
    return nullptr;
  }
  virtual void AddUse(DisplayNode*) {}
  // Formats every display of the document again.
  virtual void ReformatDocumentUsers(SgmlDoc*) {}
};

}  // namespace vm
