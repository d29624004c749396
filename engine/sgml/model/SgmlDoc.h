// Documents: the text, element tree, marks, entities, ID index, element types, hotspots and link
// rules of one parsed SGML document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/ChainedWalk.h"
#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/SList.h"
#include "sgml/model/DocArena.h"
#include "sgml/model/EntityResource.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/IdTable.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/SgmlHost.h"
#include "sgml/resources/StyleSpec.h"

namespace vm {

class ElemNode;
class ElementType;
class Entity;
class FontDesc;
class HotspotElemNode;
class Notation;
class PagedText;
class SgmlDoc;

// An element type the document uses (one per type, most recently first used at the front). In
// the document's arena; holds one use of its type, which it gives back with the document.
class ElemTypeUse : public SListItem {
 public:
  explicit ElemTypeUse(CountedRef<ElementType> type);
  ~ElemTypeUse() override;
  static void* operator new(size_t size, Arena& arena) { return arena.Alloc(size); }
  static void operator delete(void*) {}
  static void operator delete(void*, Arena&) {}

  ElementType* Type() const { return type_.Get(); }
  ElemTypeUse* NextUse() const { return static_cast<ElemTypeUse*>(Next()); }

 private:
  CountedRef<ElementType> type_;
};

// The hotspot elements of one graphic entity (in the document's arena); holds one use of the
// entity. Its element list only links the nodes, which belong to the tree.
class GraphicHotspots : public SListItem {
 public:
  explicit GraphicHotspots(Entity* entity);
  ~GraphicHotspots() override;
  static void* operator new(size_t size, Arena& arena) { return arena.Alloc(size); }
  static void operator delete(void*) {}
  static void operator delete(void*, Arena&) {}

  Entity* GetEntity() const { return entity_; }
  // The hotspot elements, most recently added first.
  HotspotElemNode* FirstElement() const;
  static HotspotElemNode* NextElement(const HotspotElemNode* element);
  void AddElement(HotspotElemNode* element);
  GraphicHotspots* NextRecord() const { return static_cast<GraphicHotspots*>(Next()); }

 private:
  SList elements_;
  Entity* entity_;
};

// The document's hotspot records, most recently created first.
class GraphicHotspotList : public SList {
 public:
  GraphicHotspots* First() const { return static_cast<GraphicHotspots*>(SList::First()); }
  // Names decide when both entities have one; else sameness of the external entities.
  GraphicHotspots* Find(Entity* entity) const;
  GraphicHotspots* FindSame(Entity* entity) const;
  void AddHotspot(SgmlDoc& document, HotspotElemNode* element, Entity* entity);
};

// A web named by a DOCWEB instruction of the document. Going, it gives back the document's
// count on the open web, which closes (saved first when edited and modified) with its last.
class DocWebRef : public EntityResource {
 public:
  explicit DocWebRef(ExtId* entity) : EntityResource(entity) {}

  // Whether the web counted this document when it opened: only then is the count given back.
  bool Counted() const { return counted_; }
  void SetCounted(bool counted) { counted_ = counted; }

 private:
  ~DocWebRef() override;
  bool counted_ = false;
};

// The document's DOCWEB entries, one per web however often it is named.
class DocWebList : public EntityResourceList {
 protected:
  CountedRef<EntityResource> Create(ExtId* key) override { return MakeCounted<DocWebRef>(key); }
};

// A TAGLINK or ATTLINK rule under "#ARCHFORM", by the form it belongs to: kept with the document
// and saved with it, consulted by nothing. The attribute value is empty for a TAGLINK.
struct ArchformLink {
  std::string form;
  std::string name;
  std::string attrValue;
  std::string type;
  std::string value;
};

// One parsed document: the object behind an HDOC. Lives in the document loader's list while it
// exists (the list holds no use) and goes at its last release, which is its only deleter.
class SgmlDoc : public EntityResource {
 public:
  static constexpr int kTitleLimit = 40;

  // No text store, no root, fold names 1. Takes a use of the identifier.
  explicit SgmlDoc(ExtId* entity = nullptr);
  ~SgmlDoc() override;

  SgmlDoc* AddRef() {
    EntityResource::AddRef();
    return this;
  }
  // Always true. Safe: no bounded list holds documents (the loader's list only borrows them),
  // and a document's use count alone decides when it goes.
  bool IsUnused() override { return true; }

  // General entities.
  virtual vm::Entity* FindEntity(const char* name) { return entities_.Find(name); }
  virtual vm::Entity* FindEntityExact(const char* name) { return entities_.FindExact(name); }
  // The walk over the general entities, its place kept in the document; a document parsed against
  // a snapshot goes on to the snapshot's (ChainedEntities).
  vm::Entity* FirstEntity() {
    return static_cast<vm::Entity*>(entityWalk_.First(entities_, ChainedEntities()));
  }
  vm::Entity* NextEntity() { return static_cast<vm::Entity*>(entityWalk_.Next()); }
  // The first definition of a name stays; a later one is disposed of. Answers the one kept.
  virtual vm::Entity* AddEntity(vm::Entity* entity) { return entities_.Add(entity); }
  // The first mark whose [position, end) holds the position.
  virtual TextMark* FindMarkAt(int64_t position) const;

  // Building: BeginBuild (the text store's BeginWrite, the arena's first block), the text
  // through Text()->PutChar, then EndBuild.
  void BeginBuild();
  void EndBuild();
  // A text store that was not written through PutChar (a compiled document's) gives its length.
  void SetTextLength(int64_t length) { textLength_ = length; }
  // A previous store is released.
  void SetText(CountedRef<PagedText> text);
  void CreateIdIndex();
  void SetRoot(ElemNode* root) {
    root_ = root;
    lastElemAt_ = nullptr;
  }
  // A new use record of the type (in the arena) at the front of the list; takes a use of it.
  void AddElemTypeUse(ElementType* type);
  // The same at the end of the list: a loaded document keeps the order it was saved in.
  void AppendElemTypeUse(ElementType* type);

  // The title from an element path ("BOOK,TITLE": the first TITLE whose parent is a BOOK), cut
  // to kTitleLimit bytes; none when nothing matches.
  const char* SetTitleFromPath(const char* path);
  // The title as given, cut to kTitleLimit bytes.
  void SetTitle(const char* title) { title_ = std::string(title).substr(0, kTitleLimit); }
  // The element whose ID is exactly the text; none without an index.
  ElemNode* FindById(const char* text) const;
  // The innermost element holding the position; none outside the root.
  ElemNode* ElemAt(int64_t position) const;
  // The innermost element holding [from, to).
  ElemNode* ElemSpanning(int64_t from, int64_t to) const;
  // Copies the text of [from, to) as plain characters (line ends and tabs restored, entity
  // references and processing instructions left out); answers the bytes written. No NUL. The
  // range is clipped to the text.
  int64_t CopyText(char* buffer, int64_t from, int64_t to) const;
  // How many marks the copies have looked at since the document was made: a copy looks only at
  // the marks of its own range.
  uint64_t CopyMarkVisits() const { return copyMarkVisits_; }
  ElemTypeUse* FirstElementType() const { return static_cast<ElemTypeUse*>(typeUses_.First()); }
  // Upper-cases the text in place while fold names is 1.
  char* FoldName(char* text) const;
  // Inserts the other document as the last child of the element; 1 done, 0 refused. From inside
  // a host call it is checked at once and done when the outermost engine frame returns.
  int MergeDoc(ElemNode* element, SgmlDoc& other);

  // Enters a copied hotspot under its GRAPHIC entity, when that names an external entity.
  void AddCopiedHotspot(HotspotElemNode* copy);
  // Opens, or counts one more document on, the web of every DOCWEB entry; a web that cannot be
  // loaded is skipped, and so is one naming a document being loaded.
  void OpenWebs();
  // The same for one entry of the document's list.
  SgmlHost::DocWebOpening OpenWeb(DocWebRef& ref);

  // The DTD's identifier: takes a use; a previous one is released.
  void SetDtdId(ExtId* dtdId);
  ExtId* DtdId() const { return dtdId_.Get(); }
  StyleSpecList& StyleSpecs() { return styleSpecs_; }
  DocWebList& Webs() { return webs_; }
  // The document's notation table: the notations its NOTATION attribute values name, one use
  // of each, by name.
  Notation* FindNotationUse(const char* name) const;
  // A name already there keeps its first notation.
  void AddNotationUse(CountedRef<Notation> notation);

  DocArena& GetArena() { return *arena_; }
  bool HasArena() const { return arena_ != nullptr; }
  ElemNode* Root() const { return root_; }
  PagedText* Text() const { return text_.Get(); }
  int64_t TextLength() const { return textLength_; }
  IdTable* IdIndex() const { return idIndex_.get(); }
  const char* Title() const { return title_ ? title_->c_str() : nullptr; }
  TextMarkList& Marks() { return marks_; }
  const TextMarkList& Marks() const { return marks_; }
  TextMark* FirstPrologMark() const { return firstPrologMark_; }
  void SetFirstPrologMark(TextMark* mark) { firstPrologMark_ = mark; }
  EntityTable& GeneralEntities() { return entities_; }
  LinkRuleTable& LinkRules() { return linkRules_; }
  LocationIndex& Locations() { return locations_; }
  GraphicHotspotList& Hotspots() { return hotspots_; }
  // The fonts of a compiled document's SDATA marks, owned here; a parsed document's marks point
  // into the SDATA map instead. Answers the font kept.
  FontDesc* AddSdataFormat(std::unique_ptr<FontDesc> format);
  size_t SdataFormatCount() const { return sdataFormats_.size(); }
  std::vector<ArchformLink>& ArchformLinks() { return archformLinks_; }
  uint8_t FoldNames() const { return foldNames_; }
  void SetFoldNames(uint8_t fold) { foldNames_ = fold; }

  // What a module above derives from the document's text and elements and keeps with it (the
  // words' index of the locations); dropped when a merge changes them.
  class Derived {
   public:
    virtual ~Derived() = default;
  };
  Derived* TextDerived() const { return textDerived_.get(); }
  void SetTextDerived(std::unique_ptr<Derived> derived) { textDerived_ = std::move(derived); }

 protected:
  virtual const HashTable* ChainedEntities() const { return nullptr; }

 private:
  void CopyRun(char* out, int64_t from, int64_t to) const;

  EntityTable entities_;
  ChainedWalk entityWalk_;
  std::unique_ptr<DocArena> arena_;
  CountedRef<ExtId> dtdId_;
  std::optional<std::string> title_;
  ElemNode* root_ = nullptr;
  // The last answer of ElemAt, where the next lookup starts; nodes live as long as the arena.
  mutable ElemNode* lastElemAt_ = nullptr;
  CountedRef<PagedText> text_;
  int64_t textLength_ = 0;
  std::unique_ptr<IdTable> idIndex_;
  TextMark* firstPrologMark_ = nullptr;
  TextMarkList marks_;
  mutable uint64_t copyMarkVisits_ = 0;
  LocationIndex locations_;
  LinkRuleTable linkRules_;
  StyleSpecList styleSpecs_;
  SList typeUses_;
  ElemTypeUse* lastTypeUse_ = nullptr;
  GraphicHotspotList hotspots_;
  DocWebList webs_;
  std::map<std::string, CountedRef<Notation>, std::less<>> notationUses_;
  std::vector<std::unique_ptr<FontDesc>> sdataFormats_;
  std::vector<ArchformLink> archformLinks_;
  uint8_t foldNames_ = 1;
  std::unique_ptr<Derived> textDerived_;

  friend class DocMerger;
};

}  // namespace vm
