// An anchor of a web: a place in a document or a region of a graphic that links and notes are
// attached to.
//
// Declared with what the engine context asks of an anchor; the web code completes the class.
#pragma once

namespace vm {

class Web;

class WebAnchor {
 public:
  virtual ~WebAnchor() = default;

  // The web the anchor belongs to.
  virtual vm::Web* Web() = 0;
};

}  // namespace vm
