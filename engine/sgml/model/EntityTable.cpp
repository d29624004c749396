// Entity tables.
#include "sgml/model/EntityTable.h"

namespace vm {

// Keeps the first entity of each name and answers an undeclared name with a copy of the default
// entity, which then stays in the table.
EntityTable::~EntityTable() { DisposeAll(); }

void EntityTable::DisposeAll() {
  TakeAll([](HashRecord* r) { static_cast<Entity*>(r)->Dispose(); });
}

Entity* EntityTable::Add(Entity* entity) {
  if (Entity* first = FindExact(entity->GetName())) {
    // Adding the very entity the table holds must not dispose of it, or the entry would dangle.
    if (first != entity) entity->Dispose();
    return first;
  }
  Insert(entity);
  return entity;
}

Entity* EntityTable::Find(const char* name) {
  if (Entity* found = FindExact(name)) return found;
  return EntityFromDefault(*this, name);
}

Entity* EntityFromDefault(EntityTable& table, const char* name) {
  Entity* fallback = table.FindExact(EntityTable::kDefaultName);
  if (!fallback) return nullptr;
  if (!fallback->GetExtId() && !fallback->GetText()) return nullptr;
  Entity* made = fallback->CloneAs(name);
  // Inserted without a check for duplicates, so callers look the name up first, as Find does.
  table.Insert(made);
  return made;
}

}  // namespace vm
