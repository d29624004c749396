// An anchor of a web: a place in a document or a region of a graphic that links and notes are
// attached to.
//
// Declared with what layout and the engine context ask of an anchor (the anchor marks and link
// items of a line ask it directly); the web code completes the class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Closable.h"
#include "layout/Hotspot.h"

namespace vm {

class Graphic;
class LayoutView;
class SgmlDoc;
class WebFace;

// Where an anchor on a picture lies: its rectangle and zoom, the outline's shape and points,
// and its line colour.
struct AnchorRegion {
  enum Shape : int { kRectangle = 0, kEllipse = 1, kPolygon = 2 };
  GraphicRegion rect;
  int shape = kRectangle;
  std::vector<HotspotPoint> points;  // the polygon's, in the rectangle's own 2048 grid
  std::optional<uint32_t> line;      // 0x00BBGGRR
};

// Closable: a host may delete an anchor while the engine is still working on it.
class WebAnchor : public Closable {
 public:
  virtual ~WebAnchor() = default;

  // The web the anchor belongs to, as anchors and dialogs ask it.
  virtual WebFace* Web() = 0;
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
  // Shows where the anchor is (its document or picture), in the view when one is given. The
  // base shows nothing.
  virtual void Locate(LayoutView* view) { (void)view; }
  // The text range the anchor's location gives in the document, when the location is in a
  // document equal to it (the same external identifier). The base resolves nothing.
  virtual bool ResolveIn(SgmlDoc* document, int32_t* start, int32_t* length) {
    (void)document, (void)start, (void)length;
    return false;
  }

  // What the annotation and follow-link dialogs show and edit. The base has no name (its web
  // makes one up) and no note, and changes nothing. The setters answer false when the text was
  // not stored (the old one stays).
  virtual std::string GetName() { return std::string(); }
  virtual bool SetName(const std::string& name) {
    (void)name;
    return false;
  }
  virtual std::string GetNote() { return std::string(); }
  virtual bool SetNote(const std::string& note) {
    (void)note;
    return false;
  }
  virtual void SetBookmark(bool bookmark) { (void)bookmark; }
  // Takes the anchor out of its web and deletes it; its dialogs close first.
  virtual void Remove() {}
  // The zoom (1/256, 0: none) of an anchor on a picture region; none for other anchors.
  virtual std::optional<int16_t> RegionZoom() { return std::nullopt; }
  // The region of an anchor on a picture; none for other anchors (the base).
  virtual std::optional<AnchorRegion> Region() { return std::nullopt; }
  virtual void SetRegionZoom(int16_t zoom) { (void)zoom; }
};

}  // namespace vm
