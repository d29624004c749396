// An anchor of an engine web.
#include "web/WebAnchorImpl.h"

#include <algorithm>
#include <cstring>

#include "sgml/model/SgmlDoc.h"
#include "web/WebHost.h"
#include "web/WebImpl.h"
#include "web/WebList.h"
#include "web/WebWriter.h"

namespace vm {

// Keeps an anchor's state and answers for it: the name and note are only places, read back through
// the web, and the location object resolves to a text range or gives a graphic region. Name, note
// and bookmark changes need the web open for editing and mark it modified, while SetReadTexts
// stores what the reader found without either step. The web owns the anchor through its entry and
// is held here as a plain pointer; the location is owned by the anchor.
WebAnchorImpl::WebAnchorImpl(WebImpl* web, std::unique_ptr<EntityLoc> location, int32_t number)
    : web_(web), location_(std::move(location)), number_(number) {}

WebFace* WebAnchorImpl::Web() { return web_; }

Graphic* WebAnchorImpl::IconGraphic(int icon) { return web_->IconGraphic(icon); }

std::string WebAnchorImpl::FullName() const { return web_->ReadText(name_.place, name_.length); }

std::string WebAnchorImpl::FullNote() const { return web_->ReadText(note_.place, note_.length); }

std::string WebAnchorImpl::GetName() {
  // Cut here as well as on storing, because texts read from a file keep their whole length. With
  // neither name nor note, number 7 gives "ANCHOR7".
  if (HasName()) return FullName().substr(0, WebImpl::kMaxName);
  if (HasNote()) return FullNote().substr(0, WebImpl::kMaxName);
  return "ANCHOR" + std::to_string(number_);
}

std::string WebAnchorImpl::GetNote() { return FullNote().substr(0, WebImpl::kMaxNote); }

namespace {

// Stores the text cut at the limit as the place's new text (none for an empty text); false,
// with the place as it was, when the web file could not give it back or it was not stored.
bool StoreText(WebImpl& web, TextPlace& place, const char* text, size_t limit) {
  const std::optional<std::string> kept = WebFileKeeps(text ? text : "");
  if (!kept) return false;
  // The limit counts what WebFileKeeps gave back, not the characters passed in.
  const size_t length = std::min(kept->size(), limit);
  if (length == 0) {
    place = TextPlace{};
    return true;
  }
  const std::optional<int32_t> stored = web.AppendText(std::string_view(*kept).substr(0, length));
  // The place is replaced only after the text is stored, so a failure keeps the old one.
  if (!stored) return false;
  place = TextPlace{*stored, static_cast<int32_t>(length)};
  return true;
}

}  // namespace

bool WebAnchorImpl::ApplyName(const char* name) {
  // Editing is tested first, so a web not open for editing gets no text appended.
  if (!web_->IsEditing() || !StoreText(*web_, name_, name, WebImpl::kMaxName)) return false;
  web_->MarkModified();
  return true;
}

bool WebAnchorImpl::ApplyNote(const char* note) {
  if (!web_->IsEditing() || !StoreText(*web_, note_, note, WebImpl::kMaxNote)) return false;
  web_->MarkModified();
  return true;
}

bool WebAnchorImpl::ApplyBookmark(bool bookmark) {
  if (!web_->IsEditing()) return false;
  // Setting the same state succeeds without marking the web modified or telling the host.
  if (bookmark == IsBookmark()) return true;
  web_->MarkModified();
  // Touches only the bookmark bit: flags 3 without it become 2, the highlight kept.
  flags_ = static_cast<uint8_t>(bookmark ? flags_ | kBookmark : flags_ & ~kBookmark);
  if (WebList* list = web_->List()) {
    if (bookmark)
      list->AddBookmark(this);
    else
      list->RemoveBookmark(this);
  }
  if (WebHost* host = CurrentWebHost()) host->MarksChanged();
  if (web_->IconEntity(WebImpl::kBookmarkIcon)) RelayoutViewsOfFile(location_->Entity());
  return true;
}

void WebAnchorImpl::SetReadTexts(TextPlace name, TextPlace note, uint8_t flags) {
  name_ = name;
  note_ = note;
  flags_ = flags;
}

void WebAnchorImpl::Follow(LayoutView* view) {
  WebHost* host = CurrentWebHost();
  if (!host) return;
  // A note goes before any links, and an anchor with neither also gets the note dialog.
  if (HasNote() || linkCount_ == 0) {
    host->ShowNoteDialog(this);
  } else if (linkCount_ == 1) {
    const std::vector<WebAnchor*> ends = web_->CollectLinkEnds(this);
    if (!ends.empty()) host->GoToAnchor(view, this, ends.front());
  } else {
    host->ShowLinkDialog(this);
  }
}

void WebAnchorImpl::Locate(LayoutView* view) { location_->GoTo(this, view); }

bool WebAnchorImpl::ResolveIn(SgmlDoc* document, int32_t* start, int32_t* length) {
  ExtId* entity = document ? document->Entity() : nullptr;
  // Files are compared with Equals, so another entity object for the same file can match. The
  // outputs are written only on success.
  if (!entity || !location_->IsTextLoc() || !location_->Entity() ||
      !location_->Entity()->Equals(*entity))
    return false;
  int64_t from = 0;
  int64_t count = 0;
  if (!location_->Resolve(document, &from, &count)) return false;
  *start = static_cast<int32_t>(from);
  *length = static_cast<int32_t>(count);
  return true;
}

// A removal that goes through destroys this object before the call returns, so nothing may use the
// anchor afterwards.
void WebAnchorImpl::Remove() { web_->RemoveAnchor(this); }

std::optional<int16_t> WebAnchorImpl::RegionZoom() {
  const std::optional<GraphicRegion> region = location_->GetRegion();
  if (!region) return std::nullopt;
  return static_cast<int16_t>(region->zoom);
}

std::optional<AnchorRegion> WebAnchorImpl::Region() {
  const std::optional<GraphicRegion> rect = location_->GetRegion();
  if (!rect) return std::nullopt;
  AnchorRegion region;
  region.rect = *rect;
  // Only a HotspotLoc has a shape of its own, and points are filled in for a polygon alone.
  if (auto* spot = dynamic_cast<HotspotLoc*>(location_.get())) {
    region.shape = spot->Shape();
    if (region.shape == AnchorRegion::kPolygon) region.points = spot->GetPoints();
  }
  region.line = location_->GetLine();
  return region;
}

void WebAnchorImpl::SetRegionZoom(int16_t zoom) {
  if (!location_->GetRegion()) return;
  location_->SetZoom(zoom);
  web_->MarkModified();
}

bool WebAnchorImpl::IndexIn(SgmlDoc* document) {
  int64_t start = 0;
  int64_t length = 0;
  if (!location_->Resolve(document, &start, &length)) return false;
  // The index gets a plain pointer, which RemoveAnchor takes out of the loaded documents before
  // the anchor is destroyed. Unlike ResolveIn, this does not compare files, so the caller must
  // pass a document of the anchor's file.
  document->Locations().Insert(this, static_cast<int32_t>(start), static_cast<int32_t>(length));
  return true;
}

}  // namespace vm
