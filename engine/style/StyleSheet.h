// A style sheet in memory: the style lists by element name, page margins, names and icon
// definitions. Made empty here (for an entity or none); the STYLESHEET reader fills it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/HashTable.h"
#include "core/SList.h"
#include "sgml/model/EntityResource.h"
#include "style/IconDef.h"
#include "style/StyleHost.h"
#include "style/StyleList.h"

namespace vm {

class DisplayNode;
class DocView;
class ElemNode;
class Entity;
class GeneratedFormat;
class Graphic;
class OutSink;
class PlacedGraphic;
class QualifiedStyle;
class SgmlDoc;
class TextMark;

class StyleSheet : public EntityResource {
 public:
  // The writer walks the lists in bucket order into a file: the count and the engine hash are
  // fixed.
  static constexpr int kListBuckets = 64;
  static constexpr int32_t kMarginUnset = -31000;
  enum Margin { kLeft, kTop, kRight, kBottom };

  // An empty sheet for the entity it stands for, or none.
  explicit StyleSheet(ExtId* entity = nullptr);
  // The sheet of a parsed STYLESHEET document, for the document's entity.
  explicit StyleSheet(SgmlDoc* document);
  // The sheet of an entity, read through the context's document loader: the caches' create.
  static CountedRef<StyleSheet> StyleSheetFromEntity(ExtId* entity);

  // The keyword lookup, built and freed at library load and unload.
  static void RegisterKeywords();
  static void FreeKeywords();

  // Reads the entity's document again, then replaces the styles and icons by its own (empty
  // without an entity or a document). True when the document was read. From inside a host call
  // the replacing waits for the outermost engine frame.
  bool Reload();
  // The last Reload read a STYLESHEET document (a sheet that could not be read is empty and
  // styles nothing: a caller that named it says so rather than print unstyled).
  bool IsRead() const { return read_; }
  // Header attributes, the hardcopy label, the document-type identifier and character names,
  // the body (ReadBody) and the icon definitions.
  void ReadHeader(SgmlDoc* document);
  // The styles and margins of a STYLESHEET element; nothing for another element.
  void ReadBody(const ElemNode* element);
  void ReadStyleProps(const ElemNode* element, Style* style);
  void ReadQualProps(const ElemNode* element, QualifiedStyle* qualified);
  void ReadPartProps(const ElemNode* element, GeneratedFormat* part);
  // Style-level keywords (parts, page colour, numbering, tables, mathematics, A- and Z-), the
  // rest through ApplyFormatProp. A missing value reads as the empty text.
  void ApplyStyleProp(StyleFormat* format, uint8_t code, const char* value,
                      const ElemNode* element);
  void ApplyFormatProp(Format* format, uint8_t code, const char* value);

  // Saves the sheet as a STYLESHEET document to the output, or, with none, to its own entity
  // (atomically). 1 written; 0 with message 17 when there is no target, it is not open, or a
  // write failed.
  int Write(OutSink* output);

  // The identifier of the document type the sheet was read with; none when unknown.
  ExtId* DocumentId() const { return documentId_.Get(); }
  void SetDocumentId(ExtId* id);
  // The SDATA names of the high bytes for that document type; none without an SDATA map.
  const StyleCharNames* CharNames() const { return charNames_.get(); }

  // The list of exactly that name, or none.
  StyleList* FindStyleList(std::string_view name) const;
  // All lists in bucket order; the caller keeps the place.
  StyleList* FirstStyleList() const;
  StyleList* NextStyleList(const StyleList* list) const;
  HashTable::Range<StyleList> StyleLists() const { return lists_.Records<StyleList>(); }

  // Takes the style into the list of its element name (made when new); answers the style kept
  // (the present one when the list already has its context and occurrence).
  Style* AddStyle(Style* style);
  // Deletes the style, which leaves its list.
  void DeleteStyle(Style* style);
  // The style of that TAG's element name, context (exact) and occurrence; none when absent.
  Style* FindStyleByTag(std::string_view tag, uint8_t occurrence) const;

  // The style for an element: its type name's list, then the last style that matches.
  Style* FindStyle(const ElemNode* element) const;
  // Without an entity FindStyle; with one, the list "#" + the entity's name matched from the
  // element holding the reference, with no fall-back to the element's own style.
  Style* FindEntityStyle(const ElemNode* element, const vm::Entity* entity) const;
  // With the mark of an entity reference, FindEntityStyle of its entity; else FindStyle.
  Style* FindStyleFor(const ElemNode* element, const TextMark* mark) const;
  // Whether the element shows as an icon: its style names one, or a qualified style of it
  // whose condition holds for the element does.
  virtual bool GivesIcon(SgmlDoc* document, ElemNode* element);

  // Icon definitions, the one added last first.
  void AddIcon(std::unique_ptr<IconDef> icon);
  IconDef* FirstIcon() const { return static_cast<IconDef*>(icons_.First()); }
  // By entity name, case-blind, from the first definition.
  IconDef* FindIcon(std::string_view name) const;
  // The definition's graphic, acquired on first use; none for an unknown name.
  Graphic* IconGraphic(std::string_view name) const;
  // The view's renderer of that graphic; none for an unknown name or a graphic not to be had.
  PlacedGraphic* IconImage(std::string_view name, DocView* view) const;
  // Every definition holding the old graphic gives back its use and holds the new one.
  void ReplaceIconGraphic(Graphic* oldGraphic, Graphic* newGraphic);

  // Users that are not owners: displays and handles. The cache lets an unused sheet go.
  void AddHandleRef() { ++users_; }
  void DropHandleRef() {
    if (users_) --users_;
  }
  uint32_t Users() const { return users_; }
  bool IsUnused() override { return users_ == 0; }

  const char* DtdName() const { return TextOrNone(dtdName_); }
  const char* Name() const { return TextOrNone(name_); }
  const char* HardcopyLabel() const { return TextOrNone(hardcopyLabel_); }
  void SetDtdName(const char* text) { SetOrNone(dtdName_, text); }
  void SetName(const char* text) { SetOrNone(name_, text); }
  void SetHardcopyLabel(const char* text) { SetOrNone(hardcopyLabel_, text); }
  // Hundredths of a point when 0 or more; a negated percentage times 100 when negative.
  int32_t GetMargin(Margin which) const { return margins_[which]; }
  void SetMargin(Margin which, int32_t value) { margins_[which] = value; }
  // 2 for sheets of version 2.00 or later, else 0.
  uint8_t Version() const { return version_; }
  void SetVersion(uint8_t version) { version_ = version; }

 protected:
  ~StyleSheet() override;

 private:
  CountedRef<SgmlDoc> LoadAgain();
  void Replace(const CountedRef<SgmlDoc>& document);

  bool read_ = false;
  static const char* TextOrNone(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
  }
  static void SetOrNone(std::optional<std::string>& field, const char* text) {
    if (text) {
      field = text;
    } else {
      field.reset();
    }
  }

  void WriteBody(OutSink& out) const;

  // The lists in the writer's order. Its fixed chains grow with the number of names; past a few
  // a bucket the table indexes them by name, and a new list is linked without a walk of its
  // chain.
  class ListTable : public OwningHashTable {
   public:
    using OwningHashTable::OwningHashTable;
    void LinkAbsent(StyleList* list) {
      LinkNew(list, BucketOf(list->KeyText(), list->KeyLength()));
    }
  };
  ListTable lists_{kListBuckets};
  CountedRef<ExtId> documentId_;
  std::unique_ptr<StyleCharNames> charNames_;
  bool namedEscapes_ = true;  // see DeclaresNamedEscapes
  uint32_t users_ = 0;
  SList icons_;
  std::optional<std::string> dtdName_;
  std::optional<std::string> name_;
  std::optional<std::string> hardcopyLabel_;
  int32_t margins_[4] = {kMarginUnset, kMarginUnset, kMarginUnset, kMarginUnset};
  uint8_t version_ = 0;
};

// The format an element gets from its style: the style itself when no qualified style's
// condition holds (none answered), else a new format merging every one that holds over the
// style, in list order. With an entity, the conditions are evaluated for that entity's
// reference held by the element.
std::unique_ptr<StyleFormat> ApplyQualifiedStyles(const Style& style, SgmlDoc* document,
                                                  ElemNode* element, DisplayNode* display,
                                                  Entity* entity = nullptr);

}  // namespace vm
