// Lazily loaded graphic references.
#include "style/GraphicRef.h"

#include "style/StyleHost.h"

namespace vm {

GraphicRef::GraphicRef(CountedRef<ExtId> entity, CountedRef<ExtId> mask)
    : entity_(std::move(entity)), mask_(std::move(mask)) {}

GraphicRef::~GraphicRef() { ReplaceGraphic(nullptr); }

Graphic* GraphicRef::GetGraphic() {
  if (!loaded_) {
    graphic_ = CurrentStyleHost().AcquireIconGraphic(entity_.Get(), mask_.Get());
    loaded_ = true;
  }
  return graphic_;
}

void GraphicRef::ReplaceGraphic(Graphic* graphic) {
  // A reference given its graphic has it: it is not loaded again.
  loaded_ = true;
  if (graphic == graphic_) return;
  StyleHost& host = CurrentStyleHost();
  if (graphic) host.AddGraphicUse(graphic);
  if (graphic_) host.ReleaseGraphic(graphic_);
  graphic_ = graphic;
}

}  // namespace vm
