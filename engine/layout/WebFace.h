// The face of a web below the views: what an anchor's marks and the engine's annotation and
// follow-link dialogs ask of the web an anchor belongs to.
//
// The web code completes it (Web derives from it); the views reach it through WebAnchor::Web().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Closable.h"

namespace vm {

class ExtId;
class SgmlDoc;
class WebAnchor;

// Closable: a host may close a web while the engine is still working on it.
class WebFace : public Closable {
 public:
  virtual ~WebFace() = default;

  // Whether the web is open for editing.
  virtual bool IsEditing() = 0;
  // The web's name, none when it has none (the base).
  virtual std::optional<std::string> GetName() { return std::nullopt; }
  // The other end of every link of the web that touches the anchor, in collection order.
  virtual std::vector<WebAnchor*> CollectLinkEnds(WebAnchor* anchor) = 0;
  // A new anchor on a text range or on a region of a graphic entity, or none.
  virtual WebAnchor* AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) = 0;
  virtual WebAnchor* AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                                      int32_t height, int32_t zoom) = 0;
  // The web's anchors on regions of the graphic entity (the same external entity); none in the
  // base.
  virtual std::vector<WebAnchor*> CollectGraphicAnchors(ExtId* entity) { (void)entity; return {}; }
  // Removes the links between the two anchors; their dialogs close. The base removes nothing.
  virtual void RemoveLinks(WebAnchor* anchor, WebAnchor* other) { (void)anchor, (void)other; }
  // Notes that the web changed since it was saved (an anchor's region moved). The base keeps
  // no such state.
  virtual void MarkModified() {}
};

}  // namespace vm
