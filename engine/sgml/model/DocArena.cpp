// A document's arena and the uses it holds.
#include "sgml/model/DocArena.h"

#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"

namespace vm {

void DocArena::HoldNew(void* object, Kind kind) {
  if (!object || !known_.insert(object).second) return;
  switch (kind) {
    case kElementType: static_cast<ElementType*>(object)->AddRef(); break;
    case kAttrDef: static_cast<AttrDef*>(object)->AddRef(); break;
    case kAtom: static_cast<Atom*>(object)->AddRef(); break;
    case kEntity: static_cast<Entity*>(object)->Retain(); break;
  }
  held_.push_back({object, kind});
}

DocArena::~DocArena() {
  // Newest first: an object held later may have been made from one held before it.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
    switch (it->kind) {
      case kElementType: static_cast<ElementType*>(it->object)->Release(); break;
      case kAttrDef: static_cast<AttrDef*>(it->object)->Release(); break;
      case kAtom: static_cast<Atom*>(it->object)->Release(); break;
      case kEntity: static_cast<Entity*>(it->object)->Dispose(); break;
    }
  }
}

}  // namespace vm
