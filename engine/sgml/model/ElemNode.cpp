// Element nodes: attributes, ancestor matching, ID references and copies into other documents.
#include "sgml/model/ElemNode.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "core/Arena.h"
#include "core/Atom.h"
#include "core/NameSet.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Entity.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"

namespace vm {

// Answers questions about element nodes and copies them into other documents, without virtual
// functions: the base methods read the kind from the node's word and cast to the class that has
// the data. Attribute queries combine the values specified on a node with the defaults declared by
// its type. A copy starts in CloneInto, which copies the top node with CloneNode and the rest with
// CloneChildren. Copying relies on the user slot of each source type already naming the target's
// type, and it also fills the target's arena, ID index and hotspots.
static_assert(alignof(ElemNode) <= Arena::kAlignment && alignof(AttrElemNode) <= Arena::kAlignment &&
              alignof(EntityRefNode) <= Arena::kAlignment && alignof(IdElemNode) <= Arena::kAlignment &&
              alignof(HotspotElemNode) <= Arena::kAlignment);


// The default case covers attribute, ID and hotspot nodes, which all derive from AttrElemNode and
// keep their values in slots. The casts matter: the derived GetAttrs hide this one, and a call
// without the cast would come back here.
AttrValue* const* ElemNode::GetAttrs() const {
  switch (NodeKind()) {
    case Kind::kPlain: return nullptr;
    case Kind::kEntityRef: return static_cast<const EntityRefNode*>(this)->GetAttrs();
    default: return static_cast<const AttrElemNode*>(this)->GetAttrs();
  }
}

const char* ElemNode::GetIdValue() const {
  Kind kind = NodeKind();
  if (kind != Kind::kId && kind != Kind::kHotspot) return nullptr;
  return static_cast<const IdElemNode*>(this)->GetIdValue();
}

Entity* ElemNode::GetEntity() const {
  if (NodeKind() != Kind::kEntityRef) return nullptr;
  return static_cast<const EntityRefNode*>(this)->GetEntity();
}

void ElemNode::AppendChild(ElemNode* node) { TreeLinks<ElemNode>::AppendChild(this, node); }

void ElemNode::InsertAfter(ElemNode* node) { TreeLinks<ElemNode>::InsertAfter(this, node); }

void ElemNode::Unlink() { TreeLinks<ElemNode>::Unlink(this); }

// The sums are signed 64-bit, so a negative delta works: 100 to 120 shifted by -30 becomes 70 to
// 90. A result out of range reaches the position check in SetStart or SetEnd unwrapped.
void ElemNode::ShiftBy(int64_t delta) {
  SetStart(static_cast<int64_t>(Start()) + delta);
  SetEnd(static_cast<int64_t>(End()) + delta);
}

const char* ElemNode::GetAttr(const char* name) const {
  return SgmlFindAttrValue(name, GetAttrs(), &type_->Attrs());
}

const char* ElemNode::GetAttrByAtom(const Atom* name) const {
  return SgmlFindAttrValueByAtom(name, GetAttrs(), &type_->Attrs());
}

// GetAttr also answers with declared defaults, so a type that declares a default for HYTIME gives
// that name even when the element specifies none.
const char* ElemNode::GetHytimeName() const {
  const char* name = GetAttr("HYTIME");
  return name ? name : TypeNameText();
}

Atom* ElemNode::GetNotationAttr() const {
  if (AttrValue* const* values = GetAttrs()) {
    for (; *values; ++values) {
      if ((*values)->Def()->DeclaredValue() == kReservedNotation) return (*values)->Value();
    }
  }
  AttrDef* def = type_->Attrs().FindByType(kReservedNotation);
  return def ? def->DefaultValue() : nullptr;
}

namespace {

void AppendIdRefs(NameList& list, const AttrDef* def, std::string_view value) {
  if (def->Flags() & kAttrDefList) SplitNameList(list, value);
  else list.Append(new NameListItem(value));
}

}  // namespace

// Works in two passes. The first takes the specified values and remembers their attribute names;
// the second goes through the type's definitions and takes a default only where its name was not
// remembered, so a specified value replaces the default instead of adding to it.
void ElemNode::CollectIdRefs(NameList& list) const {
  NameSet specified(32);
  if (AttrValue* const* values = GetAttrs()) {
    for (; *values; ++values) {
      const AttrDef* def = (*values)->Def();
      if (!AttrDef::IsIdRef(def)) continue;
      NameSetAdd(specified, def->NameText());
      AppendIdRefs(list, def, std::string_view((*values)->ValueText(), (*values)->ValueLength()));
    }
  }
  const AttrDefSet& set = type_->Attrs();
  for (const CountedRef<AttrDefList>& defs : set.lists) {
    // The test comes before the decrement, so the unsigned index never wraps inside the loop: a
    // count of 3 visits 2, 1, 0, and an absent list counts as 0 and is skipped.
    for (size_t i = defs ? defs->Count() : 0; i-- > 0;) {
      const AttrDef* def = defs->At(i);
      if (!AttrDef::IsIdRef(def) || !def->DefaultValue()) continue;
      if (NameSetFind(specified, def->NameText())) continue;
      AppendIdRefs(list, def, std::string_view(def->DefaultValue()->Text(), def->DefaultValue()->Length()));
    }
  }
}

namespace {

// Reads the path and the current type name side by side; a comma is accepted only at the end of a
// name and moves up to the parent. For an LI inside a UL, "LI,UL" matches, "L,UL" fails at the
// comma because "I" is left over, and "LI,U" fails at the final test because "L" is. The match is
// case-sensitive and need not reach the root. An empty path matches even without a node.
bool MatchFrom(const ElemNode* node, const char* path) {
  if (!path || !*path) return true;
  if (!node) return false;
  const char* name = node->TypeNameText();
  for (const char* p = path; *p; ++p) {
    if (*name && *p == *name) {
      ++name;
    } else if (*p == ',' && !*name) {
      node = node->Parent();
      if (!node) return false;
      name = node->TypeNameText();
    } else {
      return false;
    }
  }
  return *name == '\0';
}

}  // namespace

bool ElemNode::MatchAncestors(const char* path) const { return MatchFrom(Parent(), path); }
bool ElemNode::MatchPath(const char* path) const { return MatchFrom(this, path); }

// A node made from a start position alone has its end at the start and only kNodeNoContent set, so
// the end and the flags must be stored afterwards.
void ElemNode::CopyRangeInto(ElemNode* copy, int64_t offset) const {
  copy->SetStart(static_cast<int64_t>(Start()) + offset);
  copy->SetEnd(static_cast<int64_t>(End()) + offset);
  copy->SetFlags(Flags());
}

// The element type the merge left in the source type's user slot.
static ElementType* MappedType(const ElemNode* node) {
  // The slot must be filled for every type in the copied subtree before copying starts, as the new
  // node reads its name and attribute definitions through this pointer.
  return static_cast<ElementType*>(node->Type()->UserSlot());
}

// The derived versions hide this one, so the cast selects them. A new kind needs its own case:
// without one it would leave the switch and be copied as a plain node, losing its values.
ElemNode* ElemNode::CloneNode(SgmlDoc& target, int64_t offset) const {
  switch (NodeKind()) {
    case Kind::kPlain: break;
    case Kind::kAttrs: return static_cast<const AttrElemNode*>(this)->CloneNode(target, offset);
    case Kind::kEntityRef: return static_cast<const EntityRefNode*>(this)->CloneNode(target, offset);
    case Kind::kId: return static_cast<const IdElemNode*>(this)->CloneNode(target, offset);
    case Kind::kHotspot:
      return static_cast<const HotspotElemNode*>(this)->CloneNode(target, offset);
  }
  auto* copy = Make(target.GetArena(), MappedType(this), Start() + offset);
  CopyRangeInto(copy, offset);
  return copy;
}

// False tells the caller to pass no array at all, which gives a node without slots. An array
// holding only the terminator still returns true and gives one empty slot. The vector need only
// last until Make returns, since the node's constructor copies the pointers into its slots.
bool ElemNode::CloneValues(const AttrValue* const* values, DocArena& arena,
                           std::vector<AttrValue*>& copies) {
  copies.clear();
  if (!values) return false;
  for (const AttrValue* const* v = values; *v; ++v) {
    copies.push_back(ArenaAttrValue::Copy(arena, **v));
  }
  copies.push_back(nullptr);
  return true;
}

// The copy comes back without a parent or siblings; linking it into the target's tree is left to
// the caller.
ElemNode* ElemNode::CloneInto(SgmlDoc& target, int64_t offset) const {
  ElemNode* copy = CloneNode(target, offset);
  CloneChildren(this, copy, target, offset);
  return copy;
}

void ElemNode::CloneChildren(const ElemNode* source, ElemNode* copy, SgmlDoc& target,
                             int64_t offset) {
  // Depth first with an explicit stack of (source child still to copy, copy parent, previous
  // copy among its children), so neither depth nor width recurses.
  struct Pending {
    const ElemNode* next;
    ElemNode* parent;
    ElemNode* previous;
  };
  std::vector<Pending> stack;
  if (source->FirstChild()) stack.push_back({source->FirstChild(), copy, nullptr});
  while (!stack.empty()) {
    // This reference is valid only until the stack changes. Everything is stored through it before
    // the pop or push below, and after those only child and clone are used.
    Pending& top = stack.back();
    const ElemNode* child = top.next;
    ElemNode* clone = child->CloneNode(target, offset);
    if (top.previous) {
      top.previous->InsertAfter(clone);
    } else {
      // Only the first copy at each level comes here. Should the parent already have children, it
      // goes behind them and the later copies follow it.
      top.parent->AppendChild(clone);
    }
    top.previous = clone;
    top.next = child->NextSibling();
    // A finished level is dropped before the child's level is pushed, so the stack holds only
    // levels with siblings still to copy. With B (child D) and C under A, the order is B, D, C,
    // and C is linked after B's copy.
    if (!top.next) stack.pop_back();
    if (child->FirstChild()) stack.push_back({child->FirstChild(), clone, nullptr});
  }
}


ElemNode* AttrElemNode::CloneNode(SgmlDoc& target, int64_t offset) const {
  DocArena& arena = target.GetArena();
  std::vector<AttrValue*> values;
  bool any = CloneValues(Slots(), arena, values);
  auto* copy = Make(arena, MappedType(this), Start() + offset, any ? values.data() : nullptr);
  CopyRangeInto(copy, offset);
  return copy;
}

EntityRefNode::EntityRefNode(DocArena& arena, ElementType* type, int64_t start, Entity* entity)
    : ElemNode(arena, type, start, Kind::kEntityRef), entity_(entity) {
  arena.Hold(entity);
}

EntityRefNode* EntityRefNode::Make(DocArena& arena, ElementType* type, int64_t start,
                                   Entity* entity) {
  return new (arena) EntityRefNode(arena, type, start, entity);
}

// These values belong to the entity, so all nodes referring to it share them.
AttrValue* const* EntityRefNode::GetAttrs() const { return entity_->GetDataAttrs(); }

// The copy refers to the same entity as the source; the constructor has the target's arena hold it
// too.
ElemNode* EntityRefNode::CloneNode(SgmlDoc& target, int64_t offset) const {
  auto* copy = Make(target.GetArena(), MappedType(this), Start() + offset, entity_);
  CopyRangeInto(copy, offset);
  return copy;
}

// The downcast is valid because IdKey's constructor is protected and IdElemNode derives from it;
// static_cast also corrects the address for the base's place in the node.
IdElemNode* IdKey::Node() const { return static_cast<IdElemNode*>(const_cast<IdKey*>(this)); }
const char* IdKey::KeyText() const { return Node()->idText_; }
size_t IdKey::KeyLength() const { return Node()->idLength_; }

void IdElemNode::CopyIdInto(IdElemNode* copy, SgmlDoc& target) const {
  static constexpr const char* kNoSourceId = "@ID";
  copy->SetIdText(kNoSourceId);
  // The ID text is one of the values' texts: the copy's is its copy of that value.
  AttrValue** values = Slots();
  AttrValue** copies = copy->Slots();
  if (values && copies) {
    for (size_t i = 0; values[i] && copies[i]; ++i) {
      // Compares addresses, not characters: the source's ID text points into one of its own
      // values, and the copied value at the same index supplies the text for the copy.
      if (values[i]->ValueText() == idText_) copy->SetIdText(copies[i]->ValueText());
    }
  }
  // Must come after the text is set, because the index reads the key from the node. A target
  // without an index is skipped.
  if (IdTable* index = target.IdIndex()) index->Insert(&copy->Key());
}

ElemNode* IdElemNode::CloneNode(SgmlDoc& target, int64_t offset) const {
  DocArena& arena = target.GetArena();
  std::vector<AttrValue*> values;
  bool any = CloneValues(Slots(), arena, values);
  // The text given here lasts only until CopyIdInto below; it must not be null, as the constructor
  // measures it with strlen.
  auto* copy = Make(arena, MappedType(this), Start() + offset, any ? values.data() : nullptr, "");
  CopyRangeInto(copy, offset);
  CopyIdInto(copy, target);
  return copy;
}

// The base constructor writes the value slots before link_ is built. It must therefore already
// know the kind, from which Slots takes the size of this whole class and places the slots behind
// the link.
HotspotElemNode::HotspotElemNode(DocArena& arena, ElementType* type, int64_t start,
                                 AttrValue* const* values, const char* idText)
    : IdElemNode(arena, type, start, values, idText, Kind::kHotspot), link_(this) {}

HotspotElemNode* HotspotElemNode::Make(DocArena& arena, ElementType* type, int64_t start,
                                       AttrValue* const* values, const char* idText) {
  void* memory = Allocate(arena, sizeof(HotspotElemNode), values);
  return ::new (memory) HotspotElemNode(arena, type, start, values, idText);
}

ElemNode* HotspotElemNode::CloneNode(SgmlDoc& target, int64_t offset) const {
  DocArena& arena = target.GetArena();
  std::vector<AttrValue*> values;
  bool any = CloneValues(Slots(), arena, values);
  auto* copy = Make(arena, MappedType(this), Start() + offset, any ? values.data() : nullptr, "");
  CopyRangeInto(copy, offset);
  CopyIdInto(copy, target);
  // The copy has a new link of its own and is in no record yet, so it is handed to the target once
  // its range and ID are set.
  target.AddCopiedHotspot(copy);
  return copy;
}

}  // namespace vm
