// An icon definition of a style sheet: a reference to the ICON entity and its mask entity or
// none, named by the entity, in the sheet's list of icons.
#pragma once

#include "style/GraphicRef.h"

namespace vm {

class IconDef : public GraphicRef {
 public:
  using GraphicRef::GraphicRef;

  // The entity's name ("" without one).
  const char* Name() const;
  IconDef* Next() const { return static_cast<IconDef*>(SListItem::Next()); }
};

}  // namespace vm
