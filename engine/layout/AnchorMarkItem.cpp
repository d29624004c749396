// Anchor marks.
#include "layout/AnchorMarkItem.h"

#include "layout/BuiltinIconBox.h"
#include "layout/CurrentView.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/LocateRequest.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "sgml/model/LocationIndex.h"

namespace vm {

AnchorMarkItem::AnchorMarkItem(LayoutBox* box, const LocationEntry& entry)
    : DisplayItem(box), anchor_(entry.anchor), start_(entry.start), length_(entry.length) {
  LayoutHost* host = CurrentLayoutHost();
  bool links = host && host->AnchorLinkCount(anchor_) != 0;
  icon_ = links ? kIconLink : kIconNote;
  if (!host) return;
  vm::Graphic* graphic = nullptr;
  if (links) {
    graphic = host->AnchorWebIcon(anchor_, LayoutHost::kLinkIcon);
  } else {
    if (host->AnchorIsBookmark(anchor_)) graphic = host->AnchorWebIcon(anchor_, LayoutHost::kBookmarkIcon);
    if (!graphic) graphic = host->AnchorWebIcon(anchor_, LayoutHost::kNoteIcon);
  }
  if (void* view = CurrentView(); view && graphic) renderer_ = host->RendererFor(view, graphic, box->Format());
}

AnchorMarkItem::~AnchorMarkItem() {
  if (!renderer_) return;
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  if (void* view = CurrentView()) {
    host->ParkEmbedded(view, renderer_, Box()->Format());
  } else {
    host->ReleaseRenderer(renderer_);
  }
}

// Built-in icons keep their screen size: marks are never made while printing.
int AnchorMarkItem::Ascent() {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return 0;
  if (renderer_) return host->RendererHeight(renderer_) - host->RendererDescent(renderer_);
  return host->BuiltinIconHeight(icon_) - host->BuiltinIconDescent(icon_);
}

int AnchorMarkItem::Descent() {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return 0;
  return renderer_ ? host->RendererDescent(renderer_) : host->BuiltinIconDescent(icon_);
}

int AnchorMarkItem::Width() {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return 0;
  return renderer_ ? host->RendererWidth(renderer_) : host->BuiltinIconWidth(icon_);
}

void AnchorMarkItem::DrawIcon(int x, int top, bool pressed) {
  if (renderer_) {
    if (LayoutHost* host = CurrentLayoutHost()) host->DrawRenderer(renderer_, x, top, pressed);
  } else if (OutputDevice* device = CurrentOutputDevice()) {
    device->DrawIcon(icon_, x, top, pressed ? 0 : 1);
  }
}

void AnchorMarkItem::Paint(int x, int y) { DrawIcon(x, y - Ascent(), false); }

int AnchorMarkItem::CursorShape() {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return 2;
  return host->AnchorNoteLength(anchor_) != 0 || host->AnchorLinkCount(anchor_) == 0 ? 2 : 3;
}

int AnchorMarkItem::MatchesLocate(LocateRequest& request, int x, int y) {
  if (request.kind != LocateRequest::kAnchor) return DisplayItem::MatchesLocate(request, x, y);
  if (request.object != anchor_) return 0;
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
  LayoutHost* host = CurrentLayoutHost();
  if (host) {
    host->DrawViewBackground(CurrentView(), track.x + track.left, top + track.top, track.x + track.right,
                             top + track.bottom);
  }
  DrawIcon(track.x, top, pressed);
  if (host) host->RepaintRange(CurrentView(), start_, start_ + length_);
}

void AnchorMarkItem::ShowDragFeedback(MouseTrack& track) { Feedback(track, true); }
void AnchorMarkItem::HideDragFeedback(MouseTrack& track) { Feedback(track, false); }

void AnchorMarkItem::RedrawDragFeedback(MouseTrack& track) {
  if (track.IsCurInside()) ShowDragFeedback(track);
}

void AnchorMarkItem::Activate(void* view, MouseTrack&) {
  if (LayoutHost* host = CurrentLayoutHost()) host->FollowAnchor(anchor_, view);
}

}  // namespace vm
