// The surface's view link and renderer list.
#include "view/ViewSurface.h"

#include <utility>

#include "core/Reentry.h"
#include "view/View.h"

namespace vm {

ViewSurface::~ViewSurface() = default;

int ViewSurface::ClientKind() const { return client_ ? client_->Kind() : 0; }

void ViewSurface::DetachClient() {
  View* client = std::exchange(client_, nullptr);
  if (!client) return;
  // A frame beneath a host call may still be laying out or painting the view: it hears that
  // its device is gone when they are done.
  ++leavingClients_;
  TearDownWhenSafe(
      [this, client] {
        --leavingClients_;
        client->OnDeviceGone();
      },
      client);
  HideVScroll();
  HideHScroll();
  Invalidate();
}

void ViewSurface::DetachClientNow() {
  if (View* client = std::exchange(client_, nullptr)) client->OnDeviceGone();
}

void ViewSurface::AttachRenderer(DeviceRenderer* renderer) {
  renderers_.Append(renderer);
  AddPaletteUser(renderer);
  if (client_) client_->OnRendererAttached(renderer);
}

void ViewSurface::DetachRenderer(DeviceRenderer* renderer) {
  if (renderer->Owner() != &renderers_) return;
  renderer->Unlink();
  RemovePaletteUser(renderer);
  if (client_) client_->OnRendererDetached(renderer);
}

}  // namespace vm
