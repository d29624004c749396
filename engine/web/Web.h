// A hypertext web: anchors in documents and graphics, the links between them, notes and
// bookmarks, read from and saved to a web file.
//
// Declared with what the engine context asks of a web beyond its face (layout/WebFace.h, what
// anchors and the dialogs ask); the web code completes the class.
#pragma once

#include <cstdint>

#include "layout/WebFace.h"

namespace vm {

class Graphic;
class OutSink;
class WebAnchor;

class Web : public WebFace {
 public:
  // Links the anchors; with notify set the web is marked modified and the views refreshed.
  virtual void AddLink(WebAnchor* from, WebAnchor* to, bool notify) = 0;

  // How many documents opened the web through their DOCWEB instructions; negative for a web
  // the host opened itself, which the documents leave alone.
  virtual int32_t DocWebCount() = 0;
  virtual void SetDocWebCount(int32_t count) = 0;
  // Whether the host holds the web open (VmOpenWeb and the like): its close, not the
  // documents', saves the web.
  virtual bool HostHoldsOpen() = 0;
  // Whether the web's own file is behind its edits (a save elsewhere leaves it behind).
  virtual bool IsModified() = 0;
  // Writes the web to the stream, or to its own storage when none is given; true when written.
  virtual bool Save(OutSink* stream) = 0;
  // Whether the web holds all its file held: the web DTD was found and every anchor read. A
  // web read short would lose the rest to a save no one asked for.
  virtual bool ReadWhole() { return true; }
  virtual void EndEdit() = 0;

  // The icon graphics the web shows beside anchors with notes, bookmarks and links; none when
  // it has none.
  enum Icon : int { kNoteIcon = 0, kBookmarkIcon = 1, kLinkIcon = 2 };
  virtual Graphic* IconGraphic(int icon) { (void)icon; return nullptr; }
};

// The save a web's last close makes: an edited web behind its edits is saved to its own file and
// its editing ended. False when that save failed (message 40 told); the edits are then kept.
inline bool SaveForLastClose(Web& web) {
  if (!web.IsEditing() || !web.IsModified()) return true;
  if (!web.Save(nullptr)) return false;
  web.EndEdit();
  return true;
}

// The save no host asked for, which the stop and a web's last naming document make: a web read
// short is left as its file holds it, its edits dropped with it.
inline bool SaveUnasked(Web& web) { return !web.ReadWhole() || SaveForLastClose(web); }

}  // namespace vm
