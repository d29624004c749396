// The engine-wide list of loaded ENTITYRC files, so a file that several contexts or includes
// name is read once.
#pragma once

#include "core/OwnerList.h"

namespace vm {

class EntityRc;
class EntityResolver;

// Owns its files, least recently requested first.
class EntityRcList : public OwnerList {
 public:
  // Beyond this many files before the one asked for, one idle file is deleted.
  static constexpr int kKeptBefore = 4;

  EntityRcList() : OwnerList(true) {}
  // Strips every file of its includes first, so none touches a deleted one.
  ~EntityRcList() override;

  // The file at path: the loaded one (moved to the end), or a new one appended and read, with
  // inner as its resolver. The caller takes its own use.
  EntityRc* Load(EntityResolver* inner, const char* path);
  // Clears every file, deletes the idle ones and reads the others again.
  void ReloadAll();

  bool Holds(const EntityRc* file) const;
  int Count() const;
};

// The engine-wide list; it lives from library load to unload.
EntityRcList& EntityRcs();
void EntityRcsCreate();
void EntityRcsDestroy();

}  // namespace vm
