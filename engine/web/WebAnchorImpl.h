// An anchor of an engine web: its location, number, name and note (as places of the web's
// texts), link count and flags.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "layout/WebAnchor.h"
#include "web/EntityLoc.h"

namespace vm {

class WebImpl;

// Where a text of the web lies: a place of 0 or more in the web file's text, a negative one in
// the note store; length 0 is no text. Texts read from a file keep their whole length.
struct TextPlace {
  int32_t place = 0;
  int32_t length = 0;
};

class WebAnchorImpl final : public WebAnchor {
 public:
  enum Flag : uint8_t { kBookmark = 1, kHighlight = 2 };

  WebAnchorImpl(WebImpl* web, std::unique_ptr<EntityLoc> location, int32_t number);

  WebFace* Web() override;
  WebImpl* OwnWeb() const { return web_; }
  EntityLoc& Location() const { return *location_; }
  int32_t Number() const { return number_; }

  int32_t LinkCount() override { return linkCount_; }
  void AddLinkCount(int delta) { linkCount_ += delta; }
  bool IsBookmark() override { return (flags_ & kBookmark) != 0; }
  bool IsHighlight() const { return (flags_ & kHighlight) != 0; }
  int32_t NoteLength() override { return note_.length; }
  Graphic* IconGraphic(int icon) override;

  // The name (at most 80 characters); without one the start of the note, else "ANCHOR<n>".
  std::string GetName() override;
  bool SetName(const std::string& name) override { return ApplyName(name.c_str()); }
  // At most 2048 characters; empty without a note.
  std::string GetNote() override;
  bool SetNote(const std::string& note) override { return ApplyNote(note.c_str()); }
  void SetBookmark(bool bookmark) override { ApplyBookmark(bookmark); }
  // Only while the web is open for editing (else false, nothing changes): an empty or missing
  // text clears, a longer one is cut at 80 (name) or 2048 (note) characters, CR dropped. False,
  // the text as it was, when a web file could not give the text back (bytes 0x01, 0x1A) or the
  // note store did not take it.
  bool ApplyName(const char* name);
  bool ApplyNote(const char* note);
  // Only while editing; a change marks the web modified, updates the bookmark list and tells
  // the host.
  bool ApplyBookmark(bool bookmark);
  bool HasName() const { return name_.length > 0; }
  bool HasNote() const { return note_.length > 0; }
  // The whole texts, as the web file gets them.
  std::string FullName() const;
  std::string FullNote() const;

  // The reader's: texts and flags as the file gave them.
  void SetReadTexts(TextPlace name, TextPlace note, uint8_t flags);

  void Follow(LayoutView* view) override;
  void Locate(LayoutView* view) override;
  bool ResolveIn(SgmlDoc* document, int32_t* start, int32_t* length) override;
  void Remove() override;
  std::optional<int16_t> RegionZoom() override;
  std::optional<AnchorRegion> Region() override;
  void SetRegionZoom(int16_t zoom) override;

  // Enters the anchor's range in the document's location index; false when it does not
  // resolve there.
  bool IndexIn(SgmlDoc* document);

 private:
  WebImpl* web_;
  std::unique_ptr<EntityLoc> location_;
  int32_t number_;
  TextPlace name_;
  TextPlace note_;
  int32_t linkCount_ = 0;
  uint8_t flags_ = 0;
};

}  // namespace vm
