// The engine's web: document entries with their anchors, links, the web's name, its texts (read
// from the web file or written while editing) and its editing and modified state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CountedRef.h"
#include "sgml/parser/SdataCharMap.h"
#include "sgml/resources/ExtId.h"
#include "web/NoteStore.h"
#include "web/Web.h"
#include "web/WebAnchorImpl.h"

namespace vm {

class SgmlDoc;
class WebList;

// One document or graphic entity the web refers to, and its anchors.
struct WebDoc {
  CountedRef<ExtId> entity;
  // Oldest first; the web's lists count newest first, so walks that follow the list's order
  // go backwards.
  std::vector<std::unique_ptr<WebAnchorImpl>> anchors;
};

struct WebLink {
  WebAnchorImpl* from;
  WebAnchorImpl* to;
};

class WebImpl final : public Web {
 public:
  static constexpr size_t kMaxName = 80;
  static constexpr size_t kMaxNote = 2048;
  static constexpr int kIcons = 3;

  // A web of the entity (its file), empty until read.
  explicit WebImpl(ExtId* entity);
  ~WebImpl() override;

  ExtId* Entity() const { return entity_.Get(); }

  // Editing state and the modified flag.
  bool BeginEdit();
  void EndEdit() override;
  bool IsEditing() override { return editing_; }
  bool IsModified() override { return modified_; }
  void MarkModified() override { modified_ = true; }
  void ClearModified() { modified_ = false; }

  std::optional<std::string> GetName() override { return name_; }
  // A copy of the name (CR dropped), none for none or an empty one; marks the web modified.
  // False, the name as it was, for a name longer than 80 characters or one a web file cannot
  // give back (byte 0x01 or 0x1A). A longer name read from a file is kept whole.
  bool SetWebName(const char* name);
  // The reader's: only when the web has no name yet.
  void SetReadName(std::string name);

  bool ReadWhole() override { return readWhole_; }
  void SetReadWhole(bool whole) { readWhole_ = whole; }

  // 2 when the web file's root had a VERSION not below "2.00", else 0.
  int Version() const { return version_; }
  void SetVersion(int version) { version_ = version; }
  ExtId* DtdId() const { return dtdId_.Get(); }
  void SetDtdId(ExtId* id) { dtdId_ = CountedRef<ExtId>::Share(id); }
  SdataCharMap* CharMap() const { return charMap_.Get(); }
  void SetCharMap(CountedRef<SdataCharMap> map) { charMap_ = std::move(map); }

  // The DOCWEB count: how many documents opened the web through their DOCWEB instructions,
  // negative for a web the host opened itself.
  int32_t DocWebCount() override { return docWebCount_; }
  void SetDocWebCount(int32_t count) override { docWebCount_ = count; }
  // The host's opens of the web (VmOpenWeb and the like).
  int32_t HostOpens() const { return hostOpens_; }
  void SetHostOpens(int32_t opens) { hostOpens_ = opens; }
  bool HostHoldsOpen() override { return hostOpens_ > 0; }

  // Document entries, in the order they were added.
  const std::vector<std::unique_ptr<WebDoc>>& Docs() const { return docs_; }
  // The entry of a document entity (an entry without an entity matches any document).
  WebDoc* FindDocEntry(ExtId* entity) const;
  // The entry of the same external entity.
  WebDoc* FindGraphicEntry(ExtId* entity) const;
  WebDoc* FindDocEntryByName(std::string_view name) const;
  WebDoc* FindOrAddDocEntry(ExtId* entity);
  WebDoc* EntryOf(const WebAnchorImpl* anchor) const;

  // Links, oldest first (the list's own order is newest first).
  const std::vector<WebLink>& Links() const { return links_; }
  // The counter that numbers anchors and new entities.
  int32_t Counter() const { return counter_; }
  int32_t NextNumber() { return counter_++; }

  // Texts: a place of 0 or more is in the web file's text, a negative place p at ~p in the note
  // store.
  void SetFileText(std::string text) { fileText_ = std::move(text); }
  // Appends to the note store: the place, or none when the text was not stored (no store:
  // internal error 15; a store without a file or a failed write).
  std::optional<int32_t> AppendText(std::string_view text);
  std::string ReadText(int32_t place, int32_t length) const;
  // Writes over note-store text; false when it was not written (internal error 19 for a place
  // of the file's text).
  bool RewriteText(std::string_view text, int32_t place);

  // The icons' entities (none when the web has none), their masks and the graphics made of
  // them.
  void SetIcon(int icon, ExtId* entity, ExtId* mask);
  ExtId* IconEntity(int icon) const { return icons_[icon].entity.Get(); }
  ExtId* IconMask(int icon) const { return icons_[icon].mask.Get(); }
  Graphic* IconGraphic(int icon) override;
  // The icons showing the old graphic show the new one (none: no picture), their uses moved.
  void ReplaceIconGraphic(Graphic* oldGraphic, Graphic* newGraphic);

  // Editing (anchors on text ranges and regions, links, removal).
  WebAnchor* AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) override;
  WebAnchor* AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                              int32_t height, int32_t zoom) override;
  void AddLink(WebAnchor* from, WebAnchor* to, bool notify) override;
  void RemoveLinks(WebAnchor* anchor, WebAnchor* other) override;
  // The anchor leaves every list it can be found through (the documents' indexes, the links,
  // its entry, the bookmarks) before the host hears of it going; false when it is not the
  // web's or the web is not being edited.
  bool RemoveAnchor(WebAnchorImpl* anchor);
  std::vector<WebAnchor*> CollectLinkEnds(WebAnchor* anchor) override;
  std::vector<WebAnchor*> CollectGraphicAnchors(ExtId* entity) override;
  // The reader's: a new anchor of the entry, numbered by the counter.
  WebAnchorImpl* PushAnchor(WebDoc* entry, std::unique_ptr<EntityLoc> location);

  // The web list the web is in, none before it joins.
  WebList* List() const { return list_; }
  void SetList(WebList* list) { list_ = list; }
  // After joining the list: indexes the anchors in the loaded documents, collects its
  // bookmarks and rebuilds the hotspots of its graphics.
  void Activate();
  // Indexes the anchors of the document's entry in it; true when the web has an entry for it.
  bool AttachDocument(SgmlDoc* document);
  // Takes the web's anchors out of the document's index; true when any was there.
  bool DetachDocument(SgmlDoc* document);
  // Undoes what Activate did; the list calls it before the web goes.
  void Deactivate();
  // Between Activate and Deactivate: a picture made now collects the web's anchors on it (not
  // while the web goes, when the host may still be hearing of it).
  bool IsActive() const { return active_; }
  // Once its file was written anew from elsewhere (a save over it), the web is no longer found
  // by name or file: the next open reads the file. Its handles keep what it holds.
  void LeaveNameLookup() { inNameLookup_ = false; }
  bool InNameLookup() const { return inNameLookup_; }
  // Only takes the anchors out of the loaded documents' indexes, telling nobody.
  void DetachLoadedDocuments();

  // Writes the web file to the stream, or to the web's own file; false (message 40) when it
  // cannot be written. Only a save to the own file clears the modified flag: a copy elsewhere
  // leaves the own file behind.
  bool Save(OutSink* stream) override;
  // Writes the web file to a file of that path, put in place only when whole; false (message
  // 40) when it cannot be written. The own file stays behind.
  bool SaveAs(const char* path);

 private:
  struct Icon {
    CountedRef<ExtId> entity;
    CountedRef<ExtId> mask;
    Graphic* graphic = nullptr;
    bool tried = false;
  };

  // Takes the links ending at the anchor (and at the other, when given) out of the list.
  std::vector<WebLink> TakeLinks(WebAnchor* anchor, WebAnchor* other);
  // Tells the host of links already taken out, then lays out the documents they were in.
  void TellLinksRemoved(const std::vector<WebLink>& links);
  // A new entity for an entry: the first name of the form ("DOC%ld") that no entry holds.
  std::string FreeEntityName(const char* prefix);
  // The web file written whole to the path (a file of the entity, when given); message 40 when
  // it is not.
  bool WriteFile(const char* path, ExtId* entity);
  void RelayoutDocument(ExtId* entity);

  CountedRef<ExtId> entity_;
  std::vector<std::unique_ptr<WebDoc>> docs_;
  std::vector<WebLink> links_;
  std::optional<std::string> name_;
  CountedRef<ExtId> dtdId_;
  CountedRef<SdataCharMap> charMap_;
  std::string fileText_;
  std::unique_ptr<NoteStore> notes_;
  Icon icons_[kIcons];
  WebList* list_ = nullptr;
  bool inNameLookup_ = true;
  int32_t counter_ = 0;
  int32_t docWebCount_ = 0;
  int32_t hostOpens_ = 0;
  int version_ = 0;
  bool editing_ = false;
  bool modified_ = false;
  bool readWhole_ = true;
  bool active_ = false;
};

// The first loaded document whose entity equals this one, or none.
SgmlDoc* LoadedDocumentOf(ExtId* entity);
// Every loaded document whose entity equals this one: a document being unloaded and the fresh
// parse a load made meanwhile are both listed for a while.
std::vector<SgmlDoc*> LoadedDocumentsOf(ExtId* entity);
// The views of the document's displays lay out again (anchor marks came or went).
void RelayoutViewsOf(SgmlDoc* document);
// The views of every loaded document of the file lay out again: each indexes the file's anchors.
void RelayoutViewsOfFile(ExtId* entity);

}  // namespace vm
