// Icon definitions.
#include "style/IconDef.h"

#include "style/StyleHost.h"

namespace vm {

IconDef::IconDef(CountedRef<ExtId> entity, CountedRef<ExtId> mask)
    : entity_(std::move(entity)), mask_(std::move(mask)) {}

IconDef::~IconDef() { ReplaceGraphic(nullptr); }

const char* IconDef::Name() const {
  const char* name = entity_ ? entity_->GetName() : nullptr;
  return name ? name : "";
}

Graphic* IconDef::GetGraphic() {
  if (!graphic_) graphic_ = CurrentStyleHost().AcquireIconGraphic(entity_.Get(), mask_.Get());
  return graphic_;
}

void IconDef::ReplaceGraphic(Graphic* graphic) {
  if (graphic == graphic_) return;
  StyleHost& host = CurrentStyleHost();
  if (graphic) host.AddGraphicUse(graphic);
  if (graphic_) host.ReleaseGraphic(graphic_);
  graphic_ = graphic;
}

}  // namespace vm
