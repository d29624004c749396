// Built-in icon boxes.
#include "layout/BuiltinIconBox.h"

#include "layout/CurrentView.h"
#include "layout/LayoutView.h"
#include "layout/LayoutHost.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Measures, draws and inverts built-in icons, and turns a click on two kinds of them into a call
// to the layout host. Sizes start as the host's screen metrics and are converted for the current
// output device, so layout and painting agree on the extent. A press stores the box's rectangle on
// the track, and the drag methods repaint that area through DrawOverBackground.
LayoutHost::IconMetrics MetricsOf(int icon) {
  LayoutHost* host = CurrentLayoutHost();
  return host ? host->BuiltinIconMetrics(icon) : LayoutHost::IconMetrics{};
}

int ToDeviceX(int length) {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->ScreenToX(length) : length;
}

int ToDeviceY(int length) {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->ScreenToY(length) : length;
}

}  // namespace

int BuiltinIconAscentOnDevice(int icon) {
  LayoutHost::IconMetrics metrics = MetricsOf(icon);
  // The descent is subtracted in screen pixels and the result converted once: with height 16,
  // descent 4 and a device three times as fine, 12 becomes 36.
  return ToDeviceY(metrics.height - metrics.descent);
}

int BuiltinIconDescentOnDevice(int icon) { return ToDeviceY(MetricsOf(icon).descent); }

int BuiltinIconWidthOnDevice(int icon) { return ToDeviceX(MetricsOf(icon).width); }

int BuiltinIconBox::Ascent() { return BuiltinIconAscentOnDevice(icon_); }

int BuiltinIconBox::Descent() { return BuiltinIconDescentOnDevice(icon_); }

int BuiltinIconBox::Width() { return BuiltinIconWidthOnDevice(icon_); }

void BuiltinIconBox::Paint(int x, int y) {
  if (OutputDevice* device = CurrentOutputDevice()) device->DrawIcon(icon_, x, y - Ascent(), 1);
}

void BuiltinIconBox::PaintSelection(PaintSpan* span) {
  int32_t length = TextLength();
  // The empty box has to leave early: at position 50 with length 0, a range from 40 to 60 would
  // pass both overlap tests below.
  if (length == 0 || !span || !span->range) return;
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  int32_t start = Position();
  // Touching ends do not overlap: a box covering 50 to 53 is left alone by a range that ends at 50
  // or starts at 53.
  if (span->range->Start() < start + length && span->range->End() > start) {
    device->InvertRect(span->left, span->top, span->left + Width(), span->top + span->height);
  }
}

void BuiltinIconBox::DrawOverBackground(const MouseTrack& track, int masked) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  TrackRect area = TrackArea(track);
  // The background is restored first, so nothing of the previously drawn icon state remains under
  // the new one.
  if (LayoutView* view = CurrentView()) view->DrawBackground(area.left, area.top, area.right, area.bottom);
  device->DrawIcon(icon_, track.x, track.y - Ascent() + BaselineShift(), masked);
}

void BuiltinIconBox::RedrawDragFeedback(MouseTrack& track) {
  // With the pointer outside nothing is drawn here; HideDragFeedback brings back the masked icon.
  if (track.IsCurInside()) DrawOverBackground(track, 0);
}

void BuiltinIconBox::HideDragFeedback(MouseTrack& track) { DrawOverBackground(track, 1); }

IconBox::IconBox(ElemNode* element, CharFormat* format)
    : BuiltinIconBox(static_cast<int32_t>(element->End()), kIconIdRef, format, element) {}

int IconBox::MouseDown(int, int, MouseTrack& track) {
  track.SetBoxRect(*this);
  return 1;
}

void IconBox::Activate(LayoutView* view, MouseTrack&) {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  // The cast holds because the constructor passes its ElemNode as the box's data.
  auto* element = static_cast<ElemNode*>(RefObject());
  host->ResolveLinkEnds(view, view ? view->Document() : nullptr, element, 0);
}

FlagIconBox::FlagIconBox(ElemNode* element, CharFormat* format)
    : BuiltinIconBox(static_cast<int32_t>(element->Start()), kIconId, format, element) {}

int FlagIconBox::MouseDown(int, int, MouseTrack& track) {
  track.SetBoxRect(*this);
  return 1;
}

void FlagIconBox::Activate(LayoutView* view, MouseTrack&) {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return;
  auto* element = static_cast<ElemNode*>(RefObject());
  host->FollowTeiPointer(view, view ? view->Document() : nullptr, element);
}

}  // namespace vm
