// Element nodes: the element tree of a document over its text positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/SList.h"
#include "core/TreeNode.h"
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

// An element covering [start, end) of its document's text. Nodes live in their document's arena,
// which holds the uses of their element types, entities and values: a node needs no destructor,
// and the document drops its tree without visiting it. Deleting a node frees nothing.
class ElemNode : public TreeNode {
 public:
  static ElemNode* Make(DocArena& arena, ElementType* type, int64_t start);
  ~ElemNode() override = default;

  static void operator delete(void*) {}

  virtual AttrValue* const* GetAttrs() const { return nullptr; }
  virtual const char* GetIdValue() const { return nullptr; }
  virtual Entity* GetEntity() const { return nullptr; }
  virtual bool IsHotspot() const { return false; }
  // A copy of this node alone (no children) in the target's arena, with the type in the source
  // type's user slot and the range moved by offset.
  virtual ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const;

  // A copy of this node and its subtree in the target; built without recursion.
  ElemNode* CloneInto(SgmlDoc& target, int64_t offset) const;
  // Appends copies of the source's children to copy, in order.
  static void CloneChildren(const ElemNode* source, ElemNode* copy, SgmlDoc& target,
                            int64_t offset);

  ElemNode* FirstChild() const { return static_cast<ElemNode*>(TreeNode::FirstChild()); }
  ElemNode* NextSibling() const { return static_cast<ElemNode*>(TreeNode::NextSibling()); }
  ElemNode* PrevSibling() const { return static_cast<ElemNode*>(TreeNode::PrevSibling()); }
  ElemNode* Parent() const { return static_cast<ElemNode*>(TreeNode::Parent()); }
  ElementType* Type() const { return type_; }
  const char* TypeNameText() const { return type_->NameText(); }

  uint32_t Start() const { return static_cast<uint32_t>(start_); }
  uint32_t End() const { return static_cast<uint32_t>(end_); }
  void SetStart(int64_t start) { start_ = CheckTextPosition(start); }
  void SetEnd(int64_t end) { end_ = CheckTextPosition(end); }
  void ShiftBy(int64_t delta);
  bool Holds(int64_t position) const { return position >= Start() && position < End(); }
  uint8_t Flags() const { return static_cast<uint8_t>(flags_); }
  void SetFlags(int flags) { flags_ = static_cast<uint8_t>(flags); }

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
  ElemNode(DocArena& arena, ElementType* type, int64_t start);
  static void* operator new(size_t size, DocArena& arena) { return arena.Alloc(size); }
  static void operator delete(void*, DocArena&) {}

  // The node's own fields copied into a fresh node of the target.
  void CopyRangeInto(ElemNode* copy, int64_t offset) const;
  // Copies of the values in the target's arena, none-terminated in `copies`; false for none.
  static bool CloneValues(const AttrValue* const* values, DocArena& arena,
                          std::vector<AttrValue*>& copies);

  // Where a node with values keeps their slots: this many 8-byte words from its start, 0 for no
  // slots.
  uint32_t SlotsAt() const { return static_cast<uint32_t>(slotsAt_); }
  void SetSlotsAt(uint32_t words) { slotsAt_ = words; }

 private:
  ElementType* type_;
  // Positions never pass the mark limit (24 bits, checked on every store), so both share one
  // word with the flags and the slots' place: a plain node is 56 bytes, and a large document
  // holds half a million.
  uint64_t start_ : 24;
  uint64_t end_ : 24;
  uint64_t flags_ : 8 = kNodeNoContent;
  uint64_t slotsAt_ : 8 = 0;
};
static_assert(TextMark::kMaxPosition < (int64_t{1} << 24), "node positions are 24 bits");
static_assert(sizeof(void*) != 8 || sizeof(ElemNode) == 56, "a plain node is 56 bytes");

// An element with specified attribute values. The node owns the values, arena values of its
// document; their none-terminated slots follow the node in the arena, so it keeps no pointer to
// them.
class AttrElemNode : public ElemNode {
 public:
  // A node over copies of the none-terminated `values` pointers; none gives no slots (GetAttrs
  // answers none).
  static AttrElemNode* Make(DocArena& arena, ElementType* type, int64_t start,
                            AttrValue* const* values);

  AttrValue* const* GetAttrs() const override { return Slots(); }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const override;

 protected:
  // Memory for a node of `size` bytes and the slots of `values` behind it.
  static void* Allocate(DocArena& arena, size_t size, AttrValue* const* values);
  // `nodeSize` is the size of the class being made: its slots start there.
  AttrElemNode(DocArena& arena, ElementType* type, int64_t start, AttrValue* const* values,
               size_t nodeSize);
  AttrValue** Slots() const;
};

// A data-entity reference in content: its type is the notation's "#" type, it covers the one
// placeholder byte. Its document's arena holds a use of the entity (which may be another
// document's, in a merged copy).
class EntityRefNode : public ElemNode {
 public:
  static EntityRefNode* Make(DocArena& arena, ElementType* type, int64_t start, Entity* entity);

  AttrValue* const* GetAttrs() const override;
  Entity* GetEntity() const override { return entity_; }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const override;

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

  const char* GetIdValue() const override { return idText_; }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const override;
  IdKey& Key() { return *this; }

 protected:
  IdElemNode(DocArena& arena, ElementType* type, int64_t start, AttrValue* const* values,
             const char* idText, size_t nodeSize);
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
static_assert(sizeof(void*) != 8 || sizeof(AttrElemNode) == 56, "a node with values is 56 bytes");
static_assert(sizeof(void*) != 8 || sizeof(IdElemNode) == 72, "a node with an ID is 72 bytes");

// An element of the HOTSPOT architectural form, linked into its graphic's hotspot record. One
// without an ID has the ID text "%" and is not in the ID index.
class HotspotElemNode : public IdElemNode {
 public:
  static constexpr const char* kNoId = "%";

  static HotspotElemNode* Make(DocArena& arena, ElementType* type, int64_t start,
                               AttrValue* const* values, const char* idText);

  bool IsHotspot() const override { return true; }
  ElemNode* CloneNode(SgmlDoc& target, int64_t offset) const override;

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

}  // namespace vm
