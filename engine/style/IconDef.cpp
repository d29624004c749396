// Icon definitions.
#include "style/IconDef.h"

namespace vm {

const char* IconDef::Name() const {
  const char* name = Entity() ? Entity()->GetName() : nullptr;
  return name ? name : "";
}

}  // namespace vm
