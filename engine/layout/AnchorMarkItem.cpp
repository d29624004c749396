// Anchor marks.
#include "layout/AnchorMarkItem.h"

#include "layout/BuiltinIconBox.h"
#include "layout/CurrentView.h"
#include "layout/LayoutBox.h"
#include "layout/Graphic.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/LocateRequest.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "layout/WebAnchor.h"
#include "sgml/model/LocationIndex.h"

namespace vm {

// Puts an anchor's mark into a line of text and lets the mouse work it. The constructor settles on
// one picture, a renderer from the current view or a built-in icon number, and the measuring and
// drawing methods then test renderer_ to follow that choice. A press records the item's rectangle
// on the track, the drag methods redraw inside it through Feedback, and Activate follows the
// anchor.
AnchorMarkItem::AnchorMarkItem(LayoutBox* box, const LocationEntry& entry)
    : DisplayItem(box), anchor_(entry.anchor), start_(entry.start), length_(entry.length) {
  bool links = anchor_ && anchor_->LinkCount() != 0;
  icon_ = links ? kIconLink : kIconNote;
  LayoutView* view = CurrentView();
  if (!anchor_ || !view) return;
  vm::Graphic* graphic = nullptr;
  if (links) {
    graphic = anchor_->IconGraphic(WebAnchor::kLinkIcon);
  } else {
    // A bookmark without an icon of its own falls through to the note icon; if that is missing
    // too, renderer_ stays null and icon_ is drawn.
    if (anchor_->IsBookmark()) graphic = anchor_->IconGraphic(WebAnchor::kBookmarkIcon);
    if (!graphic) graphic = anchor_->IconGraphic(WebAnchor::kNoteIcon);
  }
  if (graphic) renderer_ = view->RendererForKey(graphic, box->Format());
}

AnchorMarkItem::~AnchorMarkItem() {
  if (!renderer_) return;
  LayoutView* view = CurrentView();
  // The view may decline to park the renderer, and then it is released here just as when there is
  // no view.
  if (!view || !view->ParkEmbedded(renderer_, Box()->Format())) renderer_->Release();
}

LayoutHost::IconMetrics AnchorMarkItem::BuiltinMetrics() const {
  LayoutHost* host = CurrentLayoutHost();
  return host ? host->BuiltinIconMetrics(icon_) : LayoutHost::IconMetrics{};
}

// Built-in icons keep their screen size: marks are never made while printing.
int AnchorMarkItem::Ascent() {
  // The part above the baseline: a height of 16 with a descent of 4 gives 12, so Paint at baseline
  // 100 puts the top at 88.
  if (renderer_) return renderer_->Height() - renderer_->Descent();
  LayoutHost::IconMetrics metrics = BuiltinMetrics();
  return metrics.height - metrics.descent;
}

int AnchorMarkItem::Descent() {
  if (renderer_) return renderer_->Descent();
  return BuiltinMetrics().descent;
}

int AnchorMarkItem::Width() {
  if (renderer_) return renderer_->Width();
  return BuiltinMetrics().width;
}

void AnchorMarkItem::DrawIcon(int x, int top, bool pressed) {
  if (renderer_) {
    renderer_->Draw(x, top, pressed);
  } else if (OutputDevice* device = CurrentOutputDevice()) {
    device->DrawIcon(icon_, x, top, pressed ? 0 : 1);
  }
}

void AnchorMarkItem::Paint(int x, int y) { DrawIcon(x, y - Ascent(), false); }

int AnchorMarkItem::CursorShape() {
  if (!anchor_) return 2;
  // Two links and an empty note give 3; the same links with note text give 2, as does an anchor
  // without links.
  return anchor_->NoteLength() != 0 || anchor_->LinkCount() == 0 ? 2 : 3;
}

int AnchorMarkItem::MatchesLocate(LocateRequest& request, int x, int y) {
  if (request.kind != LocateRequest::kAnchor) return DisplayItem::MatchesLocate(request, x, y);
  if (request.object != anchor_) return 0;
  // A copy is changed, so the caller's request keeps its kind while the base class does the
  // position test.
  LocateRequest any = request;
  any.kind = LocateRequest::kAny;
  return DisplayItem::MatchesLocate(any, x, y);
}

int AnchorMarkItem::MouseDown(int, int, MouseTrack& track) {
  track.SetItemRect(*this);
  return 1;
}

void AnchorMarkItem::Feedback(MouseTrack& track, bool pressed) {
  int top = track.y - Ascent();
  LayoutView* view = CurrentView();
  if (view) {
    // The track's sides are offsets from the item's left edge and top. The background goes first
    // because the icon is drawn over it.
    view->DrawBackground(track.x + track.left, top + track.top, track.x + track.right,
                         top + track.bottom);
  }
  DrawIcon(track.x, top, pressed);
  if (view) view->RepaintRange(start_, start_ + length_);
}

void AnchorMarkItem::ShowDragFeedback(MouseTrack& track) { Feedback(track, true); }
void AnchorMarkItem::HideDragFeedback(MouseTrack& track) { Feedback(track, false); }

void AnchorMarkItem::RedrawDragFeedback(MouseTrack& track) {
  if (track.IsCurInside()) ShowDragFeedback(track);
}

void AnchorMarkItem::Activate(LayoutView* view, MouseTrack&) {
  if (anchor_) anchor_->Follow(view);
}

}  // namespace vm
