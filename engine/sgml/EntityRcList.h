// ENTITYRC files and the engine-wide list of loaded ones.
//
// Stand-in: Load notes the path, and whether an inner resolver came with it, in the load trace,
// and answers an empty ENTITYRC. The list owns its files; users hold uses (AddUse, DropUse).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sgml/EntityResolver.h"

namespace vm {

class EntityRc : public EntityResolver {
 public:
  EntityRc(std::string path, EntityResolver* inner) : path_(std::move(path)), inner_(inner) {}
  const std::string& Path() const { return path_; }
  EntityResolver* Inner() const { return inner_; }
  void AddUse() { UseChanged(kUseTaken); }
  void DropUse() { UseChanged(kUseDropped); }

 private:
  std::string path_;
  EntityResolver* inner_;
};

class EntityRcList {
 public:
  // The ENTITYRC of the file, resolving through inner (which may be none) what it does not hold
  // itself; the caller takes its own use.
  EntityRc* Load(const std::string& path, EntityResolver* inner);
  const std::vector<std::unique_ptr<EntityRc>>& Files() const { return files_; }

 private:
  std::vector<std::unique_ptr<EntityRc>> files_;
};

// The engine-wide list; it lives from library load to unload.
EntityRcList& EntityRcs();
void EntityRcsCreate();
void EntityRcsDestroy();

}  // namespace vm
