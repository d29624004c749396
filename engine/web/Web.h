// A hypertext web: anchors in documents and graphics, the links between them, notes and
// bookmarks, read from and saved to a web file.
//
// Declared with what the engine context asks of a web; the web code completes the class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class ExtId;
class Graphic;
class OutSink;
class SgmlDoc;
class WebAnchor;

class Web {
 public:
  virtual ~Web() = default;

  // The other end of every link of the web that touches the anchor, in collection order.
  virtual std::vector<WebAnchor*> CollectLinkEnds(WebAnchor* anchor) = 0;
  // A new anchor on a text range or on a region of a graphic entity, or none.
  virtual WebAnchor* AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) = 0;
  virtual WebAnchor* AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                                      int32_t height, int32_t zoom) = 0;
  // Links the anchors; with notify set the web is marked modified and the views refreshed.
  virtual void AddLink(WebAnchor* from, WebAnchor* to, bool notify) = 0;

  // How many documents opened the web through their DOCWEB instructions; negative for a web
  // the host opened itself, which the documents leave alone.
  virtual int32_t DocWebCount() = 0;
  virtual void SetDocWebCount(int32_t count) = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsModified() = 0;
  // Writes the web to the stream, or to its own storage when none is given; true when written.
  virtual bool Save(OutSink* stream) = 0;
  virtual void EndEdit() = 0;

  // The icon graphics the web shows beside anchors with notes, bookmarks and links; none when
  // it has none.
  enum Icon : int { kNoteIcon = 0, kBookmarkIcon = 1, kLinkIcon = 2 };
  virtual Graphic* IconGraphic(int icon) { (void)icon; return nullptr; }

  // The web's name, none when it has none (the base).
  virtual std::optional<std::string> GetName() { return std::nullopt; }
  // Removes the links between the two anchors; their dialogs close. The base removes nothing.
  virtual void RemoveLinks(WebAnchor* anchor, WebAnchor* other) { (void)anchor, (void)other; }
};

}  // namespace vm
