// The annotation dialog.
#include "view/NoteDlg.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/Reentry.h"
#include "layout/WebAnchor.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

ViewHost* Host() { return CurrentViewHost(); }

// A note as the field shows it: every line break as CR LF.
std::string ShownNote(const std::string& note) {
  std::string shown;
  for (char c : note) {
    if (c == '\r') continue;
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

// The field's text as the note stores it: line breaks as LF.
std::string StoredNote(const std::string& field) {
  std::string note;
  for (size_t i = 0; i < field.size(); ++i)
    if (!(field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n')) note += field[i];
  return note;
}

}  // namespace

NoteDlg::NoteDlg(WebAnchor* anchor, const char* name)
    : web_(anchor ? anchor->Web() : nullptr), anchor_(anchor) {
  if (name) nameText_ = name;
  if (anchor) {
    bookmark_ = anchor->IsBookmark();
    zoomApplies_ = anchor->RegionZoom().has_value();
  }
}

NoteDlg::NoteDlg(WebFace* web, SgmlDoc* document, int32_t start, int32_t length, const char* name,
                 bool bookmark)
    : web_(web), document_(document), start_(start), length_(length), bookmark_(bookmark) {
  if (name) nameText_ = name;
  if (document_) document_->AddRef();
}

NoteDlg::NoteDlg(WebFace* web, ExtId* entity, int16_t x, int16_t y, int16_t w, int16_t h,
                 bool bookmark)
    : web_(web), entity_(entity), x_(x), y_(y), w_(w), h_(h), bookmark_(bookmark),
      zoomApplies_(true) {
  if (entity_) entity_->AddRef();
  if (ViewHost* host = Host()) nameText_ = host->InterfaceText(kTextHotspot);
}

NoteDlg::~NoteDlg() {
  if (document_) document_->Release();
  if (entity_) entity_->Release();
}

int16_t NoteDlg::ZoomOfPercentText(const std::string& text) {
  int64_t percent = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    percent = std::min<int64_t>(percent * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int16_t>(std::clamp<int64_t>((percent * 256 + 50) / 100, 0, INT16_MAX));
}

std::string NoteDlg::PercentTextOfZoom(int16_t zoom) {
  if (zoom == 0) return std::string();
  return std::to_string((static_cast<int32_t>(zoom) * 100 + 128) / 256);
}

void NoteDlg::UpdateWebState() {
  ViewHost* host = Host();
  const bool open = WebIsEditing();
  if (host) SetItemText(kNoteWebState, host->InterfaceText(open ? kTextWebOpen : kTextWebClosed));
  SetReadOnly(kNoteText, !open);
  SetReadOnly(kNoteName, !open);
  EnableItem(kNoteBookmark, open);
  // Remove needs an anchor, zoom a picture region, whatever the web's state.
  EnableItem(kNoteRemove, open && anchor_);
  EnableItem(kNoteZoom, open && zoomApplies_);
}

int NoteDlg::Init() {
  ViewHost* host = Host();
  // What the fields hold after filling (a single-line field keeps one line) is what OK compares.
  SetItemText(kNoteName, nameText_ ? *nameText_ : anchor_ ? anchor_->GetName() : std::string());
  shownName_ = ItemText(kNoteName);
  UpdateWebState();
  std::optional<std::string> webName = web_ ? web_->GetName() : std::nullopt;
  SetItemText(kNoteWebName,
              webName ? *webName : host ? host->InterfaceText(kTextUntitled) : std::string());
  SetItemText(kNoteText, anchor_ ? ShownNote(anchor_->GetNote()) : std::string());
  shownNote_ = ItemText(kNoteText);
  CheckButton(kNoteBookmark, bookmark_ ? 1 : 0);
  if (anchor_) {
    if (anchor_->LinkCount() == 0) EnableItem(kNoteLinks, false);
    if (std::optional<int16_t> zoom = anchor_->RegionZoom())
      SetItemText(kNoteZoom, PercentTextOfZoom(*zoom));
  } else {
    EnableItem(kNoteLocate, false);
    EnableItem(kNoteLinks, false);
  }
  FocusItem(kNoteText);
  return 1;
}

bool NoteDlg::Ok() {
  ViewHost* host = Host();
  if (!host) return true;
  const bool creating = !anchor_;
  if (creating) {
    if (web_ && document_)
      anchor_ = web_->AddTextAnchor(document_, start_, length_);
    else if (web_ && entity_)
      anchor_ = web_->AddGraphicAnchor(entity_, x_, y_, w_, h_, 0);
  }
  if (!anchor_ || !WebIsEditing()) return true;
  // Only what the user changed is stored: an unedited note or name stays as it was.
  const std::string note = ItemText(kNoteText);
  if (note != shownNote_) {
    if (!anchor_->SetNote(StoredNote(note))) return false;
    shownNote_ = note;
  }
  std::string name = ItemText(kNoteName);
  name.resize(std::min(name.size(), kAnchorNameLimit));
  if (name != shownName_ || nameText_) {
    const bool wasBookmark = anchor_->IsBookmark();
    if (!anchor_->SetName(name)) return false;
    shownName_ = name;
    nameText_.reset();
    if (wasBookmark && IsChecked(kNoteBookmark)) host->RaiseEvent(0, VM_EV_MARKS_CHANGED, 0, 0);
  }
  if (zoomApplies_) anchor_->SetRegionZoom(ZoomOfPercentText(ItemText(kNoteZoom)));
  anchor_->SetBookmark(IsChecked(kNoteBookmark) != 0);
  return true;
}

void NoteDlg::FollowOneLink(ViewHost* host) {
  WebFace* web = anchor_->Web();
  std::vector<WebAnchor*> ends = web ? web->CollectLinkEnds(anchor_) : std::vector<WebAnchor*>();
  if (host && !ends.empty()) host->GotoAnchor(anchor_, ends.front());
}

int NoteDlg::Command(int id, int, int* result) {
  ViewHost* host = Host();
  // A host may delete the anchor while the dialog is open (it goes when the outermost call
  // returns): the dialog then acts on it no more, and what was typed cannot be kept.
  const bool removed = anchor_ && IsClosing(anchor_);
  switch (id) {
    case kDlgIdOk:
      if (removed) {
        ShowEngineMessage(kMsgNoteOfRemovedAnchor);
        *result = kDlgResultCancel;
        return 0;
      }
      if (!Ok()) return 1;
      *result = kDlgResultOk;
      return 0;
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    case kNoteLinks:
      if (!anchor_ || removed) return 1;
      if (anchor_->LinkCount() != 1) {
        *result = kDlgResultPartner;
        return 0;
      }
      FollowOneLink(host);
      return 1;
    case kNoteLocate:
      if (anchor_ && !removed) anchor_->Locate(nullptr);
      return 1;
    case kNoteRemove:
      // The web closes the anchor's dialogs, this one included, before the anchor goes.
      if (anchor_ && !removed && WebIsEditing()) anchor_->Remove();
      return 1;
    default:
      return 1;
  }
}

}  // namespace vm
