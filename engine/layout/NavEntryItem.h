// The item of a navigator entry: the entry's icon column, then its title lines to the right of
// it. It answers the pointer (toggle cursor over the icon, link cursor over the title), takes
// presses on both and, when activated, toggles the entry or jumps the view to it.
#pragma once

#include "layout/CompositeItem.h"

namespace vm {

class NavEntryBox;

class NavEntryItem : public CompositeItem {
 public:
  // The title boxes from `firstTitleBox` broken for the width: left-aligned lines, no indents,
  // no space before blocks.
  NavEntryItem(NavEntryBox* box, LayoutBox* firstTitleBox, int width);

  int32_t StartPos() override;
  int Ascent() override { return 0; }
  int Descent() override;
  int Width() override;
  int LeftIndent() override { return 3; }
  int RightIndent() override { return 3; }
  int Justify() override { return 0; }
  int LineKind() override { return 0; }
  void FitWidth(int) override {}
  void Paint(int x, int y) override;
  int CursorShape() override { return 7; }
  int CursorShapeAt(int x, int y) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  void ShowDragFeedback(MouseTrack& track) override { RedrawDragFeedback(track); }
  void DragStarted(MouseTrack&) override {}
  int DragFeedbackValid(MouseTrack&) override { return 1; }
  void RedrawDragFeedback(MouseTrack& track) override;
  int DragEnded(MouseTrack&) override { return 1; }
  void HideDragFeedback(MouseTrack& track) override;
  void Activate(LayoutView* view, MouseTrack& track) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;

  NavEntryBox* Entry() const;
  int TextOffset() const { return textOffset_; }
  // The icon's cursor shape: 10 without children, 8 expanded, 9 collapsed.
  int IconCursorShape();

  // Track states of a press.
  static constexpr int kTitleHit = 1;
  static constexpr int kIconHit = 2;

 private:
  bool OverIcon(int x, int y);
  void DrawIconPressed(const MouseTrack& track, bool pressed);

  int textOffset_;
  // A title's focus rectangle is shown.
  bool focusShown_ = false;
};

// While set, ItemAt of an entry item descends into its title lines (hit tests that look for
// the items inside entries); off by default.
void SetNavItemsDescend(bool descend);
bool NavItemsDescend();

}  // namespace vm
