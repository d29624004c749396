// Tables of entities (a DTD's parameter entities, a document's general entities) with the
// "#DEFAULT" entity standing in for every undeclared name.
#pragma once

#include <cstring>

#include "core/HashTable.h"
#include "sgml/model/Entity.h"

namespace vm {

// 128 buckets. The first definition of a name binds. Destroying the table disposes of every
// entry (internal ones deleted, external ones released).
class EntityTable : public HashTable {
 public:
  static constexpr int kBuckets = 128;
  static constexpr const char* kDefaultName = "#DEFAULT";

  EntityTable() : HashTable(kBuckets) {}
  ~EntityTable() override;

  // Inserts the entity; when the name is taken the first stays and this one is disposed of.
  // Answers the entity the table keeps.
  Entity* Add(Entity* entity);
  Entity* FindExact(const char* name) const {
    return static_cast<Entity*>(HashTable::Find(name, std::strlen(name)));
  }
  // FindExact, else a copy of "#DEFAULT" under the name, inserted so the next lookup finds it.
  Entity* Find(const char* name);
  Range<Entity> Entities() const { return Records<Entity>(); }
  // Disposes of every entry.
  void DisposeAll();
};

// The "#DEFAULT" step alone: a copy of the table's default under the name (inserted), or none.
Entity* EntityFromDefault(EntityTable& table, const char* name);

}  // namespace vm
