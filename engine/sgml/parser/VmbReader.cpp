// Reading a compiled document. Nothing in the file is trusted: every read is checked against
// the end of the input, and every index, count, kind and range against what it refers to.
#include "sgml/parser/VmbReader.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/Atom.h"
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
  Reader(InStream& in, SgmlDoc& doc, EntityResolver* catalog)
      : in_(in), doc_(doc), catalog_(catalog) {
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
    if (const void* zero = count ? std::memchr(run, 0, count) : nullptr) {
      size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - run);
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
    typeListed_.assign(types_.size(), false);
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

  ElemNode* MakeNode(ElementType* type, int64_t start, uint32_t flags) {
    DocArena& arena = doc_.GetArena();
    if (flags == vmb::kRecordEntityRef) {
      Entity* entity = doc_.FindEntityExact(TextView().data());
      if (entity && entity->GetExtId()) return EntityRefNode::Make(arena, type, start, entity);
      return ElemNode::Make(arena, type, start);
    }
    uint32_t count = flags & vmb::kRecordAttrs ? U8() : 0;
    if (count == 0 && !(flags & vmb::kRecordHotspot)) return ElemNode::Make(arena, type, start);
    // Straight into the arena, texts copied once from the input block.
    std::vector<AttrValue*>& array = madeValues_;
    array.clear();
    const char* id = nullptr;
    try {
      for (uint32_t i = 0; i < count; ++i) {
        AttrDef* def = attrDefs_[Index(attrDefs_.size(), "attribute definition")].Get();
        array.push_back(ArenaAttrValue::Make(arena, def, TextView()));
        if (!id && def->DeclaredValue() == kReservedId) id = array[i]->ValueText();
      }
    } catch (const Refusal&) {
      array.push_back(nullptr);
      DeleteAttrValues(array.data(), true);
      throw;
    }
    array.push_back(nullptr);
    IdElemNode* node;
    if (flags & vmb::kRecordHotspot) {
      node = HotspotElemNode::Make(arena, type, start, array.data(),
                                   id ? id : HotspotElemNode::kNoId);
    } else if (id) {
      node = IdElemNode::Make(arena, type, start, array.data(), id);
    } else {
      return AttrElemNode::Make(arena, type, start, array.data());
    }
    // A repeated ID keeps the first element, as a parse does.
    if (id) EnterId(node->Key());
    if (node->IsHotspot()) {
      const char* graphic = SgmlFindAttrValue("GRAPHIC", node->GetAttrs(), nullptr);
      Entity* entity = graphic ? doc_.FindEntityExact(graphic) : nullptr;
      if (entity && entity->GetExtId())
        doc_.Hotspots().AddHotspot(doc_, static_cast<HotspotElemNode*>(node), entity);
    }
    return node;
  }

  // A tree record's bytes after its flags.
  static constexpr size_t kRecordRest = 9;

  // Depth first with an explicit stack: a file may nest as deep as it likes.
  void Tree() {
    struct Open {
      ElemNode* node;
      ElemNode* lastChild;
      uint32_t start, end;
    };
    std::vector<Open> open;
    // A node's end and flags share a word with its start, which its constructor has only just
    // stored: writing them at once would wait for that store. They go in one record later.
    struct Unfinished {
      ElemNode* node = nullptr;
      uint32_t end = 0, flags = 0;
      void Finish() {
        if (!node) return;
        node->SetEnd(end);
        node->SetFlags(static_cast<int>(flags));
      }
    } unfinished;
    do {
      uint32_t flags = U8();
      if (flags == vmb::kChildListEnd) {
        if (open.empty()) throw Refusal{"a child list end outside a list"};
        open.pop_back();
        continue;
      }
      if (flags > 7 && flags != vmb::kRecordEntityRef) throw Refusal{"bad tree record flags"};
      // type (16 bits), start and end (24 each), node flags (8), big-endian
      uint32_t typeIndex, start, end, nodeFlags;
      size_t buffered = 0;
      if (const uint8_t* at = in_.BufferedRun(buffered); buffered >= kRecordRest) {
        // The whole rest of the record is in the block: no byte can meet the end of input.
        typeIndex = uint32_t{at[0]} << 8 | at[1];
        if (typeIndex >= types_.size()) {
          in_.Consume(2);  // the refusal's offset is where the slow path stops
          throw Refusal{"element type index out of range"};
        }
        start = uint32_t{at[2]} << 16 | uint32_t{at[3]} << 8 | at[4];
        end = uint32_t{at[5]} << 16 | uint32_t{at[6]} << 8 | at[7];
        nodeFlags = at[8];
        in_.Consume(kRecordRest);
      } else {
        typeIndex = Index(types_.size(), "element type");
        start = U24();
        end = U24();
        nodeFlags = U8();
      }
      if (start > end) throw Refusal{"an element starts after its end"};
      if (!open.empty() && (start < open.back().start || end > open.back().end))
        throw Refusal{"a child outside its parent's range"};
      ElementType* type = types_[typeIndex].Get();
      ElemNode* node = MakeNode(type, start, flags);
      unfinished.Finish();
      unfinished = {node, end, nodeFlags};
      if (!typeListed_[typeIndex]) {
        typeListed_[typeIndex] = true;
        doc_.AppendElemTypeUse(type);
      }
      if (open.empty()) {
        doc_.SetRoot(node);
      } else {
        Open& parent = open.back();
        if (parent.lastChild) parent.lastChild->InsertAfter(node);
        else parent.node->AppendChild(node);
        parent.lastChild = node;
      }
      if (flags & vmb::kRecordChildren && flags != vmb::kRecordEntityRef)
        open.push_back({node, nullptr, start, end});
      textLength_ = std::max<int64_t>(textLength_, end);
    } while (!open.empty());
    unfinished.Finish();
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
          mark = new RangeMark(static_cast<int>(kind), position, end);
          break;
        }
        default: throw Refusal{"unknown mark kind"};
      }
      if (!mark) continue;
      textLength_ = std::max<int64_t>(textLength_, mark->End());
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
    return have == kHead && strncasecmp(head, "DOCWEB", 6) == 0 &&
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
  Atom* baseDir_ = nullptr;
  char section_ = '-';
  // The reader's own uses: what the document does not keep goes with them.
  std::vector<CountedRef<AttrDef>> attrDefs_;
  std::vector<AttrValue*> madeValues_;  // a node's values until the node takes them
  std::vector<CountedRef<Notation>> notations_;
  std::vector<CountedRef<ElementType>> types_;
  std::vector<bool> typeListed_;
  std::vector<FontDesc*> fonts_;
  int64_t textLength_ = 0;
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
                         EntityResolver* catalog) {
  VmbReadResult result;
  if (!source || !source->Open(startOffset) || !source->Input()) return result;
  InStream& in = *source->Input();
  VmbSource* sourceView = source.get();
  auto store = MakeCounted<VmbTextStore>(std::move(source));
  CountedRef<SgmlDoc> doc = MakeCounted<SgmlDoc>(entity);
  doc->SetText(CountedRef<PagedText>::Share(store.Get()));
  doc->CreateIdIndex();
  doc->BeginBuild();
  Reader reader(in, *doc, catalog);
  try {
    reader.Header();
    reader.Body();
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
  store->SetSectionOffset(in.Tell());
  doc->EndBuild();
  doc->SetTextLength(reader.TextLength());
  sourceView->Close();
  reader.Instructions();
  result.document = std::move(doc);
  return result;
}

}  // namespace vm
