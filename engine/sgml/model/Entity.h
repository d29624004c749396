// Entities: the named texts (internal) and external objects of SGML, as kept in entity tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/HashTable.h"
#include "sgml/model/AttrValue.h"

namespace vm {

class ExtId;
class Notation;

// Entity types are reserved-name codes: 0 text (internal) or SGML text (external), 4 SUBDOC,
// 29 CDATA, 30 SDATA, 32 NDATA; internal only: 34 PI, 35 STARTTAG, 36 ENDTAG, 37 MS, 38 MD.
class Entity : public HashRecord {
 public:
  const char* KeyText() const override;
  size_t KeyLength() const override;

  virtual const char* GetName() const = 0;
  virtual int GetType() const { return 0; }
  virtual const char* GetText() const { return nullptr; }
  virtual ExtId* GetExtId() { return nullptr; }
  virtual Notation* GetNotation() const { return nullptr; }
  virtual AttrValue* const* GetDataAttrs() const { return nullptr; }
  // A copy under its own name.
  Entity* Clone() const { return CloneAs(GetName()); }
  // A copy under another name: what the "#DEFAULT" entity makes for an undeclared name.
  virtual Entity* CloneAs(const char* name) const = 0;
  // A holder outside the table (a node, a mark, a hotspot record) takes a use: external entities
  // count it, internal ones live exactly as long as their table and ignore it.
  virtual void Retain() {}
  // What a table does with an entry it lets go of: an internal entity is deleted, an external
  // one loses the table's use. A holder that took a use with Retain gives it back here too.
  virtual void Dispose() = 0;
};

// An entity whose replacement text is declared in the DTD. Markup types keep their text wrapped
// as the markup it stands for ("<?%s>" for PI, "<%s>", "</%s>", "<![%s]]>", "<!%s>").
class InternalEntity final : public Entity {
 public:
  enum StoredTag { kStored };

  // Wraps the declared text as the type says.
  InternalEntity(const char* name, int type, const char* text);
  // Takes a text that is already stored (a clone's or a default's): never wrapped again.
  InternalEntity(StoredTag, const char* name, int type, const char* storedText);

  const char* GetName() const override { return name_.c_str(); }
  // The name's own length: lookups compare keys often, and the name holds no NUL.
  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }
  int GetType() const override { return type_; }
  const char* GetText() const override { return text_.c_str(); }
  Entity* CloneAs(const char* name) const override;
  void Dispose() override { delete this; }

 private:
  std::string name_;
  uint8_t type_;
  std::string text_;
};

}  // namespace vm
