// The items an external data entity's reference shows as: a launch icon (or nothing, when the
// SETUP file hides the notation), the entity's picture with its hotspots, or a framed
// placeholder naming the notation and the entity.
#pragma once

#include <cstdint>
#include <string>

#include "layout/DisplayItem.h"

namespace vm {

class EntityRefBox;
class ExtId;
class FontEntry;
class Hotspot;
class PlacedGraphic;
class SetupEntry;

// The launch icon of a notation with a SETUP entry, or the style's icon of the reference.
class EntityIconItem : public DisplayItem {
 public:
  // Entry kinds: an entry without a LAUNCH command hides the reference; one with a command
  // launches it; without an entry (a style icon) the icon shows the entity's graphic.
  static constexpr int kHidden = 0;
  static constexpr int kLaunch = 2;
  static constexpr int kShowGraphic = 3;

  // The renderer of the box's icon graphic comes from the current view.
  EntityIconItem(EntityRefBox* box, SetupEntry* entry);
  // Hands the renderer back to the current view, or releases it.
  ~EntityIconItem() override;

  int Kind() const { return kind_; }
  PlacedGraphic* Renderer() const { return renderer_; }

  int Ascent() override;
  int Descent() override;
  int Width() override;
  void Paint(int x, int y) override;
  int CursorShape() override { return kind_ == kHidden ? 0 : 13; }
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override;
  void RedrawDragFeedback(MouseTrack& track) override;
  void HideDragFeedback(MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;

 private:
  void DrawIcon(int x, int top, bool pressed);
  void Feedback(MouseTrack& track, bool pressed);
  EntityRefBox* RefBox() const;

  SetupEntry* entry_;
  PlacedGraphic* renderer_ = nullptr;
  int kind_;
};

// Two lines in a frame with a shadow: "NOTATION ..." and "ENTITY ...", in the device's default
// font. Each line holds at most 255 characters.
class EntityPlaceholderItem : public DisplayItem {
 public:
  explicit EntityPlaceholderItem(EntityRefBox* box);

  const std::string& NotationLine() const { return notationLine_; }
  const std::string& EntityLine() const { return entityLine_; }
  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }

  int Ascent() override { return frameHeight_; }
  int Descent() override { return 2; }
  int Width() override { return frameWidth_ + 4; }
  void Paint(int x, int y) override;

 private:
  std::string notationLine_;
  std::string entityLine_;
  FontEntry* font_ = nullptr;
  int16_t frameWidth_ = 0;
  int16_t frameHeight_ = 0;
};

// The entity's picture. A press on a hotspot follows its anchor or element, a press on a picture
// inside a link follows the link, and where the view allows it a drag draws a region that the
// view highlights; dragging off a hotspot or a link turns into a region.
class PictureItem : public DisplayItem {
 public:
  // What the press hit (the track's state); 0 or more: a region started at that point
  // (x + y * width).
  static constexpr int32_t kHotspotPress = -2;
  static constexpr int32_t kLinkPress = -1;

  // Takes the renderer; it goes back to the current view when the item goes.
  PictureItem(EntityRefBox* box, PlacedGraphic* renderer);
  ~PictureItem() override;

  PlacedGraphic* Renderer() const { return renderer_; }

  int32_t Length() override { return 1; }
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MinWidth() override;
  void FitWidth(int width) override;
  void SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) override;
  int CursorShapeAt(int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override;
  void DragStarted(MouseTrack& track) override;
  int DragFeedbackValid(MouseTrack& track) override;
  void RedrawDragFeedback(MouseTrack& track) override;
  int DragEnded(MouseTrack& track) override;
  void HideDragFeedback(MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;
  // The anchor of the hotspot under the point, or none.
  void* HotspotAt(int x, int y) override;

 private:
  // The graphic's hotspot under a point of the item, or none.
  Hotspot* HotspotUnder(int x, int y) const;
  // A picture of no extent takes no region and no hotspot press.
  bool HasArea() const;
  // The state's start point of a region.
  int StartX(const MouseTrack& track) const;
  int StartY(const MouseTrack& track) const;
  void FocusTo(const MouseTrack& track, int x, int y);
  void InvertItem(const MouseTrack& track);
  // A press on a hotspot or a link becomes a region started at the previous point.
  void TurnIntoRegion(MouseTrack& track);
  EntityRefBox* RefBox() const;

  PlacedGraphic* renderer_;
};

// The current view's options for pictures (kViewPictureRegions ...); 0 without a view.
uint16_t CurrentPictureOptions();

}  // namespace vm
