// The layout box base behaviour.
#include "layout/LayoutBox.h"

#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/DisplayItem.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"

namespace vm {

// Gives layout boxes their default answers. Format queries read the character format the box holds
// a use of, with indents and leading converted from points for whichever output device is current
// at the call; a box without a format answers zero or null. Drag feedback inverts the rectangle
// that TrackArea works out from the track.
int PointsToDeviceX(int points) {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->PointsToX(points) : points;
}

int PointsToDeviceY(int points) {
  OutputDevice* device = CurrentOutputDevice();
  return device ? device->PointsToY(points) : points;
}

LayoutBox::LayoutBox(int32_t position, CharFormat* format)
    : format_(format ? format->AddRef() : nullptr), position_(position) {}

// Must run although deleting a box frees no memory, or the format's use is never given back.
LayoutBox::~LayoutBox() {
  if (format_) format_->Release();
}

FontEntry* LayoutBox::Font() { return format_ ? format_->Font() : nullptr; }
ColorEntry* LayoutBox::Color() { return format_ ? format_->Color() : nullptr; }
int LayoutBox::LeftIndent() { return format_ ? PointsToDeviceX(format_->LeftIndent()) : 0; }
int LayoutBox::FirstIndent() { return format_ ? PointsToDeviceX(format_->FirstIndent()) : 0; }
int LayoutBox::RightIndent() { return format_ ? PointsToDeviceX(format_->RightIndent()) : 0; }
int LayoutBox::Leading() { return format_ ? PointsToDeviceY(format_->Leading()) : 0; }
int LayoutBox::BaselineShift() { return format_ ? -format_->BaselineOffset() : 0; }
int LayoutBox::Justify() { return format_ ? format_->Justify() : 0; }
int LayoutBox::LinkSourceHidden() { return format_ && format_->LinkSourceHidden() ? 1 : 0; }
int LayoutBox::LinkTargetHidden() { return format_ && format_->LinkTargetHidden() ? 1 : 0; }
int LayoutBox::LineKind() { return format_ ? format_->LineKind() : 0; }
int LayoutBox::ChangeBar() { return format_ && format_->ChangeBar() ? 1 : 0; }

void LayoutBox::EmitItems(NodeList& items) { items.Append(new DisplayItem(this)); }

TrackRect LayoutBox::TrackArea(const MouseTrack& track) {
  // With track.y 100, ascent 12 and shift -3 the top is 85, so a track from 0 to 15 covers 85 to
  // 100.
  int top = track.y - Ascent() + BaselineShift();
  return {track.x + track.left, top + track.top, track.x + track.right, top + track.bottom};
}

// Inverting the same area twice restores it, so showing and hiding share this call and the track's
// rectangle must not change between them.
void LayoutBox::InvertTrack(const MouseTrack& track) {
  if (OutputDevice* device = CurrentOutputDevice()) {
    TrackRect area = TrackArea(track);
    device->InvertRect(area.left, area.top, area.right, area.bottom);
  }
}

void LayoutBox::ShowDragFeedback(MouseTrack& track) { InvertTrack(track); }

void LayoutBox::RedrawDragFeedback(MouseTrack& track) {
  // Expects the area to have been painted afresh: over a still inverted area this would remove the
  // feedback.
  if (track.IsCurInside()) InvertTrack(track);
}

void LayoutBox::HideDragFeedback(MouseTrack& track) { InvertTrack(track); }

}  // namespace vm
