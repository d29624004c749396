// An icon definition of a style sheet: the ICON entity, its mask entity or none, and the
// graphic behind them, acquired through the style host on first use and given back with the
// definition.
#pragma once

#include "core/CountedRef.h"
#include "core/SList.h"
#include "sgml/resources/ExtId.h"

namespace vm {

class Graphic;

class IconDef : public SListItem {
 public:
  // Holds one use of each entity.
  IconDef(CountedRef<ExtId> entity, CountedRef<ExtId> mask);
  ~IconDef() override;

  // The entity's name ("" without one).
  const char* Name() const;
  ExtId* Entity() const { return entity_.Get(); }
  ExtId* Mask() const { return mask_.Get(); }
  IconDef* Next() const { return static_cast<IconDef*>(SListItem::Next()); }

  // The graphic, acquired on the first call that can have it; none while it cannot be had.
  Graphic* GetGraphic();
  // The graphic already held, or none.
  Graphic* HeldGraphic() const { return graphic_; }
  // Gives back the use of the graphic held and holds the new one, taking a use of it (none
  // holds nothing).
  void ReplaceGraphic(Graphic* graphic);

 private:
  CountedRef<ExtId> entity_;
  CountedRef<ExtId> mask_;
  Graphic* graphic_ = nullptr;  // one use, through the style host
};

}  // namespace vm
