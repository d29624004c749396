// The engine's web: entries, texts, icons, editing state and its life in the web list.
#include "web/WebImpl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicHost.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayRoot.h"
#include "layout/Graphic.h"
#include "layout/LayoutHost.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "web/Location.h"
#include "web/WebHost.h"
#include "web/WebList.h"
#include "web/WebWriter.h"
#include "sgml/resources/FileSink.h"

namespace vm {

namespace {

// These numbers go along with kMsgInternalError and tell which check failed. kMsgCantSaveWeb is a
// message of its own, and its argument is a file path instead of a number.
constexpr int kErrReadNoStore = 11;
constexpr int kErrIndexRemove = 12;
constexpr int kErrAppendNoStore = 15;
constexpr int kErrRewrite = 19;
constexpr int kMsgCantSaveWeb = 40;

constexpr const char* kSgmlNotationPublicId =
    "+//ISO 8879:1986//NOTATION STANDARD GENERALIZED MARKUP LANGUAGE//EN";

// A document entry's entity names a document: no notation, or the SGML notation.
bool NamesDocument(ExtId* entity) {
  // An entity that is no ExternalEntity, or none at all, has no notation to read and so counts as
  // a document. The notation's name decides only when it has no public identifier; with one, the
  // whole identifier must match and the name is not looked at.
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  Notation* notation = external ? external->GetNotation() : nullptr;
  if (!notation) return true;
  const char* publicId = notation->GetPublicId();
  if (!publicId) return std::string_view(notation->Name()) == "SGML";
  return std::string_view(publicId) == kSgmlNotationPublicId;
}

// None equals nothing here, not even another none, so an entry without an entity is never found
// through this.
bool SameEntity(ExtId* a, ExtId* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  auto* ea = dynamic_cast<ExternalEntity*>(a);
  auto* eb = dynamic_cast<ExternalEntity*>(b);
  if (ea && eb) return ExternalEntity::SameAs(*ea, *eb);
  return a->Equals(*b);
}

}  // namespace

SgmlDoc* LoadedDocumentOf(ExtId* entity) {
  GraphicHost* graphics = CurrentGraphicHost();
  if (!graphics || !entity) return nullptr;
  for (SgmlDoc* document : graphics->LoadedDocuments())
    if (document->Entity() && document->Entity()->Equals(*entity)) return document;
  return nullptr;
}

std::vector<SgmlDoc*> LoadedDocumentsOf(ExtId* entity) {
  std::vector<SgmlDoc*> found;
  GraphicHost* graphics = CurrentGraphicHost();
  if (!graphics || !entity) return found;
  for (SgmlDoc* document : graphics->LoadedDocuments())
    if (document->Entity() && document->Entity()->Equals(*entity)) found.push_back(document);
  return found;
}

void RelayoutViewsOfFile(ExtId* entity) {
  for (SgmlDoc* document : LoadedDocumentsOf(entity)) RelayoutViewsOf(document);
}

// Does nothing when there is no layout host, display factory, root or document, so callers need
// not check first.
void RelayoutViewsOf(SgmlDoc* document) {
  LayoutHost* layout = CurrentLayoutHost();
  DisplayFactory* displays = layout ? layout->Displays() : nullptr;
  DisplayRoot* root = displays ? displays->Root() : nullptr;
  if (root && document) root->RelayoutDocViews(document);
}

WebImpl::WebImpl(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

WebImpl::~WebImpl() {
  // Each slot holds one counted use of its graphic through a plain pointer, taken in IconGraphic
  // or ReplaceIconGraphic, so it has to be given back by hand.
  for (Icon& icon : icons_)
    if (icon.graphic) icon.graphic->ReleaseUse();
  // Links go before the anchors they name.
  links_.clear();
}

// The note store is made at the first edit and kept when editing ends: negative places handed out
// by AppendText point into it, and a fresh store would leave them pointing at nothing.
bool WebImpl::BeginEdit() {
  editing_ = true;
  if (!notes_) notes_ = std::make_unique<NoteStore>();
  if (WebHost* host = CurrentWebHost()) host->WebEditBegun(this);
  return true;
}

void WebImpl::EndEdit() {
  if (!editing_) return;
  // Cleared before the host is told, so a host that asks IsEditing while it handles the event gets
  // false.
  editing_ = false;
  if (WebHost* host = CurrentWebHost()) host->WebEditEnded(this);
}

bool WebImpl::SetWebName(const char* name) {
  // An empty name is none: no web file holds an empty one (an empty element reads as a blank).
  if (name && *name) {
    std::optional<std::string> kept = WebFileKeeps(name);
    // The length is tested on the text as the file would keep it: 81 characters with one CR among
    // them come to 80 and pass. Refusal returns before MarkModified, so neither the name nor the
    // flag changes.
    if (!kept || kept->size() > kMaxName) return false;
    name_ = std::move(*kept);
  } else {
    name_.reset();
  }
  MarkModified();
  return true;
}

// Neither checks the length nor marks the web modified, since a name that came from the file is no
// edit.
void WebImpl::SetReadName(std::string name) {
  if (!name_) name_ = std::move(name);
}

WebDoc* WebImpl::FindDocEntry(ExtId* entity) const {
  for (const auto& entry : docs_) {
    // An entry without an entity ends the search at once, even when the argument is null, so it
    // hides the entries added after it.
    if (!entry->entity) return entry.get();
    if (entity && entry->entity->Equals(*entity) && NamesDocument(entry->entity.Get()))
      return entry.get();
  }
  return nullptr;
}

// Unlike FindDocEntry this does not look at the notation, so it can return a document's entry too;
// FindOrAddDocEntry relies on that to avoid a second entry for the same entity.
WebDoc* WebImpl::FindGraphicEntry(ExtId* entity) const {
  for (const auto& entry : docs_)
    if (SameEntity(entry->entity.Get(), entity)) return entry.get();
  return nullptr;
}

WebDoc* WebImpl::FindDocEntryByName(std::string_view name) const {
  for (const auto& entry : docs_) {
    const char* entryName = entry->entity ? entry->entity->GetName() : nullptr;
    if (entryName && name == entryName) return entry.get();
  }
  return nullptr;
}

WebDoc* WebImpl::FindOrAddDocEntry(ExtId* entity) {
  // Compares pointers first. This is the pass that finds an existing entry without an entity when
  // the argument is null, as SameEntity refuses null; without it each such call would add another
  // entry.
  for (const auto& entry : docs_)
    if (entry->entity.Get() == entity) return entry.get();
  if (WebDoc* found = FindGraphicEntry(entity)) return found;
  auto entry = std::make_unique<WebDoc>();
  entry->entity = CountedRef<ExtId>::Share(entity);
  docs_.push_back(std::move(entry));
  return docs_.back().get();
}

// The pointer is only compared, never followed, so an anchor of another web simply gives none.
WebDoc* WebImpl::EntryOf(const WebAnchorImpl* anchor) const {
  for (const auto& entry : docs_)
    for (const auto& held : entry->anchors)
      if (held.get() == anchor) return entry.get();
  return nullptr;
}

std::optional<int32_t> WebImpl::AppendText(std::string_view text) {
  if (!notes_) {
    ShowEngineMessage(kMsgInternalError, kErrAppendNoStore);
    return std::nullopt;
  }
  // Never a place of the file's text: a text that was not stored has no place.
  const int64_t offset = notes_->Append(text);
  if (offset < 0) return std::nullopt;
  // The complement, not the negative, keeps offset 0 apart from place 0 of the file's text: offset
  // 0 becomes -1 and offset 100 becomes -101. ReadText and RewriteText apply ~ again to get the
  // offset back.
  return ~static_cast<int32_t>(offset);
}

std::string WebImpl::ReadText(int32_t place, int32_t length) const {
  // Also keeps a negative length from turning into a huge size_t in the substr below.
  if (length <= 0) return {};
  if (place < 0) {
    if (!notes_) {
      ShowEngineMessage(kMsgInternalError, kErrReadNoStore);
      return {};
    }
    return notes_->Read(~place, length);
  }
  // substr throws when it starts beyond the end, so such a place reads as empty. A length that
  // runs over is cut: place 8, length 5 in a text of 10 bytes gives 2 bytes.
  if (static_cast<size_t>(place) >= fileText_.size()) return {};
  return fileText_.substr(static_cast<size_t>(place), static_cast<size_t>(length));
}

bool WebImpl::RewriteText(std::string_view text, int32_t place) {
  // The file's text is read-only here; only places that AppendText returned can be written over.
  if (place >= 0 || !notes_) {
    ShowEngineMessage(kMsgInternalError, kErrRewrite);
    return false;
  }
  return notes_->Rewrite(~place, text);
}

// The index must be 0 to 2, as it is not checked here. The new slot starts with tried unset, so
// the next IconGraphic call makes the picture of the new entity.
void WebImpl::SetIcon(int icon, ExtId* entity, ExtId* mask) {
  Icon& slot = icons_[icon];
  if (slot.graphic) slot.graphic->ReleaseUse();
  slot = Icon{CountedRef<ExtId>::Share(entity), CountedRef<ExtId>::Share(mask), nullptr, false};
}

Graphic* WebImpl::IconGraphic(int icon) {
  if (icon < 0 || icon >= kIcons) return nullptr;
  Icon& slot = icons_[icon];
  if (!slot.entity || slot.tried) return slot.graphic;
  // Set before the attempt, so a picture that cannot be made is not asked for at every call. The
  // attempt counts even without a graphic host; SetIcon allows another.
  slot.tried = true;
  if (GraphicHost* graphics = CurrentGraphicHost())
    slot.graphic = graphics->Graphics().AcquireForEntity(slot.entity.Get(), slot.mask.Get());
  return slot.graphic;
}

void WebImpl::ReplaceIconGraphic(Graphic* oldGraphic, Graphic* newGraphic) {
  if (!oldGraphic) return;
  for (Icon& slot : icons_) {
    if (slot.graphic != oldGraphic) continue;
    // The new use is taken before the old one is released, so the count does not drop to zero in
    // between when both are the same graphic.
    if (newGraphic) newGraphic->AddUse();
    slot.graphic = newGraphic;
    oldGraphic->ReleaseUse();
  }
}

std::vector<WebAnchor*> WebImpl::CollectGraphicAnchors(ExtId* entity) {
  std::vector<WebAnchor*> found;
  if (WebDoc* entry = FindGraphicEntry(entity))
    for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it)
      if ((*it)->Location().GetRegion()) found.push_back(it->get());
  return found;
}

void WebImpl::RelayoutDocument(ExtId* entity) {
  RelayoutViewsOfFile(entity);
}

void WebImpl::Activate() {
  // Set before the work below, so that code reached from it which asks IsActive already counts
  // this web among the active ones.
  active_ = true;
  GraphicHost* graphics = CurrentGraphicHost();
  if (graphics)
    for (SgmlDoc* document : graphics->LoadedDocuments())
      if (AttachDocument(document)) RelayoutViewsOf(document);
  bool bookmarks = false;
  std::vector<ExtId*> graphicEntities;
  for (const auto& entry : docs_) {
    bool graphic = false;
    for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it) {
      if ((*it)->IsBookmark() && list_) {
        // AddBookmark inserts at the front, so this walk from newest to oldest leaves an entry's
        // bookmarks oldest first: anchors A, B, C are added as C, B, A and end up as A, B, C.
        // Bookmarks of later entries come ahead of those of earlier ones.
        list_->AddBookmark(it->get());
        bookmarks = true;
      }
      if (!(*it)->Location().IsTextLoc()) graphic = true;
    }
    // Noted once for each entry however many regions it has, and rebuilt after the walk, when all
    // bookmarks are in the list.
    if (graphic) graphicEntities.push_back(entry->entity.Get());
  }
  if (graphics)
    for (ExtId* entity : graphicEntities) graphics->Graphics().RebuildWebHotspots(entity, this, nullptr);
  // One notice covers all the bookmarks added above.
  if (bookmarks)
    if (WebHost* host = CurrentWebHost()) host->MarksChanged();
}

namespace {

// Where in the document the element a text location starts from begins; 0 for the whole
// document or an element that is not there.
int64_t OriginStart(SgmlDoc* document, EntityLoc& location) {
  auto* element = dynamic_cast<ElementLoc*>(&location);
  if (!element || element->Desc().id.empty()) return 0;
  const ElemNode* origin = document->FindById(element->Desc().id.c_str());
  return origin ? origin->Start() : 0;
}

}  // namespace

// Only the first entry with an equal entity is used, and the answer is true even if it has no text
// anchors. Entries without an entity are passed over, though FindDocEntry would match them.
bool WebImpl::AttachDocument(SgmlDoc* document) {
  ExtId* entity = document ? document->Entity() : nullptr;
  if (!entity) return false;
  for (const auto& entry : docs_) {
    if (!entry->entity || !entry->entity->Equals(*entity)) continue;
    // Indexed in the order of the elements they start from: resolving reads the document's
    // text, which pages in from its file, and the index grows at its end.
    std::vector<std::pair<int64_t, WebAnchorImpl*>> order;
    order.reserve(entry->anchors.size());
    for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it) {
      if ((*it)->Location().IsTextLoc()) order.emplace_back(OriginStart(document, (*it)->Location()), it->get());
    }
    // Stable, so anchors that start from the same element stay newest first as gathered: starts
    // 500, 0, 500 become 0, 500, 500 with the newer of the two 500s ahead.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, anchor] : order) anchor->IndexIn(document);
    return true;
  }
  return false;
}

bool WebImpl::DetachDocument(SgmlDoc* document) {
  LocationIndex& index = document->Locations();
  // Copied out first, because removing entries while After steps through the index would change it
  // under the walk. The document must not be null.
  std::vector<LocationEntry> mine;
  for (const LocationEntry* entry = index.First(); entry; entry = index.After(entry)) {
    auto* anchor = dynamic_cast<WebAnchorImpl*>(entry->anchor);
    if (anchor && anchor->OwnWeb() == this) mine.push_back(*entry);
  }
  for (const LocationEntry& entry : mine)
    if (!index.Remove(entry)) ShowEngineMessage(kMsgInternalError, kErrIndexRemove);
  return !mine.empty();
}

void WebImpl::DetachLoadedDocuments() {
  if (GraphicHost* graphics = CurrentGraphicHost())
    for (SgmlDoc* document : graphics->LoadedDocuments()) DetachDocument(document);
}

void WebImpl::Deactivate() {
  // Cleared first: from here on WebList::FindWeb and WebList::AttachDocument pass over this web,
  // so events raised below can neither hand it out nor index its anchors again.
  active_ = false;
  // Out of every document's index and the bookmarks before any view lays out or the host
  // hears of the going.
  if (list_) list_->TakeWebBookmarks(this);
  if (GraphicHost* graphics = CurrentGraphicHost()) {
    std::vector<SgmlDoc*> marked;
    for (SgmlDoc* document : graphics->LoadedDocuments())
      if (DetachDocument(document)) marked.push_back(document);
    // Takes the documents from the host again and uses the marked list only for comparing
    // pointers. Documents that held none of this web's anchors are not laid out.
    for (SgmlDoc* document : graphics->LoadedDocuments())
      if (std::find(marked.begin(), marked.end(), document) != marked.end()) RelayoutViewsOf(document);
    for (const auto& entry : docs_) {
      const bool graphic = std::any_of(entry->anchors.begin(), entry->anchors.end(),
                                       [](const auto& a) { return !a->Location().IsTextLoc(); });
      if (graphic) graphics->Graphics().DropWebHotspots(entry->entity.Get(), this, nullptr);
    }
  }
  // Comes last, while the web and its anchors still exist; WebList::DeleteWeb destroys them only
  // after this returns.
  if (list_) list_->TellWebGoing(this);
}

namespace {

// The file that was not written goes with the message: a host holding several webs can tell
// which one failed.
bool CantSave(const std::optional<std::string>& path) {
  // The message carries a pointer into the path's own buffer, so the string has to live until the
  // call returns. The result is always false, which lets callers return it directly.
  ShowEngineMessage(kMsgCantSaveWeb, reinterpret_cast<intptr_t>(path ? path->c_str() : ""));
  return false;
}

}  // namespace

bool WebImpl::WriteFile(const char* path, ExtId* entity) {
  const std::optional<std::string> target = std::string(path);
  // The whole text is made before the sink is opened, so a web that gives no text never gets as
  // far as touching a file.
  const std::optional<std::string> text = WebFileText(*this);
  if (!text) return CantSave(target);
  // Written in full beside the old file, then put in its place; LF line ends as every file the
  // engine writes.
  FileSink sink(path, entity, false);
  if (!sink.IsOpen()) return CantSave(target);
  sink.Write(text->data(), text->size());
  return sink.Close() == 1 ? true : CantSave(target);
}

bool WebImpl::Save(OutSink* stream) {
  const std::optional<std::string> path = entity_ ? entity_->GetPath() : std::nullopt;
  if (!stream) {
    if (!path) return CantSave(path);
    // WriteFile has already shown the message, so none is added here.
    if (!WriteFile(path->c_str(), entity_.Get())) return false;
    modified_ = false;
    return true;
  }
  const std::optional<std::string> text = WebFileText(*this);
  // The message names the web's own path even though the write went to the stream. The stream is
  // left for the caller to close.
  if (!text || !stream->IsOpen()) return CantSave(path);
  stream->Write(text->data(), text->size());
  return stream->Failed() ? CantSave(path) : true;
}

// A null or empty path gives false without a message; other failures are reported by WriteFile.
bool WebImpl::SaveAs(const char* path) { return path && *path && WriteFile(path, nullptr); }

}  // namespace vm
