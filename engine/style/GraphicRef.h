// A reference to a graphic entity (and its mask entity, or none) whose graphic is loaded through
// the style host on the first request and kept: the icons of style sheets and webs. A first load
// that failed is not tried again; a reload moves the reference to the new graphic.
#pragma once

#include "core/CountedRef.h"
#include "core/SList.h"
#include "sgml/resources/ExtId.h"

namespace vm {

class Graphic;

class GraphicRef : public SListItem {
 public:
  // Holds one use of each entity.
  GraphicRef(CountedRef<ExtId> entity, CountedRef<ExtId> mask);
  // Gives back the graphic's use and both entities.
  ~GraphicRef() override;
  GraphicRef(const GraphicRef&) = delete;
  GraphicRef& operator=(const GraphicRef&) = delete;

  ExtId* Entity() const { return entity_.Get(); }
  ExtId* Mask() const { return mask_.Get(); }

  // The graphic, acquired on the first call; later calls answer the same, none included.
  Graphic* GetGraphic();
  bool Loaded() const { return loaded_; }
  // The graphic already held, or none.
  Graphic* HeldGraphic() const { return graphic_; }
  // Gives back the use of the graphic held and holds the new one, taking a use of it (none
  // holds nothing); the reference counts as loaded from then on.
  void ReplaceGraphic(Graphic* graphic);

 private:
  CountedRef<ExtId> entity_;
  CountedRef<ExtId> mask_;
  Graphic* graphic_ = nullptr;  // one use, through the style host
  bool loaded_ = false;
};

}  // namespace vm
