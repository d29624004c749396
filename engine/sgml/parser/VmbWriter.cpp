// The compiled-document writer.
#include "sgml/parser/VmbWriter.h"

#include <strings.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/PagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/StreamPut.h"

namespace vm {

// Turns a parsed document into one run of bytes in which later records name attribute definitions,
// notations, element types and fonts by a 16-bit index. Writer gathers those four tables in a
// first pass, checks the format's limits, and then puts out a header and nine sections in a fixed
// order, so the tables must not change once writing has begun. VmbWriteDoc runs the full course,
// VmbDocFits stops after the check, and VmbWritePi makes one instruction record, for the writer
// itself or another caller. The hook sees the sink's offset before each section and may replace an
// external entity's identifiers; the default answer of 0 keeps the entity's own.
int VmbWriteHook::OnEntity(ExternalEntity&) { return 0; }

namespace {

// An ordered list without duplicates; an object's index is its place.
template <typename T>
class IndexTable {
 public:
  // The index is the list's size before the push, so map and list must grow together. Adding a, b,
  // a gives a index 0 and b index 1, and leaves two items. Null is ignored, which lets callers
  // pass optional objects straight in.
  void Add(T* item) {
    if (item && index_.try_emplace(item, static_cast<uint32_t>(items_.size())).second)
      items_.push_back(item);
  }
  // Index 0 is a real place, so absence has to be an empty optional and not a number.
  std::optional<uint32_t> Find(const T* item) const {
    auto found = index_.find(item);
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::unordered_map<const T*, uint32_t> index_;
};

void InternalError(int place) { ShowEngineMessage(kMsgInternalError, place); }

class Writer {
 public:
  Writer(SgmlDoc& doc, OutSink& sink, VmbWriteHook* hook) : doc_(doc), sink_(sink), hook_(hook) {}

  bool Fits() {
    FillTables();
    return FitsFormat();
  }

  // FillTables has to come first: FitsFormat measures the tables and looks element types up in
  // them.
  bool Write() {
    FillTables();
    if (!FitsFormat()) return false;
    WriteHeader();
    Section(0), WriteAttrDefs();
    Section(1), WriteNotations();
    Section(2), WriteElementTypes();
    Section(3), WriteEntities();
    Section(4), WriteTree();
    Section(5), WriteFonts();
    Section(6), WriteMarks();
    Section(7), WritePis();
    Section(8), WriteText();
    return true;
  }

 private:
  // Called just before a section's first byte, with 0 for A up to 8 for I. Without a hook the
  // offsets are not kept anywhere.
  void Section(int which) {
    if (hook_) hook_->offsets[which] = static_cast<int32_t>(sink_.Tell());
  }

  void AddDefs(const AttrDefSet& set) {
    for (size_t i = 0; AttrDef* def = set.GetAt(i); ++i) attrDefs_.Add(def);
  }
  // A notation already listed returns early, so its definitions are not walked again for every
  // entity or mark that uses it. Its definitions join section A's table, where WriteDefIndices
  // later looks them up.
  void AddNotation(Notation* notation) {
    if (!notation || notations_.Find(notation)) return;
    notations_.Add(notation);
    AddDefs(notation->Attrs());
  }

  void FillTables() {
    // NextEntity takes no argument, so the place in the walk is the document's: finish one such
    // walk before starting another.
    for (Entity* e = doc_.FirstEntity(); e; e = doc_.NextEntity()) AddNotation(e->GetNotation());
    for (ElemTypeUse* use = doc_.FirstElementType(); use; use = use->NextUse()) {
      elementTypes_.Add(use->Type());
      AddDefs(use->Type()->Attrs());
    }
    // Marks can name notations that no entity led to, and they are the one source of the font
    // table. Other kinds of mark add nothing here.
    for (TextMark* m = doc_.Marks().First(); m; m = m->NextMark()) {
      if (m->Kind() == TextMark::kNotationRun || m->Kind() == TextMark::kEntityRef)
        AddNotation(static_cast<NotationMark*>(m)->GetNotation());
      else if (m->Kind() == TextMark::kSdata)
        fonts_.Add(static_cast<SdataMarkRecord*>(m)->GetFormat());
    }
  }

  // Checked before the first byte, so a refused save writes nothing.
  bool FitsFormat() {
    // A full table has 65535 entries: its count is 0xFFFF, which still fits 16 bits, and its last
    // index is 0xFFFE. That keeps 0xFFFF free to mean no index.
    if (attrDefs_.Items().size() > vmb::kMaxTableEntries ||
        notations_.Items().size() > vmb::kMaxTableEntries ||
        elementTypes_.Items().size() > vmb::kMaxTableEntries ||
        fonts_.Items().size() > vmb::kMaxTableEntries)
      return false;
    for (Entity* e = doc_.FirstEntity(); e; e = doc_.NextEntity()) {
      // WriteValues stores the number of values in one byte, so 255 is the most a record can
      // carry.
      if (CountAttrValues(e->GetDataAttrs()) > vmb::kMaxValues) return false;
    }
    std::vector<const ElemNode*> stack;
    if (doc_.Root()) stack.push_back(doc_.Root());
    while (!stack.empty()) {
      const ElemNode* node = stack.back();
      stack.pop_back();
      // WriteNode dereferences this lookup without a test and relies on the refusal made here.
      if (!elementTypes_.Find(node->Type())) return false;
      // A node that stands for an entity is written without attribute values, so its own are not
      // counted.
      if (!node->GetEntity() && CountAttrValues(node->GetAttrs()) > vmb::kMaxValues) return false;
      for (const ElemNode* c = node->FirstChild(); c; c = c->NextSibling()) stack.push_back(c);
    }
    return true;
  }

  // The NUL is what ends a field, as no length is written. An empty text is thus a single zero
  // byte, which also serves as the end of the group names and of the entity list.
  void Text(const char* text) {
    StreamPutStr(sink_, text);
    sink_.PutChar(0);
  }
  void Byte(uint32_t value) { sink_.PutChar(static_cast<uint8_t>(value)); }

  void WriteHeader() {
    Text(vmb::kMagic);
    std::string fileName;
    if (ExtId* id = doc_.Entity()) {
      if (std::optional<std::string> path = id->GetPath()) {
        // Only the part after the last separator is stored: "/docs/a.sgm" gives "a.sgm", and a
        // path without separators is kept whole. The field stays empty when the document has no
        // entity or the entity has no path.
        size_t cut = path->find_last_of("/:\\");
        fileName = cut == std::string::npos ? *path : path->substr(cut + 1);
      }
    }
    Text(fileName.c_str());
    Text(doc_.DtdId() ? doc_.DtdId()->GetPublicId() : nullptr);
    Text(doc_.Title());
  }

  void WriteAttrDefs() {
    StreamPutU16(sink_, static_cast<uint32_t>(attrDefs_.Items().size()));
    for (AttrDef* def : attrDefs_.Items()) {
      Text(def->NameText());
      Byte(static_cast<uint32_t>(def->Flags()));
      Byte(static_cast<uint32_t>(def->DeclaredValue()));
      Byte(static_cast<uint32_t>(def->DefaultKind()));
      // Declared value 0 is the one followed by a list of names. The closing empty text is written
      // even when there is no group, because a reader knows from the declared value byte alone
      // that a list follows.
      if (def->DeclaredValue() == 0) {
        if (NameList* group = def->Group()) {
          for (NameListItem* item = group->FirstItem(); item; item = item->NextItem())
            Text(item->Name()->Text());
        }
        Text("");
      }
      // The text is present for default kind 0 only, so the kind byte written above decides
      // whether a reader looks for it.
      if (def->DefaultKind() == 0) Text(def->DefaultValue() ? def->DefaultValue()->Text() : "");
    }
  }

  // The count, then the indices of the definitions section A holds.
  void WriteDefIndices(const AttrDefSet& set) {
    // Collected before anything is written because the count comes first. A definition missing
    // from the table is reported and dropped, and the count still matches the indices that follow.
    std::vector<uint32_t> indices;
    for (size_t i = 0; AttrDef* def = set.GetAt(i); ++i) {
      if (std::optional<uint32_t> index = attrDefs_.Find(def)) indices.push_back(*index);
      else InternalError(kIePlaceVmbWriter5);
    }
    StreamPutU16(sink_, static_cast<uint32_t>(indices.size()));
    for (uint32_t index : indices) StreamPutU16(sink_, index);
  }

  void WriteNotations() {
    StreamPutU16(sink_, static_cast<uint32_t>(notations_.Items().size()));
    for (Notation* notation : notations_.Items()) {
      Text(notation->Name());
      Text(notation->GetPublicId());
      Text(notation->GetSystemId());
      WriteDefIndices(notation->Attrs());
    }
  }

  void WriteElementTypes() {
    StreamPutU16(sink_, static_cast<uint32_t>(elementTypes_.Items().size()));
    for (ElementType* type : elementTypes_.Items()) {
      Text(type->NameText());
      Byte(type->Flags());
      WriteDefIndices(type->Attrs());
    }
  }

  // Only the values whose definitions section A holds are counted and written.
  void WriteValues(const AttrValue* const* values) {
    // The array ends at a null pointer, and a null array gives a count of 0. Gathering first keeps
    // the count byte right when a value is dropped.
    std::vector<std::pair<uint32_t, const char*>> kept;
    for (const AttrValue* const* v = values; v && *v; ++v) {
      if (std::optional<uint32_t> index = attrDefs_.Find((*v)->Def()))
        kept.emplace_back(*index, (*v)->ValueText());
      else InternalError(kIePlaceVmbAttrValue);
    }
    Byte(static_cast<uint32_t>(kept.size()));
    for (const auto& [index, text] : kept) {
      StreamPutU16(sink_, index);
      Text(text);
    }
  }

  void WriteEntities() {
    for (Entity* e = doc_.FirstEntity(); e; e = doc_.NextEntity()) {
      auto* external = dynamic_cast<ExternalEntity*>(e);
      if (!external) {
        Text(e->GetName());
        Byte(static_cast<uint32_t>(e->GetType()));
        Text(e->GetText());
        continue;
      }
      Text(e->GetName());
      // The high bit tells a reader which layout follows: a type of 2 is written as 0x82 for an
      // external entity, with two identifiers and a notation index, and as 0x02 for an internal
      // one, with its text.
      Byte(static_cast<uint32_t>(e->GetType()) | vmb::kExternalEntity);
      // The hook's answer lies in its own buffers. Their last bytes are set to NUL so that a
      // completely filled buffer still ends as a text.
      if (hook_ && hook_->OnEntity(*external)) {
        hook_->publicId[VmbWriteHook::kIdBuffer - 1] = 0;
        hook_->systemId[VmbWriteHook::kIdBuffer - 1] = 0;
        Text(hook_->publicId);
        Text(hook_->systemId);
      } else {
        Text(external->GetPublicId());
        Text(external->GetSystemId());
      }
      std::optional<uint32_t> notation;
      if (external->GetNotation()) {
        notation = notations_.Find(external->GetNotation());
        if (!notation) InternalError(kIePlaceVmbWriter7);
      }
      StreamPutU16(sink_, notation ? *notation : vmb::kNoIndex);
      // Data attribute values follow a real index only; after kNoIndex the record is over.
      if (notation) WriteValues(external->GetDataAttrs());
    }
    // No count precedes the entities, so an empty name marks the end.
    Text("");
  }

  void WriteNode(const ElemNode& node) {
    Entity* entity = node.GetEntity();
    uint8_t flags = 0;
    if (entity) {
      // This flag stands alone: children, attributes and hotspot are not recorded for an entity
      // reference, and the entity's name ends the record instead.
      flags = vmb::kRecordEntityRef;
    } else {
      if (node.FirstChild()) flags |= vmb::kRecordChildren;
      // An array that holds nothing but its null end counts as no attributes, which saves the
      // count byte.
      if (node.GetAttrs() && *node.GetAttrs()) flags |= vmb::kRecordAttrs;
      if (node.IsHotspot()) flags |= vmb::kRecordHotspot;
    }
    Byte(flags);
    StreamPutU16(sink_, *elementTypes_.Find(node.Type()));
    StreamPutU24(sink_, node.Start());
    StreamPutU24(sink_, node.End());
    Byte(node.Flags());
    if (entity) Text(entity->GetName());
    if (flags & vmb::kRecordAttrs) WriteValues(node.GetAttrs());
  }

  // Depth first with an explicit stack: merged documents nest deeply.
  void WriteTree() {
    if (!doc_.Root()) return;
    // For a root with children a and c, where a has a child b, the output is root, a, b, end, c,
    // end. A node without children gets no end byte, since its missing kRecordChildren flag
    // already says that no list follows.
    std::vector<const ElemNode*> next;  // per open node, the child to write next
    WriteNode(*doc_.Root());
    if (!doc_.Root()->GetEntity() && doc_.Root()->FirstChild())
      next.push_back(doc_.Root()->FirstChild());
    while (!next.empty()) {
      const ElemNode* node = next.back();
      if (!node) {
        Byte(vmb::kChildListEnd);
        next.pop_back();
        continue;
      }
      // The parent's entry moves on to the sibling before the child's list is pushed; afterwards
      // back() would be another entry.
      next.back() = node->NextSibling();
      WriteNode(*node);
      if (!node->GetEntity() && node->FirstChild()) next.push_back(node->FirstChild());
    }
  }

  void WriteFonts() {
    StreamPutU16(sink_, static_cast<uint32_t>(fonts_.Items().size()));
    for (FontDesc* font : fonts_.Items()) {
      Text(font->FontFamily() ? font->FontFamily()->Text() : "");
      Text(font->FontColor() ? font->FontColor()->Text() : "");
      // At most one slant bit and one weight bit are set, so italic and bold give 2 + 16 = 18.
      // Other slants and weights leave their bits clear.
      uint8_t style = 0;
      switch (font->FontSlant()) {
        case FontDesc::kSlantRoman: style |= vmb::kStyleRoman; break;
        case FontDesc::kSlantItalic: style |= vmb::kStyleItalic; break;
        case FontDesc::kSlantEmphas: style |= vmb::kStyleEmphas; break;
        default: break;
      }
      if (font->FontWeight() == FontDesc::kWeightMedium) style |= vmb::kStyleMedium;
      if (font->FontWeight() == FontDesc::kWeightBold) style |= vmb::kStyleBold;
      Byte(style);
      Byte(font->FontSize());
      StreamPutU16(sink_, static_cast<uint16_t>(font->FontScale()));
    }
  }

  void WriteMarks() {
    for (TextMark* m = doc_.Marks().First(); m; m = m->NextMark()) {
      int kind = m->Kind();
      // Looked up before the position is written, so that a mark can still be skipped without
      // leaving part of a record behind.
      std::optional<uint32_t> notation;
      if (kind == TextMark::kNotationRun) {
        notation = notations_.Find(static_cast<NotationMark*>(m)->GetNotation());
        if (!notation) {
          // Left out whole: a record without its index would not read.
          InternalError(kIePlaceVmbWriter8);
          continue;
        }
      }
      StreamPutU24(sink_, m->Position());
      Byte(static_cast<uint32_t>(kind));
      switch (kind) {
        case TextMark::kNotationRun:
          StreamPutU16(sink_, *notation);
          StreamPutU24(sink_, m->End());
          break;
        case TextMark::kEntityRef: {
          Entity* entity = static_cast<NotationMark*>(m)->GetEntity();
          Text(entity ? entity->GetName() : "");
          break;
        }
        case TextMark::kSdata: {
          StreamPutU24(sink_, m->End());
          StreamPutU16(sink_, *fonts_.Find(static_cast<SdataMarkRecord*>(m)->GetFormat()));
          break;
        }
        case TextMark::kContentPi:
        case TextMark::kPrologPiBefore:
        case TextMark::kPrologPiInside:
        case TextMark::kPrologPiAfter: StreamPutU24(sink_, m->End()); break;
        // Remaining kinds consist of position and kind alone.
        default: break;
      }
    }
    // Stands where the next mark's position would be, so the list needs no count.
    StreamPutU24(sink_, vmb::kMarksEnd);
  }

  // The prolog's instructions first: the parser acted on them before any in content, and the
  // first style association is the document's default.
  void WritePis() {
    // Two passes over the marks give the order, and within each pass the marks keep their own. The
    // first test needs the three prolog kinds to have neighbouring values.
    std::vector<const TextMark*> pis;
    for (TextMark* m = doc_.Marks().First(); m; m = m->NextMark())
      if (m->Kind() >= TextMark::kPrologPiBefore && m->Kind() <= TextMark::kPrologPiAfter)
        pis.push_back(m);
    for (TextMark* m = doc_.Marks().First(); m; m = m->NextMark())
      if (m->Kind() == TextMark::kContentPi) pis.push_back(m);
    char buffer[vmb::kPiLimit + 1];
    for (const TextMark* m : pis) {
      int64_t length = static_cast<int64_t>(m->End()) - m->Position();
      // Empty, reversed and overlong ranges are passed over. The longest text copied is 2039
      // bytes, and the buffer holds 2041.
      if (length <= 0 || length >= vmb::kPiLimit || !doc_.Text()) continue;
      doc_.Text()->CopyText(buffer, static_cast<int32_t>(m->Position()),
                            static_cast<int32_t>(m->End()), false);
      VmbWritePi(doc_, sink_, buffer);
    }
    // Record kinds start at 1, so a zero in the kind's place ends the section.
    Byte(0);
  }

  // The whole text store: the prolog's instruction texts follow the root's end.
  void WriteText() {
    PagedText* text = doc_.Text();
    int64_t length = doc_.TextLength();
    for (int64_t at = 0; text && at < length;) {
      const uint8_t* end;
      const uint8_t* run = text->TextAt(static_cast<int32_t>(at), &end);
      // A run reaches to the end of its page and may pass the end of the text, so it is cut to
      // what remains: 10000 bytes in 4096-byte pages from a boundary go out as 4096, 4096 and
      // 1808. An empty run ends the loop, which would otherwise never advance.
      int64_t n = std::min<int64_t>(end - run, length - at);
      if (n <= 0) break;
      sink_.Write(run, static_cast<size_t>(n));
      at += n;
    }
  }

  SgmlDoc& doc_;
  OutSink& sink_;
  VmbWriteHook* hook_;
  IndexTable<AttrDef> attrDefs_;
  IndexTable<Notation> notations_;
  IndexTable<ElementType> elementTypes_;
  IndexTable<FontDesc> fonts_;
};

// The keyword at the start of the text, case-blind, followed by a separator or the end.
bool Keyword(const char* text, const char* keyword) {
  size_t n = std::strlen(keyword);
  // The character after the keyword is read only once the keyword has matched, so it is at worst
  // the text's NUL. "STYLESPECS" is refused because an S follows.
  return strncasecmp(text, keyword, n) == 0 &&
         (text[n] == 0 || IsSgmlSeparator(static_cast<unsigned char>(text[n])));
}

}  // namespace

bool VmbWriteDoc(SgmlDoc& document, OutSink& sink, VmbWriteHook* hook) {
  return Writer(document, sink, hook).Write();
}

bool VmbDocFits(SgmlDoc& document) {
  // Fits never writes; this sink only fills the constructor's parameter.
  OutSink none;
  return Writer(document, none, nullptr).Fits();
}

void VmbWritePi(const SgmlDoc& document, OutSink& sink, const char* text) {
  auto put = [&](const std::string& field) {
    StreamPutStr(sink, field.c_str());
    sink.PutChar(0);
  };
  auto fold = [&](std::string name) {
    document.FoldName(name.data());
    return name;
  };
  bool styleSpec = Keyword(text, "STYLESPEC");
  if (styleSpec || Keyword(text, "NAVIGATOR")) {
    size_t nameLength = 0, fileLength = 0;
    // Both keywords are nine letters long, so one offset serves either. The second search starts
    // one character past the first literal's end, beyond its closing delimiter.
    const char* name = PiNextLiteral(text + 9, nameLength);
    const char* file = name ? PiNextLiteral(name + nameLength + 1, fileLength) : nullptr;
    // Nothing has reached the sink yet, so an instruction lacking either literal leaves no partial
    // record.
    if (!file) return;
    sink.PutChar(styleSpec ? vmb::kPiStyleSpec : vmb::kPiNavigator);
    put(std::string(name, nameLength));
    put(std::string(file, fileLength));
    return;
  }
  bool tagLink = Keyword(text, "TAGLINK");
  if (!tagLink && !Keyword(text, "ATTLINK")) return;
  std::vector<std::string> tokens = PiTokens(text + 6);
  std::optional<std::string> form;
  if (!tokens.empty() && tokens[0][0] == '#') {
    if (strcasecmp(tokens[0].c_str(), "#ARCHFORM") != 0 || tokens.size() < 2) return;
    form = fold(tokens[1]);
    tokens.erase(tokens.begin(), tokens.begin() + 2);
  }
  size_t needed = tagLink ? 2 : 3;
  if (tokens.size() < needed) return;
  // TAGLINK element type [value]; ATTLINK attribute attribute-value type [value].
  std::string first = fold(tokens[0]);
  // A TAGLINK record carries an empty second field, so both link instructions share one layout.
  std::string second = tagLink ? "" : fold(tokens[1]);
  const std::string& type = tokens[needed - 1];
  std::string value = tokens.size() > needed ? tokens[needed] : "";
  // With a form the record has its own kind and one more text in front; the four fields after it
  // are the same. A missing value is written as an empty text.
  sink.PutChar(form ? vmb::kPiArchformLink : vmb::kPiLink);
  if (form) put(*form);
  put(first);
  put(second);
  put(type);
  put(value);
}

}  // namespace vm
