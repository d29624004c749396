// The open webs and the bookmark list.
#include "web/WebList.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/FileStream.h"
#include "sgml/resources/ExtId.h"
#include "web/WebHost.h"
#include "web/WebImpl.h"

namespace vm {

WebList::WebList() = default;

WebList::~WebList() {
  // The context is going: documents still loaded forget the anchors, nobody else is told.
  for (const auto& web : webs_) web->DetachLoadedDocuments();
}

WebImpl* WebList::AddWeb(std::unique_ptr<WebImpl> web) {
  WebImpl* added = web.get();
  webs_.push_back(std::move(web));
  added->SetList(this);
  added->Activate();
  return added;
}

namespace {

std::optional<FileIdentity> IdentityOf(const ExtId* entity) {
  const std::optional<std::string> path = entity ? entity->GetPath() : std::nullopt;
  return path ? FileIdentityOf(path->c_str()) : std::nullopt;
}

}  // namespace

bool WebList::ReadFrom(const WebImpl& web, const char* path) {
  const std::optional<std::string> held = web.Entity() ? web.Entity()->GetPath() : std::nullopt;
  return held && IsSameFile(held->c_str(), path);
}

WebImpl* WebList::FindWeb(ExtId* entity) const {
  if (!entity) return nullptr;
  // A web on its way out is not opened again (its going's events may ask): an open from there
  // reads the file into a web of its own.
  auto found = [&](const auto& web) { return web->IsActive() && web->InNameLookup(); };
  for (const auto& web : webs_)
    if (found(web) && web->Entity() && web->Entity()->Equals(*entity)) return web.get();
  // Another name of the same file (a link): one file is one web, whose saves keep every edit.
  const std::optional<FileIdentity> file = IdentityOf(entity);
  if (!file) return nullptr;
  for (const auto& web : webs_)
    if (found(web) && IdentityOf(web->Entity()) == file) return web.get();
  return nullptr;
}

bool WebList::HoldsFile(const char* path) const {
  return std::any_of(webs_.begin(), webs_.end(), [&](const auto& web) { return ReadFrom(*web, path); });
}

bool WebList::Holds(const void* web) const {
  return std::any_of(webs_.begin(), webs_.end(), [&](const auto& held) { return held.get() == web; });
}

void WebList::DeleteWeb(WebImpl* web) {
  auto held = std::find_if(webs_.begin(), webs_.end(), [&](const auto& w) { return w.get() == web; });
  if (held == webs_.end()) return;
  web->Deactivate();
  // Found again: the host may have closed other webs while it heard of this one.
  held = std::find_if(webs_.begin(), webs_.end(), [&](const auto& w) { return w.get() == web; });
  if (held == webs_.end()) return;
  std::unique_ptr<WebImpl> owned = std::move(*held);
  webs_.erase(held);
}

void WebList::AttachDocument(SgmlDoc* document) {
  // A web on its way out (its going relays out views, whose events may load a document) marks
  // no document again.
  for (const auto& web : webs_)
    if (web->IsActive()) web->AttachDocument(document);
}

void WebList::AddBookmark(WebAnchorImpl* anchor) { bookmarks_.insert(bookmarks_.begin(), anchor); }

void WebList::RemoveBookmark(WebAnchorImpl* anchor) { std::erase(bookmarks_, anchor); }

void WebList::TakeWebBookmarks(WebImpl* web) {
  std::erase_if(bookmarks_, [&](WebAnchorImpl* anchor) { return anchor->OwnWeb() == web; });
}

void WebList::TellWebGoing(WebImpl* web) {
  if (WebHost* host = CurrentWebHost()) {
    host->WebGoing(web);
    host->MarksChanged();
  }
}

bool WebList::TakeBookmark(WebAnchorImpl* anchor) { return std::erase(bookmarks_, anchor) != 0; }

void WebList::TellAnchorRemoved(WebAnchorImpl* anchor, bool bookmarked) {
  WebHost* host = CurrentWebHost();
  if (!host) return;
  if (bookmarked) host->MarksChanged();
  host->AnchorGoing(anchor);
}

}  // namespace vm
