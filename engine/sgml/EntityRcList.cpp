// Stand-in ENTITYRC loading.
#include "sgml/EntityRcList.h"

#include "sgml/LoadTrace.h"

namespace vm {

namespace {

// Owns the engine-wide ENTITYRC list in one static slot, which EntityRcsCreate fills and
// EntityRcsDestroy empties; EntityRcs may be called only between the two.
std::unique_ptr<EntityRcList>& ListSlot() {
  static std::unique_ptr<EntityRcList> list;
  return list;
}

}  // namespace

EntityRc* EntityRcList::Load(const std::string& path, EntityResolver* inner) {
  LoadTrace().push_back("ENTITYRC " + path + (inner ? " with resolver" : " without resolver"));
  // Files are held by pointer, so the answers of earlier loads stay valid when the vector grows.
  // Loading a path again adds another file.
  files_.push_back(std::make_unique<EntityRc>(path, inner));
  return files_.back().get();
}

EntityRcList& EntityRcs() { return *ListSlot(); }
void EntityRcsCreate() { ListSlot() = std::make_unique<EntityRcList>(); }
void EntityRcsDestroy() { ListSlot().reset(); }

}  // namespace vm
