// Element nodes: the element tree of a document over its text positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/SList.h"
#include "core/TreeLinks.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/DocArena.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/TextMark.h"

namespace vm {

class Atom;
class AttrDef;
class Entity;
class NameList;
class SgmlDoc;

enum ElemNodeFlag : uint8_t {
  kNodeIdTarget = 0x01,       // the target of an ID reference
  kNodeIdRefResolved = 0x02,
  kNodeIdRefBroken = 0x04,
  kNodeNoContent = 0x08,      // set at creation; cleared by content
  kNodeLink = 0x10,           // a TAGLINK or ATTLINK rule applies
  kNodeDoubleByte = 0x20,     // double-byte data (the views' flag)
  kNodeNotation = 0x40,       // a NOTATION attribute is specified
  kNodeCollapsed = 0x80,      // collapsed in tree views
};
// The flags the ID and IDREF checks set.
inline constexpr uint8_t kNodeIdCheckFlags = kNodeIdTarget | kNodeIdRefResolved | kNodeIdRefBroken;

// The range and flags of a node made whole.
struct NodeRange {
  uint32_t start, end;
  uint8_t flags;
};

// An element covering [start, end) of its document's text, linked to its parent, siblings and
// first child. Nodes live in their document's arena, which holds the uses of their element types,
// entities and values: a node has no destructor, and the document drops its tree without visiting
// it. No virtual functions either: the kind in the node's packed word says which class it is, so
// a large document's half million nodes carry no table pointer.
class ElemNode {
 public:
  enum class Kind : uint8_t { kPlain, kAttrs, kEntityRef, kId, kHotspot };

  static ElemNode* Make(DocArena& arena, ElementType* type, int64_t start);
  // A node whose range and flags are known when it is made (a loader's): its word is written
  // once.
  static ElemNode* Make(DocArena& arena, ElementType* type, const NodeRange& range);
  ElemNode(const ElemNode&) = delete;
  ElemNode& operator=(const ElemNode&) = delete;
  // The arena frees nodes; deleting one is a mistake the compiler catches.
  static void operator delete(void*) = delete;

  Kind NodeKind() const { return static_cast<Kind>((word_ >> kKindShift) & 7); }
  AttrValue* const* GetAttrs() const;
  const char* GetIdValue() const;
  Entity* GetEntity() const;
  bool IsHotspot() const { return NodeKind() == Kind::kHotspot; }
  // A copy of this node alone (no children) in the target's arena, with the type in the source
  // type's user slot and the range moved by offset.
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;

  // A copy of this node and its subtree in the target; built without recursion.
  ElemNode* CloneInto(SgmlDoc& target, int64_t offset) const;
  // Appends copies of the source's children to copy, in order.
  static void CloneChildren(const ElemNode* source, ElemNode* copy, SgmlDoc& target,
                            int64_t offset);

  ElemNode* FirstChild() const { return links_.firstChild; }
  ElemNode* NextSibling() const { return links_.next; }
  ElemNode* PrevSibling() const { return links_.prev; }
  ElemNode* Parent() const { return links_.parent; }
  // Makes `node` the last child (the first when there is none), with this node as its parent.
  void AppendChild(ElemNode* node);
  // Links `node` as this node's next sibling, with the same parent.
  void InsertAfter(ElemNode* node);
  // Links a node that has no links yet as the child after `last` (this node's last child), or as
  // the first child when `last` is none.
  void AppendNewChild(ElemNode* last, ElemNode* node) {
    TreeLinks<ElemNode>::AppendNew(this, last, node);
  }
  // Takes the node out of its sibling chain (moving its parent's first child when it was first)
  // and clears its parent and sibling links. Its children stay with it.
  void Unlink();
  ElementType* Type() const { return type_; }
  const char* TypeNameText() const { return type_->NameText(); }

  uint32_t Start() const { return static_cast<uint32_t>(word_ & kPositionMask); }
  uint32_t End() const { return static_cast<uint32_t>((word_ >> kEndShift) & kPositionMask); }
  void SetStart(int64_t start) { word_ = (word_ & ~kPositionMask) | CheckTextPosition(start); }
  void SetEnd(int64_t end) {
    word_ = (word_ & ~(kPositionMask << kEndShift)) |
            uint64_t{CheckTextPosition(end)} << kEndShift;
  }
  void ShiftBy(int64_t delta);
  bool Holds(int64_t position) const { return position >= Start() && position < End(); }
  uint8_t Flags() const { return static_cast<uint8_t>(word_ >> kFlagsShift); }
  void SetFlags(int flags) {
    word_ = (word_ & ~(uint64_t{0xFF} << kFlagsShift)) |
            uint64_t{static_cast<uint8_t>(flags)} << kFlagsShift;
  }

  // The specified value, else the declared default, else none.
  const char* GetAttr(const char* name) const;
  // The same for an interned name, which matches only a definition written in the same case.
  const char* GetAttrByAtom(const Atom* name) const;
  AttrDef* FindAttrDef(const char* name) const { return type_->Attrs().Find(name); }
  // The attribute "HYTIME", else the type name.
  const char* GetHytimeName() const;
  // The first specified NOTATION value, else the default of the type's first NOTATION
  // definition, else none.
  Atom* GetNotationAttr() const;
  // Appends the ID references: specified IDREF and IDREFS values, then the defaults of those
  // not specified.
  void CollectIdRefs(NameList& list) const;
  // A comma-separated list of names, from the nearest: MatchAncestors starts at the parent,
  // MatchPath at the element itself. An empty path matches.
  bool MatchAncestors(const char* path) const;
  bool MatchPath(const char* path) const;

 protected:
  ElemNode(DocArena& arena, ElementType* type, int64_t start, Kind kind = Kind::kPlain);
  ElemNode(DocArena& arena, ElementType* type, const NodeRange& range, Kind kind,
           bool hasSlots = false);
  static void* operator new(size_t size, DocArena& arena) { return arena.Alloc(size); }
  static void operator delete(void*, DocArena&) {}

  // The node's own fields copied into a fresh node of the target.
  void CopyRangeInto(ElemNode* copy, int64_t offset) const;
  // Copies of the values in the target's arena, none-terminated in `copies`; false for none.
  static bool CloneValues(const AttrValue* const* values, DocArena& arena,
                          std::vector<AttrValue*>& copies);

  // Whether a node with values has their slots, which follow its class's fields.
  bool HasSlots() const { return (word_ & kHasSlots) != 0; }
  void SetHasSlots() { word_ |= kHasSlots; }

 private:
  TreeLinks<ElemNode> links_;
  friend class TreeLinks<ElemNode>;
  ElementType* type_;
  // Positions never pass the mark limit (24 bits, checked on every store), so both share one
  // word with the flags and the kind: a plain node is 48 bytes, and a large document holds half
  // a million. A plain word rather than bit-fields: a constructor writes it whole, where fields
  // would each read back the fresh memory they change, a cache miss per node.
  static constexpr uint64_t kPositionMask = 0xFFFFFF;
  static constexpr int kEndShift = 24;
  static constexpr int kFlagsShift = 48;
  static constexpr int kKindShift = 56;
  static constexpr uint64_t kHasSlots = uint64_t{1} << 59;
  static uint64_t Word(uint32_t start, uint32_t end, uint8_t flags, Kind kind, bool hasSlots) {
    return uint64_t{start} | uint64_t{end} << kEndShift | uint64_t{flags} << kFlagsShift |
           uint64_t{static_cast<uint8_t>(kind)} << kKindShift | (hasSlots ? kHasSlots : 0);
  }
  uint64_t word_;
};
static_assert(TextMark::kMaxPosition < (int64_t{1} << 24), "node positions are 24 bits");
static_assert(sizeof(void*) != 8 || sizeof(ElemNode) == 48, "a plain node is 48 bytes");

// An element with specified attribute values, arena values of its document; their
// none-terminated slots follow the node in the arena, so it keeps no pointer to them.
class AttrElemNode : public ElemNode {
 public:
  // A node over copies of the none-terminated `values` pointers; none gives no slots (GetAttrs
  // answers none).
  static AttrElemNode* Make(DocArena& arena, ElementType* type, int64_t start,
                            AttrValue* const* values);

  AttrValue* const* GetAttrs() const { return Slots(); }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;

  // A node with `count` (at least one) empty slots and none after them, for a loader that makes
  // the values straight into ValueSlots before anything reads the node.
  static AttrElemNode* MakeForValues(DocArena& arena, ElementType* type, const NodeRange& range,
                                     size_t count);
  AttrValue** ValueSlots() const { return Slots(); }

 protected:
  struct EmptySlots {
    size_t count;
  };
  // Memory for a node of `size` bytes and the slots of `values` behind it.
  static void* Allocate(DocArena& arena, size_t size, AttrValue* const* values);
  // The slots start right after the fields of the kind's class.
  AttrElemNode(DocArena& arena, ElementType* type, int64_t start, AttrValue* const* values,
               Kind kind);
  AttrElemNode(DocArena& arena, ElementType* type, const NodeRange& range, EmptySlots slots,
               Kind kind);
  AttrValue** Slots() const;
};

// A data-entity reference in content: its type is the notation's "#" type, it covers the one
// placeholder byte. Its document's arena holds a use of the entity (which may be another
// document's, in a merged copy).
class EntityRefNode : public ElemNode {
 public:
  static EntityRefNode* Make(DocArena& arena, ElementType* type, int64_t start, Entity* entity);

  AttrValue* const* GetAttrs() const;
  Entity* GetEntity() const { return entity_; }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;

 private:
  EntityRefNode(DocArena& arena, ElementType* type, int64_t start, Entity* entity);

  Entity* entity_;
};

class IdElemNode;

// The ID-index key of an IdElemNode, which is one of its bases: the ID text, which is the text
// of the ID value's atom. As a base rather than a member it needs no pointer back to its node;
// the index keeps the key's hash itself, so the key is no hash record.
class IdKey {
 public:
  const char* KeyText() const;
  size_t KeyLength() const;
  IdElemNode* Node() const;

 protected:
  IdKey() = default;
  IdKey(const IdKey&) = delete;
  IdKey& operator=(const IdKey&) = delete;
};

// An element with an ID: an entry of its document's ID index.
class IdElemNode : public AttrElemNode, public IdKey {
 public:
  // The ID text is not copied: it belongs to one of the values (or is a constant).
  static IdElemNode* Make(DocArena& arena, ElementType* type, int64_t start,
                          AttrValue* const* values, const char* idText);

  const char* GetIdValue() const { return idText_; }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;
  IdKey& Key() { return *this; }

  // A node with `count` (at least one) empty slots, as AttrElemNode's, and no ID text until
  // SetIdText gives it one of the values' texts, of `length` bytes up to its first NUL.
  static IdElemNode* MakeForValues(DocArena& arena, ElementType* type, const NodeRange& range,
                                   size_t count);
  void SetIdText(const char* idText, size_t length) {
    idText_ = idText;
    idLength_ = static_cast<uint32_t>(length);
  }

 protected:
  IdElemNode(DocArena& arena, ElementType* type, int64_t start, AttrValue* const* values,
             const char* idText, Kind kind);
  IdElemNode(DocArena& arena, ElementType* type, const NodeRange& range, EmptySlots slots)
      : AttrElemNode(arena, type, range, slots, Kind::kId), idText_("") {}
  // Sets the copy's ID text from the copied values and enters it in the target's index.
  void CopyIdInto(IdElemNode* copy, SgmlDoc& target) const;

 private:
  void SetIdText(const char* idText);

  const char* idText_;
  // The length of the ID text, measured once: the ID index compares and rehashes keys often.
  uint32_t idLength_ = 0;
  friend class IdKey;
};

// The ID key is no hash record (the index keeps the hash): an element with an ID is a plain node
// and the ID text with its length, then the value slots.
static_assert(sizeof(void*) != 8 || sizeof(AttrElemNode) == 48, "a node with values is 48 bytes");
static_assert(sizeof(void*) != 8 || sizeof(IdElemNode) == 64, "a node with an ID is 64 bytes");
static_assert(sizeof(void*) != 8 || sizeof(EntityRefNode) == 56);
static_assert(std::is_trivially_destructible_v<ElemNode> &&
                  std::is_trivially_destructible_v<AttrElemNode> &&
                  std::is_trivially_destructible_v<EntityRefNode> &&
                  std::is_trivially_destructible_v<IdElemNode>,
              "the arena frees nodes unvisited");

// An element of the HOTSPOT architectural form, linked into its graphic's hotspot record. One
// without an ID has the ID text "%" and is not in the ID index.
class HotspotElemNode : public IdElemNode {
 public:
  static constexpr const char* kNoId = "%";

  static HotspotElemNode* Make(DocArena& arena, ElementType* type, int64_t start,
                               AttrValue* const* values, const char* idText);

  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;

  // The link in its graphic's record. The record's list only links: it never deletes (the node
  // belongs to the tree).
  class Link : public SListItem {
   public:
    explicit Link(HotspotElemNode* node) : node_(node) {}
    HotspotElemNode* Node() const { return node_; }

   private:
    HotspotElemNode* node_;
  };
  Link& ListLink() { return link_; }

 private:
  HotspotElemNode(DocArena& arena, ElementType* type, int64_t start, AttrValue* const* values,
                  const char* idText);

  Link link_;
};

// Making nodes is most of building a tree, so the constructors are inline.

inline ElemNode::ElemNode(DocArena& arena, ElementType* type, int64_t start, Kind kind)
    : type_(type),
      word_(Word(CheckTextPosition(start), CheckTextPosition(start), kNodeNoContent, kind,
                 false)) {  // compiled documents store the same 24 bits
  arena.Hold(type);
}

inline ElemNode* ElemNode::Make(DocArena& arena, ElementType* type, int64_t start) {
  return new (arena) ElemNode(arena, type, start);
}

inline ElemNode::ElemNode(DocArena& arena, ElementType* type, const NodeRange& range, Kind kind,
                          bool hasSlots)
    : type_(type),
      word_(Word(CheckTextPosition(range.start), CheckTextPosition(range.end), range.flags, kind,
                 hasSlots)) {
  arena.Hold(type);
}

inline ElemNode* ElemNode::Make(DocArena& arena, ElementType* type, const NodeRange& range) {
  return new (arena) ElemNode(arena, type, range, Kind::kPlain);
}

inline void* AttrElemNode::Allocate(DocArena& arena, size_t size, AttrValue* const* values) {
  size_t slots = values ? CountAttrValues(values) + 1 : 0;
  return arena.Alloc(size + slots * sizeof(AttrValue*));
}

inline AttrValue** AttrElemNode::Slots() const {
  if (!HasSlots()) return nullptr;
  size_t nodeSize = NodeKind() == Kind::kAttrs ? sizeof(AttrElemNode)
                    : NodeKind() == Kind::kId  ? sizeof(IdElemNode)
                                               : sizeof(HotspotElemNode);
  auto* at = reinterpret_cast<std::byte*>(const_cast<AttrElemNode*>(this));
  return reinterpret_cast<AttrValue**>(at + nodeSize);
}

inline AttrElemNode::AttrElemNode(DocArena& arena, ElementType* type, int64_t start,
                                  AttrValue* const* values, Kind kind)
    : ElemNode(arena, type, start, kind) {
  if (!values) return;
  static_assert(Arena::kAlignment == sizeof(AttrValue*));
  SetHasSlots();
  AttrValue** slots = Slots();
  size_t i = 0;
  for (; values[i]; ++i) slots[i] = values[i];
  slots[i] = nullptr;
}

inline AttrElemNode::AttrElemNode(DocArena& arena, ElementType* type, const NodeRange& range,
                                  EmptySlots slots, Kind kind)
    : ElemNode(arena, type, range, kind, true) {
  Slots()[slots.count] = nullptr;
}

inline AttrElemNode* AttrElemNode::MakeForValues(DocArena& arena, ElementType* type,
                                                 const NodeRange& range, size_t count) {
  void* memory = arena.Alloc(sizeof(AttrElemNode) + (count + 1) * sizeof(AttrValue*));
  return ::new (memory) AttrElemNode(arena, type, range, EmptySlots{count}, Kind::kAttrs);
}

inline IdElemNode* IdElemNode::MakeForValues(DocArena& arena, ElementType* type,
                                             const NodeRange& range, size_t count) {
  void* memory = arena.Alloc(sizeof(IdElemNode) + (count + 1) * sizeof(AttrValue*));
  return ::new (memory) IdElemNode(arena, type, range, EmptySlots{count});
}

inline AttrElemNode* AttrElemNode::Make(DocArena& arena, ElementType* type, int64_t start,
                                        AttrValue* const* values) {
  void* memory = Allocate(arena, sizeof(AttrElemNode), values);
  return ::new (memory) AttrElemNode(arena, type, start, values, Kind::kAttrs);
}

inline IdElemNode::IdElemNode(DocArena& arena, ElementType* type, int64_t start,
                              AttrValue* const* values, const char* idText, Kind kind)
    : AttrElemNode(arena, type, start, values, kind) {
  SetIdText(idText);
}

inline IdElemNode* IdElemNode::Make(DocArena& arena, ElementType* type, int64_t start,
                                    AttrValue* const* values, const char* idText) {
  void* memory = Allocate(arena, sizeof(IdElemNode), values);
  return ::new (memory) IdElemNode(arena, type, start, values, idText, Kind::kId);
}

// The length as lookups measure their key: up to the first NUL.
inline void IdElemNode::SetIdText(const char* idText) {
  idText_ = idText;
  idLength_ = static_cast<uint32_t>(std::strlen(idText));
}

}  // namespace vm
