// The rules of TAGLINK and ATTLINK instructions: which elements, or which attribute values, make
// an element a link.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "core/NodeList.h"

namespace vm {

class Atom;
class Dtd;
class ElemNode;

// One rule: a condition attribute (or none) and the two texts that travel with the link.
class LinkRule : public ListNode {
 public:
  // Interns the condition name; copies the texts.
  LinkRule(const char* condition, const char* type, const char* value);
  ~LinkRule() override;

  Atom* Condition() const { return condition_.Get(); }
  const char* TypeText() const { return type_ ? type_->c_str() : nullptr; }
  const char* ValueText() const { return value_ ? value_->c_str() : nullptr; }
  LinkRule* NextRule() const { return static_cast<LinkRule*>(Next()); }
  // No condition, or the element has a value (specified or default) for it.
  bool Holds(const ElemNode& element) const;
  LinkRule* Copy() const;

 private:
  CountedRef<Atom> condition_;
  std::optional<std::string> type_;
  std::optional<std::string> value_;
};

// Rules keyed by an interned name (an element's for TAGLINK, an attribute's for ATTLINK).
class NamedLinkEntry : public HashRecord {
 public:
  explicit NamedLinkEntry(Atom* name);
  ~NamedLinkEntry() override;
  const char* KeyText() const override;
  size_t KeyLength() const override;
  Atom* Name() const { return name_.Get(); }

 private:
  CountedRef<Atom> name_;
};

class TagLinkEntry : public NamedLinkEntry {
 public:
  using NamedLinkEntry::NamedLinkEntry;
  NodeList& Rules() { return rules_; }
  const NodeList& Rules() const { return rules_; }

 private:
  NodeList rules_;
};

// The rules of one attribute value.
class AttValueEntry : public ListNode {
 public:
  explicit AttValueEntry(Atom* value);
  ~AttValueEntry() override;
  Atom* Value() const { return value_.Get(); }
  NodeList& Rules() { return rules_; }
  const NodeList& Rules() const { return rules_; }

 private:
  NodeList rules_;
  CountedRef<Atom> value_;
};

class AttLinkEntry : public NamedLinkEntry {
 public:
  using NamedLinkEntry::NamedLinkEntry;
  NodeList& Values() { return values_; }
  const NodeList& Values() const { return values_; }

 private:
  NodeList values_;
};

class LinkRuleTable {
 public:
  static constexpr int kBuckets = 8;

  LinkRuleTable();
  LinkRuleTable(const LinkRuleTable&) = delete;
  LinkRuleTable& operator=(const LinkRuleTable&) = delete;
  ~LinkRuleTable();

  // Appends a rule for the element name (or the attribute name and value).
  void AddTagLink(const char* element, const char* condition, const char* type,
                  const char* value);
  void AddAttLink(const char* attribute, const char* attrValue, const char* condition,
                  const char* type, const char* value);
  bool HasTagLinks(const char* element) const;
  bool HasAttLinks(const char* attribute) const;
  // Flag 0x80 on the element types with TAGLINK rules, 0x20 on every definition of the attribute
  // names with ATTLINK rules.
  void MarkDtd(Dtd& dtd);
  // The first rule that applies to the element: its type's TAGLINK rules, else the ATTLINK
  // rules of its marked attributes (definitions from the last).
  const LinkRule* FindForElem(const ElemNode& element) const;
  // Adds copies of the other table's entries whose names this table lacks.
  void CopyFrom(const LinkRuleTable& other);

  OwningHashTable* TagLinks() const { return tagLinks_.get(); }
  OwningHashTable* AttLinks() const { return attLinks_.get(); }

 private:
  std::unique_ptr<OwningHashTable> tagLinks_;
  std::unique_ptr<OwningHashTable> attLinks_;
};

}  // namespace vm
