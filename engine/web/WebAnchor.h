// An anchor of a web: a place in a document or a region of a graphic that links and notes are
// attached to.
//
// Declared with what the engine context asks of an anchor; the web code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class DocView;
class Web;

class WebAnchor {
 public:
  virtual ~WebAnchor() = default;

  // The web the anchor belongs to.
  virtual vm::Web* Web() = 0;
  // Its links, whether it is a bookmark, and its note's length (0: none). The base has none.
  virtual int32_t LinkCount() { return 0; }
  virtual bool IsBookmark() { return false; }
  virtual int32_t NoteLength() { return 0; }
  // Opens its note, follows its one link or offers a choice of its links, in the view when one
  // is given. The base follows nothing.
  virtual void Follow(DocView* view) { (void)view; }
};

}  // namespace vm
