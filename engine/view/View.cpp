// The view base: its link with the surface.
#include "view/View.h"

namespace vm {

View::View(ViewSurface* surface) : surface_(surface), device_(surface ? &surface->Canvas() : nullptr) {
  if (!surface_) return;
  // The view the surface showed goes now, if it has not gone already: the events of its going
  // may have given the surface yet another view.
  while (surface_->Client()) surface_->DetachClient();
  surface_->SetClient(this);
}

View::~View() {
  if (surface_ && surface_->Client() == this) surface_->SetClient(nullptr);
}

void View::OnDeviceGone() { delete this; }

}  // namespace vm
