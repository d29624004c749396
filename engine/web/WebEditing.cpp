// Editing a web: anchors on text ranges and graphic regions, links, and removing both.
#include <algorithm>

#include "core/Reentry.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicHost.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "web/Location.h"
#include "web/WebHost.h"
#include "web/WebImpl.h"
#include "web/WebList.h"

namespace vm {

namespace {

// A new external entity standing for the document or graphic of an entry.
CountedRef<ExtId> MakeEntryEntity(const std::string& name, ExtId* model) {
  const std::optional<std::string> path = model->GetPath();
  auto entity = MakeCounted<ExternalEntity>(nullptr, nullptr, name.c_str(),
                                            path ? path->c_str() : model->GetSystemId(),
                                            model->GetPublicId(), kExtGeneralEntity);
  if (auto* source = dynamic_cast<ExternalEntity*>(model)) {
    if (source->GetNotation()) entity->SetNotation(source->GetNotation());
    entity->SetType(source->GetType());
  }
  return CountedRef<ExtId>(std::move(entity));
}

}  // namespace

std::string WebImpl::FreeEntityName(const char* prefix) {
  for (;;) {
    std::string name = prefix + std::to_string(counter_++);
    if (!FindDocEntryByName(name)) return name;
  }
}

WebAnchorImpl* WebImpl::PushAnchor(WebDoc* entry, std::unique_ptr<EntityLoc> location) {
  entry->anchors.push_back(std::make_unique<WebAnchorImpl>(this, std::move(location), NextNumber()));
  return entry->anchors.back().get();
}

WebAnchor* WebImpl::AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) {
  if (!editing_ || !document || !document->Entity()) return nullptr;
  std::optional<RangeDesc> desc = DescribeRange(*document, start, int64_t{start} + length);
  if (!desc) return nullptr;
  WebDoc* entry = FindDocEntry(document->Entity());
  if (!entry) {
    CountedRef<ExtId> entity = MakeEntryEntity(FreeEntityName("DOC"), document->Entity());
    entry = FindOrAddDocEntry(entity.Get());
  }
  WebAnchorImpl* anchor =
      PushAnchor(entry, std::make_unique<ElementLoc>(entry->entity.Get(), std::move(*desc)));
  anchor->IndexIn(document);
  RelayoutViewsOf(document);
  MarkModified();
  return anchor;
}

WebAnchor* WebImpl::AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int32_t zoom) {
  if (!editing_ || !entity) return nullptr;
  WebDoc* entry = FindGraphicEntry(entity);
  if (!entry) {
    CountedRef<ExtId> made = MakeEntryEntity(FreeEntityName("ENT"), entity);
    entry = FindOrAddDocEntry(made.Get());
  }
  // Inside the grid as a web file reads a region back: x and y in 0..2047, width and height at
  // least 1 and cut at the grid's edge.
  constexpr int32_t kGrid = 2048;
  const int32_t x = std::clamp(left, 0, kGrid - 1);
  const int32_t y = std::clamp(top, 0, kGrid - 1);
  const GraphicRegion rect{x, y, std::min(std::max(width, 1), kGrid - x), std::min(std::max(height, 1), kGrid - y),
                           zoom};
  WebAnchorImpl* anchor = PushAnchor(entry, std::make_unique<HotspotLoc>(entry->entity.Get(), rect));
  MarkModified();
  if (GraphicHost* graphics = CurrentGraphicHost())
    graphics->Graphics().RebuildWebHotspots(entry->entity.Get(), this, anchor);
  return anchor;
}

void WebImpl::AddLink(WebAnchor* from, WebAnchor* to, bool notify) {
  auto* a = static_cast<WebAnchorImpl*>(from);
  auto* b = static_cast<WebAnchorImpl*>(to);
  if (!a || !b) return;
  links_.push_back({a, b});
  a->AddLinkCount(1);
  b->AddLinkCount(1);
  if (!notify) return;
  MarkModified();
  ExtId* first = a->Location().Entity();
  ExtId* second = b->Location().Entity();
  RelayoutViewsOfFile(first);
  if (second != first) RelayoutViewsOfFile(second);
}

std::vector<WebLink> WebImpl::TakeLinks(WebAnchor* anchor, WebAnchor* other) {
  auto ends = [](const WebLink& link, WebAnchor* a) { return link.from == a || link.to == a; };
  std::vector<WebLink> taken;
  // Walked newest first, as the list keeps them.
  for (size_t i = links_.size(); i-- > 0;) {
    const WebLink link = links_[i];
    if ((anchor && !ends(link, anchor)) || (other && !ends(link, other))) continue;
    links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
    link.from->AddLinkCount(-1);
    link.to->AddLinkCount(-1);
    taken.push_back(link);
  }
  return taken;
}

void WebImpl::TellLinksRemoved(const std::vector<WebLink>& links) {
  if (links.empty()) return;
  // The entities are held: a host hearing of a link may remove an anchor and its entry.
  std::vector<CountedRef<ExtId>> touched;
  auto remember = [&](ExtId* entity) {
    if (std::none_of(touched.begin(), touched.end(), [&](const auto& held) { return held.Get() == entity; }))
      touched.push_back(CountedRef<ExtId>::Share(entity));
  };
  for (const WebLink& link : links) {
    remember(link.from->Location().Entity());
    remember(link.to->Location().Entity());
  }
  MarkModified();
  for (const WebLink& link : links)
    if (list_ && list_->Holds(this))
      if (WebHost* host = CurrentWebHost()) host->LinksRemoved(link.from, link.to);
  for (const CountedRef<ExtId>& entity : touched) RelayoutViewsOfFile(entity.Get());
}

void WebImpl::RemoveLinks(WebAnchor* anchor, WebAnchor* other) {
  // Out of the list before the host hears of any: what it does meanwhile finds none of them.
  TellLinksRemoved(TakeLinks(anchor, other));
}

std::vector<WebAnchor*> WebImpl::CollectLinkEnds(WebAnchor* anchor) {
  std::vector<WebAnchor*> ends;
  for (const WebLink& link : links_) {
    if (link.from == anchor) ends.push_back(link.to);
    else if (link.to == anchor) ends.push_back(link.from);
  }
  return ends;
}

bool WebImpl::RemoveAnchor(WebAnchorImpl* anchor) {
  if (!editing_ || !anchor) return false;
  WebDoc* entry = EntryOf(anchor);
  if (!entry) return false;
  // Dead to the host from here: a delete asked for while it hears of this one finds it gone.
  MarkClosing(anchor);
  // Owned here until the host has heard of it, and out of every list it can be found through
  // before anything here may call the host: the indexes of the documents of its file, the
  // links, its entry (a document loaded while a view lays out would index the entry's anchors
  // again) and the bookmarks.
  auto held = std::find_if(entry->anchors.begin(), entry->anchors.end(),
                           [&](const auto& a) { return a.get() == anchor; });
  std::unique_ptr<WebAnchorImpl> owned = std::move(*held);
  entry->anchors.erase(held);
  CountedRef<ExtId> entity = CountedRef<ExtId>::Share(entry->entity.Get());
  if (entry->anchors.empty())
    docs_.erase(std::find_if(docs_.begin(), docs_.end(), [&](const auto& e) { return e.get() == entry; }));
  const bool text = owned->Location().IsTextLoc();
  CountedRef<ExtId> file = CountedRef<ExtId>::Share(owned->Location().Entity());
  // Out of every document of its file that indexed it, not only the first listed: none may
  // keep it once it goes.
  if (text)
    for (SgmlDoc* document : LoadedDocumentsOf(file.Get())) document->Locations().Remove(anchor);
  const std::vector<WebLink> links = TakeLinks(anchor, nullptr);
  const bool listed = list_ && list_->Holds(this);
  const bool bookmarked = listed && list_->TakeBookmark(anchor);
  MarkModified();
  // Now the host may hear of it.
  TellLinksRemoved(links);
  if (text) RelayoutViewsOfFile(file.Get());
  if (listed && list_->Holds(this)) list_->TellAnchorRemoved(anchor, bookmarked);
  if (!text)
    if (GraphicHost* graphics = CurrentGraphicHost())
      graphics->Graphics().DropWebHotspots(entity.Get(), this, anchor);
  return true;
}

}  // namespace vm
