// The document view's scroll steps, resize and renderer parking.
#include "view/DocView.h"

#include "layout/LayoutHost.h"
#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "view/ViewHost.h"

namespace vm {

// Moves the view in steps and lays it out again when its window changes size. Each scroll call
// first offers WaitWhileInUse a lambda that repeats the call, and returns when that takes it;
// otherwise lines_ does the move. Vertical steps repaint only if lines_ reports a change, while
// the sideways steps repaint regardless. During a resize, parked_ carries renderers from
// ParkEmbedded to RendererForKey, so they can be used again in the new layout.
void DocView::LineUp() {
  if (WaitWhileInUse([this] { LineUp(); })) return;
  ScopedDocView current(this);
  if (lines_.LineUp()) InvalidateWindow();
}

void DocView::LineDown() {
  if (WaitWhileInUse([this] { LineDown(); })) return;
  ScopedDocView current(this);
  if (lines_.LineDown()) InvalidateWindow();
}

void DocView::PageUp() {
  if (WaitWhileInUse([this] { PageUp(); })) return;
  ScopedDocView current(this);
  if (lines_.PageUp()) InvalidateWindow();
}

void DocView::PageDown() {
  if (WaitWhileInUse([this] { PageDown(); })) return;
  ScopedDocView current(this);
  if (lines_.PageDown()) InvalidateWindow();
}

// Without repaint the offset changes but the window is not invalidated, which is then up to the
// caller.
void DocView::SetScrollX(int x, bool repaint) {
  if (WaitWhileInUse([this, x, repaint] { SetScrollX(x, repaint); })) return;
  ScopedDocView current(this);
  lines_.SetScrollX(x);
  if (repaint && Surface()) Surface()->Invalidate();
}

void DocView::LineLeft() {
  if (WaitWhileInUse([this] { LineLeft(); })) return;
  ScopedDocView current(this);
  lines_.LineLeft();
  InvalidateWindow();
}

void DocView::LineRight() {
  if (WaitWhileInUse([this] { LineRight(); })) return;
  ScopedDocView current(this);
  lines_.LineRight();
  InvalidateWindow();
}

void DocView::PageLeft() {
  if (WaitWhileInUse([this] { PageLeft(); })) return;
  ScopedDocView current(this);
  lines_.PageLeft();
  InvalidateWindow();
}

void DocView::PageRight() {
  if (WaitWhileInUse([this] { PageRight(); })) return;
  ScopedDocView current(this);
  lines_.PageRight();
  InvalidateWindow();
}

void DocView::OnSize() {
  OutputDevice* device = Device();
  // A window with no area keeps its old layout and its remembered size.
  if (!device || device->Width() <= 0 || device->Height() <= 0) return;
  if (WaitWhileInUse([this] { OnSize(); })) return;
  ScopedDocView current(this);
  // Must be worked out before the sizes are overwritten. Growth means that neither side shrank:
  // 800×600 to 900×600 counts, to 900×500 does not.
  const bool grew = device->Width() >= sizedWidth_ && device->Height() >= sizedHeight_;
  sizedWidth_ = device->Width();
  sizedHeight_ = device->Height();
  // Parking is possible only while this list exists, which is for the length of Reflow.
  parked_ = std::make_unique<NodeList>();
  lines_.Reflow();
  // Taking the list out of the member ends parking before the renderers nobody claimed are
  // released.
  std::unique_ptr<NodeList> left = std::move(parked_);
  while (ListNode* node = left->PopFirst()) {
    auto* parked = static_cast<ParkedRenderer*>(node);
    parked->renderer->Release();
    delete parked;
  }
  if (grew) HideUnneededBars();
  vBarUnneeded_ = hBarUnneeded_ = false;
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

// False means that nothing was taken, either because no reflow is running or because there is no
// renderer.
bool DocView::ParkEmbedded(PlacedGraphic* renderer, const void* key) {
  if (!parked_ || !renderer) return false;
  parked_->Append(new ParkedRenderer(renderer, renderer->Source(), key));
  renderer->Hide();
  return true;
}

// Both graphic and key must match, since one graphic may be parked under several keys. The match
// leaves the list, so OnSize does not release it and the caller takes it over.
PlacedGraphic* DocView::RendererForKey(Graphic* graphic, const void* key) {
  if (!parked_) return nullptr;
  for (auto* node = static_cast<ParkedRenderer*>(parked_->First()); node;
       node = static_cast<ParkedRenderer*>(node->Next()))
    if (node->graphic == graphic && node->key == key) {
      PlacedGraphic* renderer = node->renderer;
      parked_->Remove(node);
      delete node;
      return renderer;
    }
  return nullptr;
}

void DocView::PlaceLines(int a, intptr_t b) { lines_.PlaceLines(a, b); }

}  // namespace vm
