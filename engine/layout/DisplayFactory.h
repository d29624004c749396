// The display tree as the engine context reaches it beyond the members of one display: the
// displays of the formatted documents, the node that shows a range, and reformatting after a
// document changed. The factory owns the display root, which every document display joins as it
// is made.
//
// The engine context holds one, made by NewDisplayFactory; tests put fakes in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class DisplayNode;
class DisplayRoot;
class SgmlDoc;

class DisplayFactory {
 public:
  virtual ~DisplayFactory() = default;

  // The root of the live displays, or none.
  virtual DisplayRoot* Root() = 0;

  // The root displays of the formatted documents, in the display root's order.
  virtual std::vector<DisplayNode*> Displays() = 0;
  // The node of a formatted display of the document that covers [position, position + length),
  // or none.
  virtual DisplayNode* FindNodeForDocRange(SgmlDoc* document, int32_t position,
                                           int32_t length) = 0;
  // Formats every display of the document again; the views showing them follow.
  virtual void ReformatDocumentUsers(SgmlDoc* document) = 0;
};

// The display tree's factory for a new engine context, with a display root of its own; the
// displays still live when it goes are deleted.
std::unique_ptr<DisplayFactory> NewDisplayFactory();

}  // namespace vm
