// The annotation dialog: shows and edits an anchor's name, note, bookmark flag and zoom, or makes
// a new anchor on a text range or a picture region when OK is pressed.
#pragma once

#include <optional>
#include <string>

#include "core/EngineMessages.h"
#include "view/AnchorDlg.h"

namespace vm {

class ExtId;
class SgmlDoc;
class ViewHost;

// Control ids of the annotation template.
enum NoteDlgItem : int {
  kNoteWebState = 101,
  kNoteWebName = 102,
  kNoteName = 103,
  kNoteZoom = 104,
  kNoteBookmark = 105,
  kNoteLinks = 106,
  kNoteLocate = 107,
  kNoteText = 108,
  kNoteRemove = 109,
};

// Names are read as at most this many characters.
inline constexpr size_t kAnchorNameLimit = 79;

class NoteDlg : public AnchorDlg {
 public:
  // An existing anchor; the name, when given, is the one the name field starts with.
  NoteDlg(WebAnchor* anchor, const char* name);
  // A new anchor on a text range (the document is held while the dialog lives).
  NoteDlg(WebFace* web, SgmlDoc* document, int32_t start, int32_t length, const char* name,
          bool bookmark);
  // A new anchor on a region of a picture (the entity is held), named by the hotspot text.
  NoteDlg(WebFace* web, ExtId* entity, int16_t x, int16_t y, int16_t w, int16_t h, bool bookmark);
  ~NoteDlg() override;

  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kNote; }
  int Init() override;
  int Command(int id, int code, int* result) override;
  WebAnchor* Anchor() const override { return anchor_; }
  WebFace* Web() const override { return web_; }
  void UpdateWebState() override;

  // The zoom a percentage field stores: (percent x 256 + 50) / 100 kept within 0..32767; an
  // empty field or one without leading digits gives 0.
  static int16_t ZoomOfPercentText(const std::string& text);
  // The percentage a zoom shows: (zoom x 100 + 128) / 256; empty for no zoom.
  static std::string PercentTextOfZoom(int16_t zoom);

 private:
  // Stores what the user changed; false when the note or the name was not stored (the store
  // showed why), and the dialog stays open with the text the user typed.
  bool Ok();
  // Goes to the other end of the anchor's first link, when it has one.
  void FollowOneLink(ViewHost* host);

  WebFace* web_ = nullptr;
  WebAnchor* anchor_ = nullptr;
  std::string shownNote_;  // what the note field held after Init (line breaks as CR LF)
  std::string shownName_;  // what the name field held after Init
  std::optional<std::string> nameText_;
  SgmlDoc* document_ = nullptr;
  int32_t start_ = 0, length_ = 0;
  ExtId* entity_ = nullptr;
  int16_t x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool bookmark_ = false;
  bool zoomApplies_ = false;  // an anchor on a picture region, or one to be made
};

}  // namespace vm
