// Documents: building, lookups, text copies and titles.
#include "sgml/model/SgmlDoc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/CharTable.h"
#include "core/PagedText.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

static_assert(alignof(ElemTypeUse) <= Arena::kAlignment && alignof(GraphicHotspots) <= Arena::kAlignment);

ElemTypeUse::ElemTypeUse(CountedRef<ElementType> type) : type_(std::move(type)) {}

ElemTypeUse::~ElemTypeUse() = default;

GraphicHotspots::GraphicHotspots(Entity* entity) : entity_(entity) { entity_->Retain(); }

GraphicHotspots::~GraphicHotspots() {
  elements_.Detach();
  entity_->Dispose();
}

HotspotElemNode* GraphicHotspots::FirstElement() const {
  auto* link = static_cast<HotspotElemNode::Link*>(elements_.First());
  return link ? link->Node() : nullptr;
}

HotspotElemNode* GraphicHotspots::NextElement(const HotspotElemNode* element) {
  auto* link = static_cast<HotspotElemNode::Link*>(
      const_cast<HotspotElemNode*>(element)->ListLink().Next());
  return link ? link->Node() : nullptr;
}

void GraphicHotspots::AddElement(HotspotElemNode* element) { elements_.Push(&element->ListLink()); }

namespace {

bool SameGraphic(Entity* a, Entity* b) {
  const char* nameA = a->GetName();
  const char* nameB = b->GetName();
  if (nameA && nameB) return std::strcmp(nameA, nameB) == 0;
  return SameExternalEntity(a, b);
}

}  // namespace

GraphicHotspots* GraphicHotspotList::Find(Entity* entity) const {
  for (GraphicHotspots* r = First(); r; r = r->NextRecord()) {
    if (SameGraphic(r->GetEntity(), entity)) return r;
  }
  return nullptr;
}

GraphicHotspots* GraphicHotspotList::FindSame(Entity* entity) const {
  for (GraphicHotspots* r = First(); r; r = r->NextRecord()) {
    if (SameExternalEntity(r->GetEntity(), entity)) return r;
  }
  return nullptr;
}

void GraphicHotspotList::AddHotspot(SgmlDoc& document, HotspotElemNode* element, Entity* entity) {
  GraphicHotspots* record = Find(entity);
  if (!record) {
    record = new (document.GetArena()) GraphicHotspots(entity);
    Push(record);
  }
  record->AddElement(element);
}

DocWebRef::~DocWebRef() {
  if (!Entity() || !counted_) return;
  if (SgmlHost* host = CurrentSgmlHost()) host->CloseDocWeb(Entity());
}

SgmlDoc::SgmlDoc(ExtId* entity) : EntityResource(entity) {}

SgmlDoc::~SgmlDoc() {
  // Out of the loader's list before the going is told: the pictures it drops call their
  // handlers, whose host may load this document's file again (a new parse) or walk the loaded
  // documents.
  Unlink();
  if (SgmlHost* host = CurrentSgmlHost()) host->DocumentClosing(this);
  hotspots_.DeleteAll();
  marks_.DeleteAll();
  typeUses_.DeleteAll();
  lastTypeUse_ = nullptr;
  SetDtdId(nullptr);
  // The index's records live inside the nodes: let go of them before the nodes go. The nodes
  // and values need no destructor: the arena frees them, and gives back the uses they name,
  // after everything else here.
  idIndex_.reset();
  root_ = nullptr;
  text_.Reset();
  title_.reset();
  entities_.DisposeAll();
  webs_.Clear();
  notationUses_.clear();
  sdataFormats_.clear();
}

Notation* SgmlDoc::FindNotationUse(const char* name) const {
  auto found = notationUses_.find(std::string_view(name));
  return found == notationUses_.end() ? nullptr : found->second.Get();
}

void SgmlDoc::AddNotationUse(CountedRef<Notation> notation) {
  const char* name = notation->Name();
  notationUses_.try_emplace(name, std::move(notation));
}

void SgmlDoc::SetDtdId(ExtId* dtdId) { dtdId_ = CountedRef<ExtId>::Share(dtdId); }

void SgmlDoc::OpenWebs() {
  for (EntityResource* ref = webs_.FirstResource(); ref; ref = ref->NextResource())
    OpenWeb(*static_cast<DocWebRef*>(ref));
}

SgmlHost::DocWebOpening SgmlDoc::OpenWeb(DocWebRef& ref) {
  SgmlHost* host = CurrentSgmlHost();
  if (ref.Counted()) return SgmlHost::DocWebOpening::kCounted;
  if (!host || !ref.Entity()) return SgmlHost::DocWebOpening::kNotLoaded;
  const SgmlHost::DocWebOpening opening = host->OpenDocWeb(ref.Entity());
  ref.SetCounted(opening == SgmlHost::DocWebOpening::kCounted);
  return opening;
}

TextMark* SgmlDoc::FindMarkAt(int64_t position) const {
  for (TextMark* mark = marks_.First(); mark; mark = mark->NextMark()) {
    if (mark->Position() <= position && position < mark->End()) return mark;
  }
  return nullptr;
}

void SgmlDoc::BeginBuild() {
  if (text_) text_->BeginWrite();
  lastElemAt_ = nullptr;
  arena_ = std::make_unique<DocArena>();
}

void SgmlDoc::EndBuild() {
  if (!text_) return;
  textLength_ = text_->WrittenLength();
  text_->EndWrite();
}

void SgmlDoc::SetText(CountedRef<PagedText> text) { text_ = std::move(text); }

void SgmlDoc::CreateIdIndex() {
  // The index grows: a large manual holds hundreds of thousands of IDs, and no file or host
  // sees the order of its records.
  if (!idIndex_) idIndex_ = std::make_unique<IdTable>();
}

void SgmlDoc::AddElemTypeUse(ElementType* type) {
  auto* use = new (GetArena()) ElemTypeUse(CountedRef<ElementType>::Share(type));
  if (typeUses_.IsEmpty()) lastTypeUse_ = use;
  typeUses_.Push(use);
}

void SgmlDoc::AppendElemTypeUse(ElementType* type) {
  auto* use = new (GetArena()) ElemTypeUse(CountedRef<ElementType>::Share(type));
  typeUses_.InsertAfter(lastTypeUse_, use);
  lastTypeUse_ = use;
}

FontDesc* SgmlDoc::AddSdataFormat(std::unique_ptr<FontDesc> format) {
  sdataFormats_.push_back(std::move(format));
  return sdataFormats_.back().get();
}

char* SgmlDoc::FoldName(char* text) const {
  if (foldNames_ != 1) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(CharToUpper(static_cast<unsigned char>(*p)));
  return text;
}

ElemNode* SgmlDoc::FindById(const char* text) const {
  if (!idIndex_) return nullptr;
  IdKey* key = idIndex_->Find(text, std::strlen(text));
  return key ? key->Node() : nullptr;
}

ElemNode* SgmlDoc::ElemAt(int64_t position) const {
  ElemNode* at = root_;
  if (!at || !at->Holds(position)) return nullptr;
  // Lookups mostly come in document order (a search's hits, a walk over the text): from the last
  // answer's nearest ancestor holding the position, the scan goes on past the child it came up
  // from instead of passing every earlier sibling again at each level. Siblings hold ordered,
  // disjoint ranges, so the child found is the same.
  ElemNode* resume = nullptr;
  if (lastElemAt_) {
    ElemNode* holding = nullptr;
    ElemNode* cameFrom = nullptr;
    ElemNode* top = nullptr;
    for (ElemNode* e = lastElemAt_, *below = nullptr; e; below = e, e = e->Parent()) {
      if (!holding && e->Holds(position)) {
        holding = e;
        cameFrom = below;
      }
      top = e;
    }
    if (top == root_ && holding) {
      at = holding;
      if (cameFrom && position >= cameFrom->End()) resume = cameFrom;
    }
  }
  for (;;) {
    ElemNode* child = resume ? resume->NextSibling() : at->FirstChild();
    resume = nullptr;
    while (child && !child->Holds(position)) child = child->NextSibling();
    if (!child) break;
    at = child;
  }
  lastElemAt_ = at;
  return at;
}

ElemNode* SgmlDoc::ElemSpanning(int64_t from, int64_t to) const {
  for (ElemNode* e = ElemAt(from); e; e = e->Parent()) {
    if (e->Start() <= from && e->End() >= to) return e;
  }
  return nullptr;
}

namespace {

// "A,B,C" as "C,B,A".
std::string ReversePath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = path.find(',', start)) != std::string::npos; start = comma + 1) {
    parts.push_back(path.substr(start, comma - start));
  }
  parts.push_back(path.substr(start));
  std::string reversed;
  for (size_t i = parts.size(); i-- > 0;) {
    reversed += parts[i];
    if (i) reversed += ',';
  }
  return reversed;
}

// The first element in document order (a node before its children) of the name whose ancestors
// match the path; walked without recursion.
ElemNode* FindFirstMatch(ElemNode* root, const std::string& name, const std::string& ancestors) {
  ElemNode* node = root;
  while (node) {
    if (name == node->TypeNameText() && node->MatchAncestors(ancestors.c_str())) return node;
    if (node->FirstChild()) {
      node = node->FirstChild();
      continue;
    }
    while (node && node != root && !node->NextSibling()) node = node->Parent();
    node = node && node != root ? node->NextSibling() : nullptr;
  }
  return nullptr;
}

}  // namespace

const char* SgmlDoc::SetTitleFromPath(const char* path) {
  title_.reset();
  if (!root_ || !path) return nullptr;
  std::string folded(path);
  FoldName(folded.data());
  std::string name = folded;
  std::string ancestors;
  if (folded.find(',') != std::string::npos) {
    std::string reversed = ReversePath(folded);
    size_t comma = reversed.find(',');
    name = reversed.substr(0, comma);
    ancestors = reversed.substr(comma + 1);
  }
  ElemNode* match = FindFirstMatch(root_, name, ancestors);
  if (!match || !text_) return nullptr;
  int64_t end = std::min<int64_t>(match->End(), int64_t{match->Start()} + kTitleLimit);
  std::string title(static_cast<size_t>(end - match->Start()), '\0');
  CopyRun(title.data(), match->Start(), end);
  title_ = std::move(title);
  return title_->c_str();
}

void SgmlDoc::CopyRun(char* out, int64_t from, int64_t to) const {
  while (from < to) {
    const uint8_t* end;
    const uint8_t* text = text_->TextAt(static_cast<int32_t>(from), &end);
    int64_t run = std::min<int64_t>(end - text, to - from);
    if (run <= 0) break;
    for (int64_t i = 0; i < run; ++i) out[i] = static_cast<char>(CharToDisplay(text[i]));
    out += run;
    from += run;
  }
}

int64_t SgmlDoc::CopyText(char* buffer, int64_t from, int64_t to) const {
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, textLength_);
  if (!text_ || from >= to) return 0;
  // Both walks start where the range does, so a copy costs what it copies, not the marks before.
  TextMark* mark = marks_.FirstEndingAfter(from);
  TextMark* cursor = marks_.FirstAtOrAfter(from);
  int64_t count = 0;
  auto copy = [&](int64_t a, int64_t b) {
    char* out = buffer + count;
    CopyRun(out, a, b);
    count += b - a;
    for (; cursor && cursor->Position() < b; cursor = cursor->NextMark()) {
      ++copyMarkVisits_;
      if (cursor->Position() < a) continue;
      if (cursor->Kind() == TextMark::kLineEnd) out[cursor->Position() - a] = '\n';
      if (cursor->Kind() == TextMark::kTab) out[cursor->Position() - a] = '\t';
    }
  };
  for (; mark && mark->Position() < to; mark = mark->NextMark()) {
    ++copyMarkVisits_;
    int kind = mark->Kind();
    if (kind != TextMark::kEntityRef && kind != TextMark::kContentPi) continue;
    if (from < mark->Position()) copy(from, mark->Position());
    from = std::max<int64_t>(from, mark->End());
  }
  if (from < to) copy(from, to);
  return count;
}

void SgmlDoc::AddCopiedHotspot(HotspotElemNode* copy) {
  const char* graphic = copy->GetAttr("GRAPHIC");
  if (!graphic) return;
  vm::Entity* entity = FindEntity(graphic);
  if (entity && entity->GetExtId()) hotspots_.AddHotspot(*this, copy, entity);
}

}  // namespace vm
