// The view base: its link with the surface.
#include "view/View.h"

namespace vm {

View::View(ViewSurface* surface) : surface_(surface), device_(surface ? &surface->Canvas() : nullptr) {
  if (surface_) surface_->SetClient(this);
}

View::~View() {
  if (surface_ && surface_->Client() == this) surface_->SetClient(nullptr);
}

void View::OnDeviceGone() { delete this; }

}  // namespace vm
