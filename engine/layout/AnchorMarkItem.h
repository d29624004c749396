// The mark of a web anchor between the words of a text run: the web's icon for notes, bookmarks
// or links (through a renderer of the current view), or the built-in note or link icon. It
// follows its anchor when activated.
#pragma once

#include <cstdint>

#include "layout/DisplayItem.h"
#include "layout/LayoutHost.h"

namespace vm {

class PlacedGraphic;
class WebAnchor;
struct LocationEntry;

class AnchorMarkItem : public DisplayItem {
 public:
  AnchorMarkItem(LayoutBox* box, const LocationEntry& entry);
  // Hands the renderer back to the current view, or releases it when no view is current.
  ~AnchorMarkItem() override;

  int32_t StartPos() override { return start_; }
  int32_t Length() override { return 0; }
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void Paint(int x, int y) override;
  int CursorShape() override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override;
  int DragFeedbackValid(MouseTrack&) override { return 1; }
  void RedrawDragFeedback(MouseTrack& track) override;
  int DragEnded(MouseTrack&) override { return 1; }
  void HideDragFeedback(MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;
  void* HotspotAt(int, int) override { return anchor_; }

  WebAnchor* Anchor() const { return anchor_; }
  PlacedGraphic* Renderer() const { return renderer_; }
  // The built-in icon drawn without a renderer.
  int Icon() const { return icon_; }

 private:
  // Background, the icon pressed or not, and the anchored text repainted.
  void Feedback(MouseTrack& track, bool pressed);
  void DrawIcon(int x, int top, bool pressed);
  // The built-in icon's screen metrics; all 0 without a host.
  LayoutHost::IconMetrics BuiltinMetrics() const;

  WebAnchor* anchor_;
  int32_t start_;
  int32_t length_;
  PlacedGraphic* renderer_ = nullptr;
  int icon_;
};

}  // namespace vm
