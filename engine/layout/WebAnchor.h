// An anchor of a web: a place in a document or a region of a graphic that links and notes are
// attached to.
//
// Declared with what layout and the engine context ask of an anchor (the anchor marks and link
// items of a line ask it directly); the web code completes the class.
#pragma once

#include <cstdint>

namespace vm {

class Graphic;
class LayoutView;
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
  // The icon graphic the anchor's web shows for notes, bookmarks or links; none when it has none.
  enum WebIcon : int { kNoteIcon = 0, kBookmarkIcon = 1, kLinkIcon = 2 };
  virtual Graphic* IconGraphic(int icon) { (void)icon; return nullptr; }
  // Opens its note, follows its one link or offers a choice of its links, in the view when one
  // is given. The base follows nothing.
  virtual void Follow(LayoutView* view) { (void)view; }
};

}  // namespace vm
