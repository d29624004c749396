// The document instance: start and end tags, attribute specifications, element nodes, data-entity
// nodes and the IDREF check after the instance.
#include "sgml/parser/SgmlParser.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>
#include <strings.h>

#include "core/Arena.h"
#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/EngineGlobals.h"
#include "core/HashTable.h"
#include "core/PagedText.h"
#include "core/TempPagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/IdTable.h"
#include "sgml/model/Entity.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/DataRunStops.h"
#include "sgml/resources/ExtId.h"

namespace vm {

namespace {
// Tag-specification flags collected while attributes are read.
constexpr int kSpecConref = 0x01;
constexpr int kSpecLink = 0x02;
constexpr int kSpecHotspot = 0x04;
constexpr int kSpecIdref = 0x08;
constexpr int kSpecNotation = 0x10;
constexpr int kSpecPreserve = 0x20;

bool DefaultCopied(int declared) {
  switch (declared) {
    case kReservedEntity:
    case kReservedEntities:
    case kReservedId:
    case kReservedIdref:
    case kReservedIdrefs:
    case kReservedNotation: return true;
    default: return false;
  }
}

bool GroupHolds(const NameList* group, const std::string& name) {
  if (!group) return false;
  return group->Contains(Atom::Intern(EngineNameTable(), name.data(), name.size()).Get());
}

bool HasGivenDefault(const AttrDef* def) {
  return def->DefaultValue() &&
         (def->DefaultKind() == 0 || def->DefaultKind() == kReservedFixed);
}

// Attribute names are short: a loop costs less than a call.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool ValueFolded(int declared) {
  return declared != kReservedCdata && declared != kReservedEntity &&
         declared != kReservedEntities;
}
}  // namespace

void SgmlParser::BeginInstance() {
  if (!doc_->Text()) doc_->SetText(MakeCounted<TempPagedText>());
  text_ = doc_->Text();
  if (!dataRunStops_) dataRunStops_ = std::make_unique<DataRunStops>(byteClasses_);
  typeIndex_.Reset(dtd_.Get());
  // Link flags of definitions are set for each instance (MarkDtd), and plans copy them.
  defaultsPlans_.clear();
  std::fill(std::begin(recentPlans_), std::end(recentPlans_), nullptr);
  doc_->CreateIdIndex();
  dtd_->ForEachElemType([](ElementType* t) { t->SetUsed(0); });
  doc_->BeginBuild();
  building_ = true;
  textPos_ = 0;
  pendingBlank_ = textCapped_ = false;
  droppedNuls_ = 0;
  preserve_ = msDepth_ = 0;
  entityOpenings_ = 0;
  lastStarted_ = nullptr;
  open_.clear();
  declFlags_ = 0;
}

void SgmlParser::EndInstance() {
  if (droppedNuls_ > 0 && !stop_) {
    const std::string count = std::to_string(droppedNuls_) + (droppedNuls_ == 1 ? " time" : " times") +
                              ", the first at " + firstNulPlace_;
    droppedNuls_ = 0;
    Report(ParseMsg::kNulsDropped, count.c_str());
  }
  WritePrologPis();
  doc_->EndBuild();
  building_ = false;
  // The webs named by DOCWEB open once the document is whole; a stopped parse gives a document
  // the loader throws away, so it opens none.
  if (!stop_) OpenDocWebs();
  open_.clear();
  idRefChecks_.clear();
}

void SgmlParser::OpenDocWebs() {
  for (EntityResource* ref = doc_->Webs().FirstResource(); ref; ref = ref->NextResource()) {
    auto found = docWebPlaces_.find(ref);
    placeOverride_ = found == docWebPlaces_.end() ? nullptr : &found->second;
    const SgmlHost::DocWebOpening opening = doc_->OpenWeb(*static_cast<DocWebRef*>(ref));
    std::optional<ParseMsg> skipped;
    switch (opening) {
      case SgmlHost::DocWebOpening::kInLoadChain: skipped = ParseMsg::kDocWebInLoadChain; break;
      case SgmlHost::DocWebOpening::kChainTooLong: skipped = ParseMsg::kDocWebChainTooLong; break;
      case SgmlHost::DocWebOpening::kTooManyLoads: skipped = ParseMsg::kDocWebLoadsTooMany; break;
      default: break;
    }
    if (skipped) {
      std::optional<std::string> path = ref->Entity()->GetPath();
      ReportAs(ParseSeverity::kWarning, *skipped, path ? path->c_str() : ref->Entity()->Format().c_str());
    }
    placeOverride_ = nullptr;
  }
  docWebPlaces_.clear();
}

void SgmlParser::ParseInstance(bool hasDtd) {
  instanceReached_ = hasDtd ? 1 : 0;
  commentsOn_ = paramRefsOn_ = false;
  BeginInstance();
  doc_->LinkRules().MarkDtd(*dtd_);
  int c = ReadChar();
  if (c == '>') {
    ExtId* doctype = dtd_->Id();
    const char* name = doctype ? doctype->GetName() : nullptr;
    ElementType* type = name ? dtd_->FindElemType(name) : nullptr;
    if (!type) {
      Report(ParseMsg::kEmptyOpenUnresolved, nullptr);
    } else {
      PushBack('>');
      ParseStartTag(type);
    }
  } else if (!hasDtd) {
    PushBack(c);
    ElementType* type = nullptr;
    if (ReadName() && !name_.empty()) {
      std::string name = name_;
      type = LoadDtdFor(name.c_str());
      name_ = name;
    }
    if (!stop_) ParseStartTag(type ? type : UndeclaredType());
  } else {
    PushBack(c);
    ParseStartTag(nullptr);
  }
  ParseContent();
  if (!stop_) CheckIdRefs();
  EndInstance();
}

bool SgmlParser::NamedOnlyByAttlist(const ElementType& type) {
  // Every ELEMENT declaration gives a model, and a type made for an undeclared name in the
  // instance is used at once: what remains was made by an ATTLIST alone.
  return !type.Model() && !type.Used();
}

ElementType* SgmlParser::UndeclaredType() {
  // name_ holds the name.
  if (!xml_) Report(ParseMsg::kUndeclaredElement, name_.c_str());
  ElementType* type = ElementType::FindOrCreate(dtd_->ElemTypes(), InternName().Get());
  type->SetFlags(type->Flags() | kElemCharDataFlag);
  if (AttrDefList* implicit = globalSets_[kElemImplicit].lists[0].Get())
    AttrDefSet::MergeDeclared(type->Attrs(), implicit);
  if (AttrDefList* all = globalSets_[kElemAll].lists[0].Get())
    AttrDefSet::MergeShared(type->Attrs(), all);
  return type;
}

ElementType* SgmlParser::StartTagType(uint64_t hash) {
  if (typeIndex_.IndexedDtd() != dtd_.Get()) typeIndex_.Reset(dtd_.Get());
  ElementType* type = typeIndex_.Find(name_.data(), name_.size(), hash);
  if (!type) {
    type = dtd_->FindElemType(name_.c_str());
    if (type) typeIndex_.Put(type, hash);
  }
  if (!type || NamedOnlyByAttlist(*type)) {
    type = UndeclaredType();
    typeIndex_.Put(type, hash);
  }
  return type;
}

void SgmlParser::ParseStartTag(ElementType* type) {
  FlushBlank();
  if (!type) {
    uint64_t nameHash;
    // The reader's own first step, without its calls in between.
    if (!ReadNameInBlock(name_, nameMap_, &nameHash) && !ReadHashedName(nameHash)) return;
    type = StartTagType(nameHash);
  }
  declFlags_ = type->Flags() & kElemCharDataFlag;
  // The value list of the last tag is reused, so a tag costs no allocation for it. A nested use
  // (none today) would simply find the spare list taken and start a fresh one.
  struct SpareValues {
    SpecValues& spare;
    SpecValues values;
    explicit SpareValues(SpecValues& s) : spare(s), values(std::move(s)) { values.Clear(); }
    ~SpareValues() { spare = std::move(values); }
  } spareValues(spareTagValues_);
  SpecValues& values = spareValues.values;
  int flags = 0;
  if (!ParseAttrSpec(type->Attrs(), values, flags)) return;
  ElemNode* node = MakeNode(type, values, flags);
  if (!type->Used()) {
    type->SetUsed(1);
    doc_->AddElemTypeUse(type);
  }
  LinkNode(node);
  lastStarted_ = type;
  uint8_t tagFlags = 0;
  if (flags & kSpecPreserve) {
    tagFlags |= kTagPreserve;
    ++preserve_;
  }
  if (flags & kSpecNotation) node->SetFlags(node->Flags() | kNodeNotation);
  if ((flags & kSpecLink) || (type->Flags() & kElemTagLink)) {
    if (doc_->LinkRules().FindForElem(*node)) node->SetFlags(node->Flags() | kNodeLink);
  }
  bool empty = (flags & kSpecConref) != 0;
  int c = SkipSeparators();
  if (c == '/') {
    int next = ReadChar();
    if (next == '>') {
      empty = true;
    } else {
      tagFlags |= kTagNet;
      PushBack(next);
    }
  } else if (c == '<') {
    PushBack(c);
  } else if (c != '>') {
    if (!stop_) Report(ParseMsg::kBadTagOpen, nullptr);
    return;
  }
  open_.back().tagFlags = tagFlags;
  for (size_t i = 0; i < values.Size(); ++i) {
    const SpecValue& v = values[i];
    int declared = v.def->DeclaredValue();
    if (declared == kReservedEntity || declared == kReservedEntities)
      CheckEntityAttrs(v.value.c_str());
    if ((v.def->Flags() & kAttrDefIdref) && !(v.def->Flags() & kAttrDefNotIdref)) {
      // The node's value, in the document's arena, lives until the check at the end.
      const AttrValue* value = node->GetAttrs()[i];
      idRefChecks_.push_back({node, value->ValueText(), value->ValueLength(),
                              (v.def->Flags() & kAttrDefList) != 0});
    }
  }
  StartDeclaredContent(type, empty);
  if (stop_ || open_.empty() || open_.back().node != node) return;
  if (open_.size() > kMaxDepth) {
    Report(ParseMsg::kNestingTooDeep, nullptr);
    return;
  }
  if (!(tagFlags & kTagNet)) {
    int next = ReadContentChar();
    if (next != '\n') PushBack(next);
  }
}

void SgmlParser::StartDeclaredContent(ElementType* type, bool empty) {
  if ((type->Flags() & kElemVerbatim) && !(open_.back().tagFlags & kTagPreserve)) {
    open_.back().tagFlags |= kTagPreserve;
    ++preserve_;
  }
  if (!empty) {
    int content = type->Flags() & kElemContentMask;
    if (content == kElemEmpty) {
      empty = true;
    } else if (content == kElemCdata || content == kElemRcdata) {
      bool net = open_.back().tagFlags & kTagNet;
      std::string delimiter = net ? "/" : "</" + std::string(type->NameText());
      ReadTextUntil(delimiter, content == kElemRcdata);
      if (stop_) return;
      if (!net && SkipSeparators() != '>') {
        if (!stop_) Report(ParseMsg::kExpectedTagClose, nullptr);
        return;
      }
      empty = true;
    }
  }
  if (empty) CloseElement();
}

ElemNode* SgmlParser::MakeNode(ElementType* type, SpecValues& values, int flags) {
  DocArena& arena = doc_->GetArena();
  int64_t start = textPos_;
  if (values.Empty()) return ElemNode::Make(arena, type, start);
  std::vector<AttrValue*>& array = madeValues_;
  array.clear();
  const char* id = nullptr;
  for (size_t i = 0; i < values.Size(); ++i) {
    // In the arena with the node, which frees both with the document.
    array.push_back(ArenaAttrValue::Make(arena, values[i].def, values[i].value));
    if (values[i].def->Flags() & kAttrDefId) id = array[i]->ValueText();
  }
  array.push_back(nullptr);
  IdElemNode* node;
  // The HOTSPOT form makes a hotspot only with something to point at: an IDREF or a link rule.
  // With an ID alone the element is an ordinary one that carries an ID.
  if ((flags & kSpecHotspot) && (flags & (kSpecIdref | kSpecLink))) {
    node = HotspotElemNode::Make(arena, type, start, array.data(),
                                 id ? id : HotspotElemNode::kNoId);
  } else if (id) {
    node = IdElemNode::Make(arena, type, start, array.data(), id);
  } else {
    return AttrElemNode::Make(arena, type, start, array.data());
  }
  if (id && !doc_->IdIndex()->Insert(&node->Key())) Report(ParseMsg::kDuplicateId, id);
  if (node->IsHotspot()) {
    const char* graphic = SgmlFindAttrValue("GRAPHIC", node->GetAttrs(), nullptr);
    Entity* entity = graphic ? doc_->FindEntity(graphic) : nullptr;
    if (entity && entity->GetExtId())
      doc_->Hotspots().AddHotspot(*doc_, static_cast<HotspotElemNode*>(node), entity);
  }
  return node;
}

void SgmlParser::LinkNode(ElemNode* node) {
  if (open_.empty()) {
    if (!doc_->Root()) doc_->SetRoot(node);
  } else {
    OpenElem& parent = open_.back();
    if (parent.lastChild) parent.lastChild->InsertAfter(node);
    else parent.node->AppendChild(node);
    parent.lastChild = node;
    ClearNoContent();
  }
  open_.push_back({node, nullptr, 0});
}

SgmlParser::DefaultsPlan& SgmlParser::PlanOf(const AttrDefSet& defs) {
  // A plan holds uses of the lists it was made from: a set whose lists changed (an undeclared
  // attribute appends to list 2 by making a new list) gets a new plan, and no list it compares
  // with can be freed and its address reused.
  DefaultsPlan*& recent = recentPlans_[(reinterpret_cast<uintptr_t>(&defs) >> 4) % std::size(recentPlans_)];
  if (!recent || recent->set != &defs) {
    recent = &defaultsPlans_[&defs];
    recent->set = &defs;
  }
  DefaultsPlan& plan = *recent;
  bool current = plan.made;
  for (int list = 0; list < AttrDefSet::kLists && current; ++list)
    current = plan.lists[list].Get() == defs.lists[list].Get();
  if (current) return plan;
  plan.made = true;
  plan.defs.clear();
  plan.names.clear();
  for (int list = 0; list < AttrDefSet::kLists; ++list) {
    plan.lists[list] = defs.lists[list];
    const AttrDefList* defList = defs.lists[list].Get();
    if (!defList) continue;
    for (size_t i = defList->Count(); i-- > 0;) {
      AttrDef* def = defList->At(i);
      int kind = def->DefaultKind();
      if ((def->Flags() & kAttrDefAttLink) || kind == kReservedConref ||
          kind == kReservedRequired || HasGivenDefault(def))
        plan.defs.push_back(def);
    }
  }
  return plan;
}

AttrDef* SgmlParser::FindAttrDef(const AttrDefSet& defs, const std::string& name) {
  DefaultsPlan& plan = PlanOf(defs);
  for (const auto& [known, def] : plan.names)
    if (SameText(known, name)) return def;
  AttrDef* def = defs.Find(name.c_str());
  if (plan.names.size() < kPlanNamesMax) plan.names.emplace_back(name, def);
  return def;
}

bool SgmlParser::ParseAttrSpec(AttrDefSet& defs, SpecValues& values, int& flags) {
  // The tag's own list, kept in the parser so its storage is reused from tag to tag; attribute
  // specifications never nest within one parser.
  std::vector<const AttrDef*>& specified = specifiedDefs_;
  specified.clear();
  for (;;) {
    int c = PeekNonSeparator();
    bool failed = stop_;
    if (!failed && (c == 0 || !nameMap_[c])) break;
    if (!failed) failed = !ParseAttrValue(defs, values, flags, specified);
    if (!failed && values.Size() > kMaxTagValues) {
      Report(ParseMsg::kTooManyAttributes, nullptr);
      failed = true;
    }
    if (failed) return false;
  }
  // The definitions that can do anything here, in the order of a walk over every list from its
  // last definition to its first.
  for (AttrDef* def : DefaultsPlanOf(defs)) {
    if (def->Flags() & kAttrDefAttLink) flags |= kSpecLink;
    if (std::find(specified.begin(), specified.end(), def) != specified.end()) {
      if (def->DefaultKind() == kReservedConref) flags |= kSpecConref;
      continue;
    }
    if (def->DefaultKind() == kReservedRequired) {
      Report(ParseMsg::kMissingRequiredAttr, def->NameText());
      continue;
    }
    if (!HasGivenDefault(def)) continue;
    if (DefaultCopied(def->DeclaredValue())) {
      std::string& value = values.Add(def).value;
      value.assign(def->DefaultValue()->Text(), def->DefaultValue()->Length());
      if (def->Flags() & kAttrDefList) NormalizeList(value);
      NoteValue(def, value.c_str(), flags);
    } else {
      NoteValue(def, def->DefaultValue()->Text(), flags);
    }
  }
  if (values.Size() > kMaxTagValues) {
    Report(ParseMsg::kTooManyAttributes, nullptr);
    return false;
  }
  return true;
}

void SgmlParser::NoteValue(AttrDef* def, const char* value, int& flags) {
  int declared = def->DeclaredValue();
  if ((def->Flags() & kAttrDefIdref) && !(def->Flags() & kAttrDefNotIdref)) flags |= kSpecIdref;
  if (declared == kReservedNotation) {
    flags |= kSpecNotation;
    UseNotation(value);
  }
  // The conventions: names of more than 7 characters whose seventh is "A" or "a".
  const char* name = def->Name()->Text();
  if (def->Name()->Length() > 7 && (name[6] == 'A' || name[6] == 'a')) {
    if (strcasecmp(name, "MEROK-AF") == 0 && strcasecmp(value, "HOTSPOT") == 0)
      flags |= kSpecHotspot;
    if (strcasecmp(name, "XML:SPACE") == 0 && strcasecmp(value, "PRESERVE") == 0)
      flags |= kSpecPreserve;
  }
}

AttrDef* SgmlParser::TakeAttrInBlock(AttrDefSet& defs, std::string& value) {
  // The common attribute at once: a declared name, "=" and a quoted literal with nothing to
  // expand, all waiting in the input's block. The literal ends at its quote; "&", NUL, CR and,
  // where parameter references count, "%" leave it to the byte-by-byte reader, as do names with
  // a "-" where comments count and a literal that reaches its limit. Nothing is taken then.
  static constexpr ByteSet kDouble = MakeByteSet(std::string_view("\"&\r\0", 4));
  static constexpr ByteSet kSingle = MakeByteSet(std::string_view("'&\r\0", 4));
  static constexpr ByteSet kDoubleRefs = MakeByteSet(std::string_view("\"&\r%\0", 5));
  static constexpr ByteSet kSingleRefs = MakeByteSet(std::string_view("'&\r%\0", 5));
  constexpr size_t kNameMax = 64;  // longer names take the reader's way
  if (stop_ || atEnd_ || inputs_.empty() || !inputs_.back().pending.empty()) return nullptr;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  int dash = commentsOn_ ? '-' : -1;
  size_t n = 0;
  size_t nameLimit = count < kNameMax ? count : kNameMax;
  while (n < nameLimit && nameMap_[run[n]] && run[n] != dash) ++n;  // hot
  if (n == 0 || n + 2 >= count || run[n] != '=') return nullptr;
  int quote = run[n + 1];
  if (quote != '"' && quote != '\'') return nullptr;
  const ByteSet& stops = quote == '"' ? (paramRefsOn_ ? kDoubleRefs : kDouble)
                                      : (paramRefsOn_ ? kSingleRefs : kSingle);
  size_t from = n + 2;
  size_t limit = count - from > kExpandedLiteralMax ? from + kExpandedLiteralMax : count;
  size_t end = from;
  while (end < limit && !stops[run[end]]) ++end;  // hot
  if (end == limit || run[end] != quote) return nullptr;
  name_.resize(n);
  for (size_t i = 0; i < n; ++i) name_[i] = static_cast<char>(nameMap_[run[i]]);
  AttrDef* def = FindAttrDef(defs, name_);
  if (!def) return nullptr;
  value.assign(reinterpret_cast<const char*>(run + from), end - from);
  stream.Consume(end + 1);
  last_ = quote;
  return def;
}

bool SgmlParser::ParseAttrValue(AttrDefSet& defs, SpecValues& values, int& flags,
                                std::vector<const AttrDef*>& specified) {
  // Read into storage kept from value to value; a kept value trades storage with it.
  std::string& value = attrValue_;
  value.clear();
  AttrDef* def = TakeAttrInBlock(defs, value);
  if (!def) {
    if (!ReadName()) return false;
    // name_ stands until a literal is read (a reference in it reads names): no use comes later.
    const std::string& name = name_;
    def = FindAttrDef(defs, name);
    int c = SkipSeparators();
    if (!def && c != '=') {
      if (AttrDef* byToken = defs.FindByToken(name.c_str())) {
        // A bare value: the attribute name was left out.
        PushBack(c);
        def = byToken;
        value = name;
        c = 0;
      }
    }
    if (!def) {
      if (!xml_) Report(ParseMsg::kUndeclaredAttribute, name.c_str());
      def = AttrDefSet::AddUndeclared(defs, name.c_str(), *dtd_);
      if (!def) {
        Report(ParseMsg::kTooManyAttributes, nullptr);
        return false;
      }
    }
    if (c == '=') {
      // ReadLiteral turns comments on when it ends: a tag wants them off again, a declaration
      // (data attributes of an entity) on.
      bool comments = commentsOn_;
      int q = SkipSeparators();
      if (q == '"' || q == '\'') {
        commentsOn_ = false;
        ReadLiteral(q, true);
        value.swap(literal_);  // ReadLiteral starts from an empty literal_ anyway
      } else {
        // A name token ends at the first byte that is no name character, so "/" and ">" after
        // it are markup again. Anything else right after "=" is read up to a separator or a tag
        // delimiter, as it always was.
        value.clear();
        bool token = q != 0 && IsNameChar(static_cast<unsigned char>(q));
        auto inValue = [token](int b) {
          if (b == 0) return false;
          if (token) return IsNameChar(static_cast<unsigned char>(b));
          return !IsSgmlSeparator(static_cast<unsigned char>(b)) && b != '>' && b != '<';
        };
        while (inValue(q)) {
          value.push_back(static_cast<char>(q));
          q = ReadChar();
        }
        PushBack(q);
      }
      commentsOn_ = comments;
    } else if (c != 0) {
      if (GroupHolds(def->Group(), name)) {
        PushBack(c);
        value = name;
      } else {
        PushBack(c);
        if (!stop_) Report(ParseMsg::kExpectedEquals, nullptr);
        return false;
      }
    }
    if (stop_) return false;
  }
  int declared = def->DeclaredValue();
  if (ValueFolded(declared))
    for (char& ch : value) {
      unsigned char m = nameMap_[static_cast<unsigned char>(ch)];
      if (m) ch = static_cast<char>(m);
    }
  if (def->Flags() & kAttrDefList) NormalizeList(value);
  if ((def->Flags() & kAttrDefId) && doc_) {
    // The ID index's slot for this value is far away in a large document: fetched now, it is
    // there when the node goes in, after the rest of the tag.
    if (IdTable* index = doc_->IdIndex()) index->PrefetchSlot(IdTable::HashText(value.data(), value.size()));
  }
  if (def->DefaultKind() == kReservedFixed) return true;  // read and dropped
  specified.push_back(def);
  // A value equal to its default is left out; for the kinds whose defaults are copied, it is
  // then copied as if it had not been specified.
  const Atom* given = def->DefaultValue();
  if (given && value.size() == given->Length() &&
      std::memcmp(value.data(), given->Text(), value.size()) == 0) {
    if (DefaultCopied(declared)) specified.pop_back();
    else NoteValue(def, value.c_str(), flags);
    return true;
  }
  NoteValue(def, value.c_str(), flags);
  values.Add(def).value.swap(value);
  return true;
}

void SgmlParser::UseNotation(const char* name) {
  if (!*name || doc_->FindNotationUse(name)) return;
  doc_->AddNotationUse(CountedRef<Notation>::Share(DefineNotation(name)));
}

void SgmlParser::CloseElement() {
  if (open_.empty()) return;
  FlushBlank();
  OpenElem top = open_.back();
  if (top.tagFlags & kTagPreserve) --preserve_;
  ElemNode* node = top.node;
  node->SetEnd(textPos_);
  if (textPos_ == node->Start()) {
    WriteByte(' ');
    node->SetEnd(textPos_);
  }
  open_.pop_back();
  declFlags_ = open_.empty() ? 0 : (open_.back().node->Type()->Flags() & kElemCharDataFlag);
}

bool SgmlParser::EndTagInBlock() {
  // The common end tag at once: it closes the innermost element, and its name and the ">" after
  // it wait in the input's block. Anything else is left to ParseEndTag's reader, nothing taken.
  if (stop_ || atEnd_ || open_.empty() || inputs_.empty() || !inputs_.back().pending.empty())
    return false;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  const Atom* typeName = open_.back().node->Type()->Name();
  size_t length = typeName->Length();
  if (count <= length || run[length] != '>') return false;
  const auto* text = reinterpret_cast<const unsigned char*>(typeName->Text());
  for (size_t i = 0; i < length; ++i)
    if (nameMap_[run[i]] != text[i]) return false;
  // Where comments count (after an ignored marked section), "-" may open one.
  if (commentsOn_ && std::memchr(run, '-', length)) return false;
  // In the reader's order: the name, the element closed, then the ">" (which a stop leaves).
  stream.Consume(length);
  last_ = '>';
  CloseElement();
  if (!stop_) stream.Consume(1);
  return true;
}

void SgmlParser::ParseEndTag() {
  if (EndTagInBlock()) return;
  if (!ReadName()) return;
  if (name_.empty()) {
    int c = ReadChar();
    if (c != '>') {
      PushBack(c);
      PutChar('<');
      PutChar('/');
      return;
    }
    CloseElement();
    return;
  }
  size_t found = open_.size();
  for (size_t i = open_.size(); i-- > 0;) {
    const Atom* typeName = open_[i].node->Type()->Name();
    if (typeName->Length() == name_.size() &&
        std::memcmp(typeName->Text(), name_.data(), name_.size()) == 0) {
      found = i;
      break;
    }
  }
  if (found == open_.size()) {
    ElementType* type = dtd_->FindElemType(name_.c_str());
    if (!type || (type->Flags() & kElemContentMask) != kElemEmpty) Report(ParseMsg::kElementNotOpen, name_.c_str());
  } else {
    while (open_.size() > found && !stop_) CloseElement();
  }
  int c = SkipSeparators();
  if (c == '<') PushBack(c);
  else if (c != '>' && !stop_) Report(ParseMsg::kBadTagClose, nullptr);
}

void SgmlParser::DataEntityNode(Entity* entity) {
  Notation* notation = entity->GetNotation();
  std::string typeName = std::string("#") + notation->Name();
  ElementType* type = dtd_->FindElemType(typeName.c_str());
  if (!type) {
    type = ElementType::FindOrCreate(dtd_->ElemTypes(),
                                     Atom::Intern(EngineNameTable(), typeName.c_str()).Get());
    AttrDefSet::ShareFrom(type->Attrs(), notation->Attrs());
  }
  if (!type->Used()) {
    type->SetUsed(1);
    doc_->AddElemTypeUse(type);
  }
  FlushBlank();
  auto* node = EntityRefNode::Make(doc_->GetArena(), type, textPos_, entity);
  LinkNode(node);
  PutDataEntityRef(entity);
  node->SetEnd(textPos_);
  open_.pop_back();
}

void SgmlParser::CheckEntityAttrs(const char* value) {
  std::string names = value;
  size_t i = 0;
  while (i < names.size()) {
    while (i < names.size() && names[i] == ' ') ++i;
    size_t start = i;
    while (i < names.size() && names[i] != ' ') ++i;
    if (i == start) continue;
    std::string name = names.substr(start, i - start);
    Entity* entity = doc_->FindEntity(name.c_str());
    if (!entity) Report(ParseMsg::kUndefinedEntity, name.c_str());
    else if (entity->GetExtId()) PutDataEntityRef(entity);
  }
}

void SgmlParser::CheckIdRefs() {
  IdTable* index = doc_->IdIndex();
  for (IdRefCheck& check : idRefChecks_) {
    std::string_view names(check.value, check.length);
    size_t i = 0;
    while (i < names.size()) {
      while (i < names.size() && names[i] == ' ') ++i;
      size_t start = i;
      while (i < names.size() && (names[i] != ' ' || !check.list)) ++i;
      if (i == start) continue;
      IdKey* key = index->Find(names.data() + start, i - start);
      ElemNode* referrer = check.node;
      if (key) {
        ElemNode* target = key->Node();
        target->SetFlags(target->Flags() | kNodeIdTarget);
        referrer->SetFlags(referrer->Flags() | kNodeIdRefResolved);
      } else {
        referrer->SetFlags(referrer->Flags() | kNodeIdRefBroken);
      }
    }
  }
}

}  // namespace vm
