// Icon graphics of collapsed elements.
#include "layout/GraphicItem.h"

#include "layout/CurrentView.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutView.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "layout/PlacedGraphic.h"
#include "search/RangeItem.h"

namespace vm {

// Shows an element's picture as one line item by passing measurement and painting on to a renderer
// that the item holds until it is destroyed. A press has the track take its rectangle from the
// item, and the feedback calls then redraw the picture pressed or released. Selection is separate:
// it inverts the span's full height over the item's width.
void InvertSelectedSpan(PaintSpan* span, int32_t start, int32_t length, int width) {
  if (length == 0 || !span || !span->range) return;
  OutputDevice* device = CurrentOutputDevice();
  if (device && span->range->Start() < start + length && span->range->End() > start)
    device->InvertRect(span->left, span->top, span->left + width, span->top + span->height);
}

GraphicItem::GraphicItem(LayoutBox* box, PlacedGraphic* renderer)
    : DisplayItem(box), renderer_(renderer) {}

GraphicItem::~GraphicItem() {
  LayoutView* view = CurrentView();
  // The box's format is the parking key, so the box must outlive its item. With no view, or one
  // that declines, the renderer is released here or its use would leak.
  if (!view || !view->ParkEmbedded(renderer_, Box()->Format())) renderer_->Release();
}

int GraphicItem::Ascent() { return renderer_->Height() - renderer_->Descent(); }
int GraphicItem::Descent() { return renderer_->Descent(); }
int GraphicItem::Width() { return renderer_->Width(); }

void GraphicItem::PaintSelection(PaintSpan* span) {
  InvertSelectedSpan(span, StartPos(), Length(), Width());
}

// Draw wants the top edge while y is the baseline: height 20 and descent 5 give ascent 15, so y
// 100 draws from 85.
void GraphicItem::Paint(int x, int y) { renderer_->Draw(x, y - Ascent(), false); }

int GraphicItem::MouseDown(int, int, MouseTrack& track) {
  track.SetItemRect(*this);
  return 1;
}

void GraphicItem::Feedback(MouseTrack& track, bool pressed) {
  const int top = track.y - Ascent();
  // The background has to come before the picture, which it would otherwise paint over.
  if (LayoutView* view = CurrentView()) {
    view->DrawBackground(track.x + track.left, top + track.top, track.x + track.right,
                         top + track.bottom);
  }
  renderer_->Draw(track.x, top, pressed);
}

void GraphicItem::ShowDragFeedback(MouseTrack& track) { Feedback(track, true); }

void GraphicItem::RedrawDragFeedback(MouseTrack& track) {
  if (track.IsCurInside()) Feedback(track, true);
}

void GraphicItem::HideDragFeedback(MouseTrack& track) { Feedback(track, false); }

}  // namespace vm
