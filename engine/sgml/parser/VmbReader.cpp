// Reading a compiled document. Nothing in the file is trusted: every read is checked against
// the end of the input, and every index, count, kind and range against what it refers to.
#include "sgml/parser/VmbReader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Atom.h"
#include "core/BytesBeforeZero.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/EngineMessages.h"
#include "core/PagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/IdTable.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/parser/VmbTextStore.h"
#include "sgml/parser/VmbWriter.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/StorageName.h"
#include "sgml/resources/StyleSpec.h"

namespace vm {
namespace {

// Thrown inside the reader only; VmbReadDoc turns it into the refusal.
struct Refusal {
  std::string what;
};

bool ValidDeclaredValue(uint32_t code) {
  return code == kReservedToken || (code >= kReservedEntity && code <= kReservedNotation) ||
         code == kReservedCdata;
}
bool ValidDefaultKind(uint32_t code) {
  return code == 0 || (code >= kReservedFixed && code <= kReservedImplied);
}
bool ValidInternalType(uint32_t code) {
  return code == 0 || code == kReservedCdata || code == kReservedSdata ||
         (code >= kReservedPi && code <= kReservedMd);
}
bool ValidExternalType(uint32_t code) {
  return code == 0 || code == kReservedSubdoc || code == kReservedCdata ||
         code == kReservedSdata || code == kReservedNdata;
}

class Reader {
 public:
  Reader(InStream& in, SgmlDoc& doc, EntityResolver* catalog, VmbTreeUse treeUse)
      : in_(in), doc_(doc), catalog_(catalog), rootOnly_(treeUse == VmbTreeUse::kRootOnly) {
    ExtId* id = doc.Entity();
    baseDir_ = id && id->Storage() ? id->Storage()->Directory() : nullptr;
  }

  char Section() const { return section_; }

  void Header() {
    // Byte by byte: any file may come here, and its first bytes decide.
    for (char expected : std::string_view(vmb::kMagic, sizeof vmb::kMagic))
      if (U8() != static_cast<uint8_t>(expected)) throw Refusal{"not a VMB01 file"};
    Text();  // the file name it was saved from: not used
    std::string dtdPublicId = Text();
    std::string title = Text();
    if (!dtdPublicId.empty()) {
      doc_.SetDtdId(MakeCounted<ExtId>(catalog_, nullptr, "VMB-DOC", nullptr,
                                       dtdPublicId.c_str(), kExtDocType)
                        .Get());
    }
    if (!title.empty()) doc_.SetTitle(title.c_str());
  }

  void Body() {
    section_ = 'A', AttrDefs();
    section_ = 'B', Notations();
    section_ = 'C', ElementTypes();
    section_ = 'D', Entities();
    section_ = 'E', Tree();
    section_ = 'F', Fonts();
    section_ = 'G', Marks();
    section_ = 'H', Pis();
    section_ = 'I';
  }

  // The text store needs to know where section I starts before the marks' texts can be read.
  void Instructions() {
    // The "xml" rule looks at the first prolog instruction only.
    if (TextMark* first = doc_.FirstPrologMark()) {
      std::string text = MarkText(*first);
      if (text.compare(0, 3, "xml") == 0 &&
          (text.size() == 3 || IsSgmlSeparator(static_cast<unsigned char>(text[3]))))
        doc_.SetFoldNames(0);
    }
    // DOCWEB counts wherever it stands, as in a parse; the prolog's come first.
    for (bool prolog : {true, false}) {
      for (TextMark* m = doc_.Marks().First(); m; m = m->NextMark()) {
        int kind = m->Kind();
        if (prolog ? kind < TextMark::kPrologPiBefore : kind != TextMark::kContentPi) continue;
        if (m->End() - m->Position() >= vmb::kPiLimit || !StartsDocWeb(*m)) continue;
        std::string text = MarkText(*m);
        size_t length = 0;
        if (const char* file = PiNextLiteral(text.c_str() + 6, length)) {
          CountedRef<ExtId> id = MakeCounted<ExtId>(
              catalog_, baseDir_, nullptr, std::string(file, length).c_str(), nullptr, 0);
          doc_.Webs().FindOrCreate(id.Get());
        }
      }
    }
  }

  int64_t TextLength() const { return textLength_; }
  // The text a file must hold: the tree's and the content marks'. The prolog's instruction
  // texts follow it; files written before they were kept end without them, and read them as
  // zeros.
  int64_t RequiredLength() const { return requiredLength_; }

 private:
  uint32_t U8() {
    int c = in_.GetByte();
    if (in_.AtEnd()) throw Refusal{"the file ends early"};
    return static_cast<uint32_t>(c);
  }
  uint32_t U16() {
    uint32_t high = U8();
    return high << 8 | U8();
  }
  uint32_t U24() {
    uint32_t high = U8();
    return high << 16 | U16();
  }
  // To its terminating 0, however long: the writer writes any length. The view is NUL-terminated
  // and lasts until the next read: it points into the input block when the whole text is there.
  std::string_view TextView() {
    size_t count = 0;
    const uint8_t* run = in_.BufferedRun(count);
    size_t n = BytesBeforeZero(run, count);
    if (n < count) {
      in_.Consume(n + 1);
      return {reinterpret_cast<const char*>(run), n};
    }
    scratch_.clear();
    for (;;) {
      scratch_.append(reinterpret_cast<const char*>(run), count);
      in_.Consume(count);
      // The next byte refills the buffer; a 0 there ends the text.
      uint32_t c = U8();
      if (c == 0) return scratch_;
      scratch_.push_back(static_cast<char>(c));
      run = in_.BufferedRun(count);
      if (const void* zero = count ? std::memchr(run, 0, count) : nullptr) {
        size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - run);
        scratch_.append(reinterpret_cast<const char*>(run), n);
        in_.Consume(n + 1);
        return scratch_;
      }
    }
  }
  std::string Text() { return std::string(TextView()); }
  uint32_t Index(size_t count, const char* what) {
    uint32_t index = U16();
    if (index >= count) throw Refusal{std::string(what) + " index out of range"};
    return index;
  }
  CountedRef<AttrDefList> DefList() {
    uint32_t count = U16();
    if (count > AttrDefSet::kMaxDefs) throw Refusal{"more than 100 attribute definitions"};
    std::vector<AttrDef*> defs;
    for (uint32_t i = 0; i < count; ++i)
      defs.push_back(attrDefs_[Index(attrDefs_.size(), "attribute definition")].Get());
    if (defs.empty()) return {};
    return AttrDefList::Create(defs.data(), defs.size());
  }

  void AttrDefs() {
    uint32_t count = U16();
    for (uint32_t i = 0; i < count; ++i) {
      std::string name = Text();
      uint32_t flags = U8();
      uint32_t declared = U8();
      uint32_t defaultKind = U8();
      if (!ValidDeclaredValue(declared)) throw Refusal{"unknown declared value"};
      if (!ValidDefaultKind(defaultKind)) throw Refusal{"unknown default kind"};
      std::unique_ptr<NameList> group;
      if (declared == kReservedToken) {
        group = std::make_unique<NameList>();
        for (std::string token = Text(); !token.empty(); token = Text())
          group->Append(new NameListItem(token));
      }
      CountedRef<Atom> defaultValue;
      if (defaultKind == 0) defaultValue = Atom::Intern(EngineNameTable(), Text().c_str());
      attrDefs_.push_back(MakeCounted<AttrDef>(Atom::Intern(EngineNameTable(), name.c_str()),
                                               static_cast<int>(declared),
                                               static_cast<int>(defaultKind),
                                               static_cast<int>(flags), std::move(group),
                                               std::move(defaultValue)));
    }
  }

  void Notations() {
    uint32_t count = U16();
    for (uint32_t i = 0; i < count; ++i) {
      CountedRef<Notation> notation = MakeCounted<Notation>(Text().c_str());
      std::string publicId = Text();
      std::string systemId = Text();
      if (!publicId.empty()) notation->SetPublicId(publicId.c_str());
      if (!systemId.empty()) notation->SetSystemId(systemId.c_str());
      notation->Attrs().lists[0] = DefList();
      notations_.push_back(std::move(notation));
    }
  }

  void ElementTypes() {
    uint32_t count = U16();
    for (uint32_t i = 0; i < count; ++i) {
      CountedRef<ElementType> type = MakeCounted<ElementType>(Text().c_str());
      type->SetFlags(static_cast<int>(U8()));
      type->Attrs().lists[0] = DefList();
      types_.push_back(std::move(type));
    }
    typeListed_.assign(types_.size(), 0);
  }

  // A value list as (definition, text) pairs.
  std::vector<std::pair<AttrDef*, std::string>> Values() {
    uint32_t count = U8();
    std::vector<std::pair<AttrDef*, std::string>> values;
    for (uint32_t i = 0; i < count; ++i) {
      AttrDef* def = attrDefs_[Index(attrDefs_.size(), "attribute definition")].Get();
      values.emplace_back(def, Text());
    }
    return values;
  }

  void Entities() {
    for (std::string name = Text(); !name.empty(); name = Text()) {
      uint32_t type = U8();
      if (!(type & vmb::kExternalEntity)) {
        if (!ValidInternalType(type)) throw Refusal{"unknown entity type"};
        std::string text = Text();
        // The stored text is already wrapped as its type says.
        doc_.AddEntity(new InternalEntity(InternalEntity::kStored, name.c_str(),
                                          static_cast<int>(type), text.c_str()));
        continue;
      }
      type &= ~uint32_t{vmb::kExternalEntity};
      if (!ValidExternalType(type)) throw Refusal{"unknown entity type"};
      std::string publicId = Text();
      std::string systemId = Text();
      uint32_t notationIndex = U16();
      Notation* notation = nullptr;
      if (notationIndex != vmb::kNoIndex) {
        if (notationIndex >= notations_.size()) throw Refusal{"notation index out of range"};
        notation = notations_[notationIndex].Get();
      }
      std::vector<std::pair<AttrDef*, std::string>> values;
      if (notation) values = Values();
      auto* entity = new ExternalEntity(catalog_, baseDir_, name.c_str(),
                                        systemId.empty() ? nullptr : systemId.c_str(),
                                        publicId.empty() ? nullptr : publicId.c_str(),
                                        kExtGeneralEntity);
      entity->SetType(static_cast<int>(type));
      entity->SetNotation(notation);
      if (!values.empty()) {
        AttrValueArray array = NewAttrValueArray(values.size());
        for (size_t i = 0; i < values.size(); ++i)
          array[i] = new AttrValue(values[i].first, std::string_view(values[i].second));
        entity->SetDataAttrs(array);
      }
      doc_.AddEntity(entity);
    }
  }

  // What a node's value needs of its definition, by the definition's index.
  struct ValueDef {
    AttrDef* def;
    bool id;
    bool fromGroup;  // a name from a group: interned, through the definition's recent atoms
    static constexpr size_t kRecent = 8;
    Atom* recent[kRecent];
    uint8_t recentCount;
  };

  void PrepareValueDefs() {
    typeCount_ = types_.size();
    valueDefCount_ = attrDefs_.size();
    valueDefs_.clear();
    for (const CountedRef<AttrDef>& held : attrDefs_) {
      AttrDef* def = held.Get();
      int declared = def->DeclaredValue();
      valueDefs_.push_back({def, declared == kReservedId,
                            declared == 0 || declared == kReservedNotation, {}, 0});
    }
  }

  // A group's values are a handful of names repeated throughout the document: each definition
  // remembers the atoms it met last, so the name table is asked once for each.
  ArenaAttrValue* GroupValue(ValueDef& value, std::string_view text) {
    DocArena& arena = doc_.GetArena();
    for (uint8_t i = 0; i < value.recentCount; ++i) {
      Atom* atom = value.recent[i];
      if (atom->Length() == text.size() && std::memcmp(atom->Text(), text.data(), text.size()) == 0)
        return ArenaAttrValue::Make(arena, value.def, atom);
    }
    CountedRef<Atom> atom = Atom::Intern(EngineNameTable(), text.data(), text.size());
    ArenaAttrValue* made = ArenaAttrValue::Make(arena, value.def, atom.Get());  // the arena holds it
    if (value.recentCount < ValueDef::kRecent) value.recent[value.recentCount++] = atom.Get();
    return made;
  }

  // A tree record: flags; type (16 bits), start and end (24 each), node flags (8), big-endian;
  // then an entity reference's name, or a value count and that many (definition, text) pairs.
  // Its texts are views into the input block when it was read there, else into slowTexts_; an
  // entity reference is always read through the input, its name in slowTexts_[0].
  // The fields every record has, apart from the rest: read where the record lies, they stay in
  // registers. Stored with the rest and loaded back one by one, they cost a stalled load a record
  // (the compiler merges the four stores into one, which a narrower load cannot be served from).
  struct RecordHead {
    uint32_t flags, typeIndex, start, end, nodeFlags;
  };
  struct Record {
    RecordHead head;
    uint32_t count;
    ValueDef* defs[255];
    std::string_view texts[255];
  };
  struct Open {
    ElemNode* node;
    ElemNode* lastChild;
    uint32_t start, end;
  };

  // The common record read where it lies in the input block: answers its bytes, or 0 when any of
  // it lies past the block or anything in it is unusual (an entity reference, a hotspot, a wrong
  // index or range), for ReadRecord, which reads through the input and refuses where it should.
  [[gnu::always_inline]] size_t RecordInBlock(const uint8_t* at, size_t available,
                                              const Open* parent, RecordHead& head,
                                              Record& record) {
    if (available < 1 + kRecordRest) return 0;
    uint32_t flags = at[0];
    if (flags == vmb::kChildListEnd) {
      head.flags = flags;
      return parent ? 1 : 0;
    }
    if (flags & ~uint32_t{vmb::kRecordAttrs | vmb::kRecordChildren}) return 0;
    // Type, start and end are the eight bytes after the flags, big-endian: one load.
    uint64_t fields;
    std::memcpy(&fields, at + 1, 8);
    fields = __builtin_bswap64(fields);
    auto typeIndex = static_cast<uint32_t>(fields >> 48);
    auto start = static_cast<uint32_t>(fields >> 24) & 0xFFFFFFu;
    auto end = static_cast<uint32_t>(fields) & 0xFFFFFFu;
    if (typeIndex >= typeCount_ || start > end ||
        (parent && (start < parent->start || end > parent->end)))
      return 0;
    size_t used = 1 + kRecordRest;
    uint32_t count = 0;
    if (flags & vmb::kRecordAttrs) {
      if (used >= available) return 0;
      count = at[used++];
      for (uint32_t i = 0; i < count; ++i) {
        if (available - used < 3) return 0;  // the index and at least the text's 0
        uint32_t index = uint32_t{at[used]} << 8 | at[used + 1];
        if (index >= valueDefCount_) return 0;
        used += 2;
        size_t length = BytesBeforeZero(at + used, available - used);
        if (length == available - used) return 0;
        record.defs[i] = &valueDefs_[index];
        record.texts[i] = {reinterpret_cast<const char*>(at + used), length};
        used += length + 1;
      }
    }
    head = {flags, typeIndex, start, end, at[9]};
    record.count = count;
    return used;
  }

  // The record through the input, its checks in the order of its bytes, so a refusal names the
  // place where the record went wrong.
  void ReadRecord(Record& record, const Open* parent) {
    record.head.flags = U8();
    if (record.head.flags == vmb::kChildListEnd) return;
    if (record.head.flags > 7 && record.head.flags != vmb::kRecordEntityRef)
      throw Refusal{"bad tree record flags"};
    record.head.typeIndex = Index(types_.size(), "element type");
    record.head.start = U24();
    record.head.end = U24();
    record.head.nodeFlags = U8();
    if (record.head.start > record.head.end) throw Refusal{"an element starts after its end"};
    if (parent && (record.head.start < parent->start || record.head.end > parent->end))
      throw Refusal{"a child outside its parent's range"};
    record.count = 0;
    if (record.head.flags == vmb::kRecordEntityRef) {
      slowTexts_[0] = TextView();
      return;
    }
    if (!(record.head.flags & vmb::kRecordAttrs)) return;
    uint32_t count = U8();
    for (uint32_t i = 0; i < count; ++i) {
      record.defs[i] = &valueDefs_[Index(valueDefs_.size(), "attribute definition")];
      slowTexts_[i] = TextView();
      record.texts[i] = slowTexts_[i];
    }
    record.count = count;
  }

  void MakeValues(const Record& record, AttrValue** slots) {
    DocArena& arena = doc_.GetArena();
    for (uint32_t i = 0; i < record.count; ++i) {
      ValueDef& value = *record.defs[i];
      slots[i] = value.fromGroup ? GroupValue(value, record.texts[i])
                                 : ArenaAttrValue::MakeText(arena, value.def, record.texts[i]);
    }
  }

  // The node of a record with an entity reference, values or a hotspot.
  ElemNode* MakeNode(ElementType* type, uint32_t flags, NodeRange range, const Record& record) {
    DocArena& arena = doc_.GetArena();
    int64_t start = range.start;
    if (flags == vmb::kRecordEntityRef) {
      Entity* entity = doc_.FindEntityExact(slowTexts_[0].c_str());
      if (entity && entity->GetExtId()) return EntityRefNode::Make(arena, type, start, entity);
      return ElemNode::Make(arena, type, start);
    }
    uint32_t count = record.count;
    bool hotspot = flags & vmb::kRecordHotspot;
    if (count == 0 && !hotspot) return ElemNode::Make(arena, type, start);
    if (!hotspot) {
      // Made whole, the values straight into the node's slots, their texts copied once.
      uint32_t idAt = count;
      for (uint32_t i = 0; i < count && idAt == count; ++i)
        if (record.defs[i]->id) idAt = i;
      if (idAt == count) {
        AttrElemNode* node = AttrElemNode::MakeForValues(arena, type, range, count);
        MakeValues(record, node->ValueSlots());
        return node;
      }
      IdElemNode* node = IdElemNode::MakeForValues(arena, type, range, count);
      AttrValue** slots = node->ValueSlots();
      MakeValues(record, slots);
      node->SetIdText(slots[idAt]->ValueText(), record.texts[idAt].size());
      // A repeated ID keeps the first element, as a parse does.
      EnterId(node->Key());
      return node;
    }
    // A hotspot: its values first, for the ID the node is made with.
    AttrValue* values[256];
    MakeValues(record, values);
    values[count] = nullptr;
    const char* id = HotspotElemNode::kNoId;
    for (uint32_t i = 0; i < count; ++i) {
      if (record.defs[i]->id) {
        id = values[i]->ValueText();
        break;
      }
    }
    HotspotElemNode* node = HotspotElemNode::Make(arena, type, start, values, id);
    if (id != HotspotElemNode::kNoId) EnterId(node->Key());
    const char* graphic = SgmlFindAttrValue("GRAPHIC", node->GetAttrs(), nullptr);
    Entity* entity = graphic ? doc_.FindEntityExact(graphic) : nullptr;
    if (entity && entity->GetExtId()) doc_.Hotspots().AddHotspot(doc_, node, entity);
    return node;
  }

  // A tree record's bytes after its flags.
  static constexpr size_t kRecordRest = 9;

  // Depth first with an explicit stack: a file may nest as deep as it likes.
  void Tree() {
    PrepareValueDefs();
    slowTexts_.resize(256);
    std::vector<Open> open;
    auto record = std::make_unique<Record>();
    do {
      const Open* parent = open.empty() ? nullptr : &open.back();
      size_t available = 0;
      const uint8_t* at = in_.BufferedRun(available);
      RecordHead head;
      if (size_t used = RecordInBlock(at, available, parent, head, *record)) {
        in_.Consume(used);
      } else {
        ReadRecord(*record, parent);
        head = record->head;
      }
      const uint32_t flags = head.flags;
      if (flags == vmb::kChildListEnd) {
        if (open.empty()) throw Refusal{"a child list end outside a list"};
        open.pop_back();
        continue;
      }
      if (parent && rootOnly_) {
        // Read and checked as any other, but not made.
        if (flags & vmb::kRecordChildren && flags != vmb::kRecordEntityRef)
          open.push_back({nullptr, nullptr, head.start, head.end});
        continue;
      }
      ElementType* type = types_[head.typeIndex].Get();
      const NodeRange range{head.start, head.end, static_cast<uint8_t>(head.nodeFlags)};
      ElemNode* node;
      if ((flags & ~uint32_t{vmb::kRecordChildren}) == 0) {
        // Most elements have no attributes specified: made here, whole, without a call.
        node = ElemNode::Make(doc_.GetArena(), type, range);
      } else {
        node = MakeNode(type, flags, range, *record);
        if (node->End() != head.end || node->Flags() != head.nodeFlags) {
          node->SetEnd(head.end);
          node->SetFlags(static_cast<int>(head.nodeFlags));
        }
      }
      if (!typeListed_[head.typeIndex]) {
        typeListed_[head.typeIndex] = 1;
        doc_.AppendElemTypeUse(type);
      }
      if (!parent) {
        // Every other node lies inside the root's range.
        textLength_ = std::max<int64_t>(textLength_, head.end);
        requiredLength_ = std::max<int64_t>(requiredLength_, head.end);
        doc_.SetRoot(node);
      } else {
        Open& last = open.back();
        last.node->AppendNewChild(last.lastChild, node);
        last.lastChild = node;
      }
      if (flags & vmb::kRecordChildren && flags != vmb::kRecordEntityRef)
        open.push_back({node, nullptr, head.start, head.end});
    } while (!open.empty());
    FlushIds();
  }

  // IDs reach the index a few elements late, in the order they came, so that the slot each
  // goes to is fetched while the next elements are read.
  void EnterId(IdKey& key) {
    IdTable& index = *doc_.IdIndex();
    uint64_t hash = IdTable::HashOf(&key);
    index.PrefetchSlot(hash);
    PendingId& slot = pendingIds_[pendingNext_ % kIdsAhead];
    if (pendingNext_ >= kIdsAhead) index.Insert(slot.key, slot.hash);
    slot = PendingId{&key, hash};
    ++pendingNext_;
  }
  void FlushIds() {
    IdTable& index = *doc_.IdIndex();
    size_t first = pendingNext_ > kIdsAhead ? pendingNext_ - kIdsAhead : 0;
    for (size_t i = first; i < pendingNext_; ++i) {
      const PendingId& pending = pendingIds_[i % kIdsAhead];
      index.Insert(pending.key, pending.hash);
    }
    pendingNext_ = 0;
  }

  void Fonts() {
    uint32_t count = U16();
    for (uint32_t i = 0; i < count; ++i) {
      auto font = std::make_unique<FontDesc>();
      std::string family = Text();
      std::string color = Text();
      uint32_t style = U8();
      if (!family.empty()) font->SetFontFamily(family.c_str());
      if (!color.empty()) font->SetFontColor(color.c_str());
      switch (style & 7) {
        case vmb::kStyleRoman: font->SetFontSlant(FontDesc::kSlantRoman); break;
        case vmb::kStyleItalic: font->SetFontSlant(FontDesc::kSlantItalic); break;
        case vmb::kStyleEmphas: font->SetFontSlant(FontDesc::kSlantEmphas); break;
        default: break;
      }
      switch (style & 0x18) {
        case vmb::kStyleMedium: font->SetFontWeight(FontDesc::kWeightMedium); break;
        case vmb::kStyleBold: font->SetFontWeight(FontDesc::kWeightBold); break;
        default: break;
      }
      font->SetFontSize(static_cast<uint8_t>(U8()));
      font->SetFontScale(static_cast<int16_t>(U16()));
      fonts_.push_back(doc_.AddSdataFormat(std::move(font)));
    }
  }

  uint32_t End(uint32_t position) {
    uint32_t end = U24();
    if (end < position) throw Refusal{"a mark ends before it starts"};
    textLength_ = std::max<int64_t>(textLength_, end);
    return end;
  }

  void Marks() {
    uint32_t previous = 0;
    for (uint32_t position = U24(); position != vmb::kMarksEnd; position = U24()) {
      if (position < previous) throw Refusal{"mark positions go backwards"};
      previous = position;
      uint32_t kind = U8();
      TextMark* mark = nullptr;
      switch (kind) {
        case TextMark::kLineEnd:
        case TextMark::kTab: mark = new TextMark(static_cast<int>(kind), position); break;
        case TextMark::kNotationRun: {
          Notation* notation = notations_[Index(notations_.size(), "notation")].Get();
          uint32_t end = End(position);
          mark = new NotationRunMark(position, notation, end);
          break;
        }
        case TextMark::kEntityRef: {
          Entity* entity = doc_.FindEntityExact(TextView().data());
          if (entity && entity->GetNotation())
            mark = new EntityRefMark(position, entity->GetNotation(), entity);
          break;
        }
        case TextMark::kSdata: {
          uint32_t end = End(position);
          FontDesc* font = fonts_[Index(fonts_.size(), "font")];
          mark = new SdataMarkRecord(position, end, font);
          break;
        }
        case TextMark::kContentPi:
        case TextMark::kPrologPiBefore:
        case TextMark::kPrologPiInside:
        case TextMark::kPrologPiAfter: {
          uint32_t end = End(position);
          // A parse keeps no instruction this long: the prolog's are not counted in the text a
          // file must hold, so a damaged one must not claim megabytes of it.
          if (end - position > SgmlParser::kPiTooLong)
            throw Refusal{"an instruction longer than any a parse keeps"};
          mark = new RangeMark(static_cast<int>(kind), position, end);
          break;
        }
        default: throw Refusal{"unknown mark kind"};
      }
      if (!mark) continue;
      textLength_ = std::max<int64_t>(textLength_, mark->End());
      if (kind < TextMark::kPrologPiBefore)
        requiredLength_ = std::max<int64_t>(requiredLength_, mark->End());
      doc_.Marks().Append(mark);
      if (kind >= TextMark::kPrologPiBefore && !doc_.FirstPrologMark())
        doc_.SetFirstPrologMark(mark);
    }
  }

  void Pis() {
    for (uint32_t kind = U8(); kind != 0; kind = U8()) {
      switch (kind) {
        case vmb::kPiStyleSpec:
        case vmb::kPiNavigator: {
          std::string name = Text();
          std::string file = Text();
          doc_.StyleSpecs().push_back(StyleSpec::Make(
              nullptr, baseDir_, name.c_str(), file.c_str(),
              kind == vmb::kPiNavigator ? StyleSpec::kNavigator : StyleSpec::kStyleSheet));
          break;
        }
        case vmb::kPiLink: {
          std::string first = Text(), second = Text(), type = Text(), value = Text();
          const char* valueOrNone = value.empty() ? nullptr : value.c_str();
          if (second.empty())
            doc_.LinkRules().AddTagLink(first.c_str(), nullptr, type.c_str(), valueOrNone);
          else
            doc_.LinkRules().AddAttLink(first.c_str(), second.c_str(), nullptr, type.c_str(),
                                        valueOrNone);
          break;
        }
        case vmb::kPiArchformLink: {
          std::string form = Text(), first = Text(), second = Text(), type = Text(),
                      value = Text();
          doc_.ArchformLinks().push_back({form, first, second, type, value});
          break;
        }
        default: throw Refusal{"unknown instruction record kind"};
      }
    }
  }

  // Whether the mark's text is a DOCWEB instruction: the word and a separator. Every page of the
  // range is asked for in order, as copying the whole text would, but only the head is looked at:
  // a large document holds tens of thousands of instructions, and few are DOCWEB.
  bool StartsDocWeb(const TextMark& mark) {
    constexpr size_t kHead = 7;
    char head[kHead + 1] = {};
    size_t have = 0;
    PagedText& text = *doc_.Text();
    for (int32_t at = static_cast<int32_t>(mark.Position()), to = static_cast<int32_t>(mark.End());
         at < to;) {
      const uint8_t* end;
      const uint8_t* run = text.TextAt(at, &end);
      int32_t length = static_cast<int32_t>(std::min<int64_t>(end - run, to - at));
      if (length <= 0) break;
      for (int32_t i = 0; i < length && have < kHead; ++i) head[have++] = static_cast<char>(run[i]);
      at += length;
    }
    // Most instructions are something else: their first byte says so without a library call.
    return have == kHead && (head[0] == 'D' || head[0] == 'd') &&
           strncasecmp(head, "DOCWEB", 6) == 0 &&
           IsSgmlSeparator(static_cast<unsigned char>(head[6]));
  }

  std::string MarkText(const TextMark& mark) {
    int32_t from = static_cast<int32_t>(mark.Position());
    int32_t to = static_cast<int32_t>(mark.End());
    std::unique_ptr<char[]> text = doc_.Text()->DupText(from, to, false);
    return std::string(text.get(), static_cast<size_t>(to - from));
  }

  InStream& in_;
  SgmlDoc& doc_;
  EntityResolver* catalog_;
  bool rootOnly_;
  Atom* baseDir_ = nullptr;
  char section_ = '-';
  // The reader's own uses: what the document does not keep goes with them.
  std::vector<CountedRef<AttrDef>> attrDefs_;
  std::vector<ValueDef> valueDefs_;
  size_t typeCount_ = 0, valueDefCount_ = 0;  // the sizes of types_ and valueDefs_, for the tree
  std::vector<std::string> slowTexts_;  // the texts of a record read through the input
  std::vector<CountedRef<Notation>> notations_;
  std::vector<CountedRef<ElementType>> types_;
  std::vector<uint8_t> typeListed_;
  std::vector<FontDesc*> fonts_;
  int64_t textLength_ = 0;
  int64_t requiredLength_ = 0;
  std::string scratch_;  // a text that crosses input blocks
  struct PendingId {
    IdKey* key;
    uint64_t hash;
  };
  static constexpr size_t kIdsAhead = 8;
  PendingId pendingIds_[kIdsAhead] = {};
  size_t pendingNext_ = 0;  // IDs handed to EnterId since the last flush
};

}  // namespace

VmbReadResult VmbReadDoc(std::unique_ptr<VmbSource> source, ExtId* entity, int64_t startOffset,
                         EntityResolver* catalog, VmbTreeUse treeUse) {
  VmbReadResult result;
  if (!source || !source->Open(startOffset) || !source->Input()) return result;
  InStream& in = *source->Input();
  VmbSource* sourceView = source.get();
  auto store = MakeCounted<VmbTextStore>(std::move(source));
  CountedRef<SgmlDoc> doc = MakeCounted<SgmlDoc>(entity);
  doc->SetText(CountedRef<PagedText>::Share(store.Get()));
  doc->CreateIdIndex();
  doc->BeginBuild();
  Reader reader(in, *doc, catalog, treeUse);
  try {
    reader.Header();
    reader.Body();
    // The text is read a page at a time long after the load: a file that cannot hold it all is
    // refused now, when its end is known (a file's size, or a short block the load met).
    int64_t end = sourceView->Size();
    if (end < 0) end = static_cast<VmbSourceInStream&>(in).KnownEnd();
    const int64_t textEnd = in.Tell() + reader.RequiredLength();
    if (end >= 0 && end < textEnd) {
      throw Refusal{"the file ends early: " + std::to_string(end - in.Tell()) + " of " +
                    std::to_string(reader.RequiredLength()) + " text bytes"};
    }
  } catch (const Refusal& refusal) {
    result.damage = VmbDamage{reader.Section(), in.Tell(), refusal.what};
  }
  if (result.damage) {
    // The document goes before the message, so a host that looks finds nothing half made.
    doc.Reset();
    store.Reset();
    ShowEngineMessage(kMsgNotVmb);
    return result;
  }
  store->SetSectionOffset(in.Tell(), reader.RequiredLength());
  doc->EndBuild();
  doc->SetTextLength(reader.TextLength());
  sourceView->Close();
  reader.Instructions();
  result.document = std::move(doc);
  return result;
}

}  // namespace vm
