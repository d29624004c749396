// The viewer's main frame: the engine's lifetime (loaded and started by the constructor, stopped
// and unloaded by the destructor), two toolbars, the seven-pane status bar, the navigator,
// graphics and document panes in two static splitters, the quit question and the pane layouts.
#pragma once

#include "afx/FrameWnd.h"
#include "afx/SplitterWnd.h"

namespace trevik {

class CMainFrame : public vm::afx::FrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  int OnCreate() override;
  bool OnCreateClient(vm::afx::Document* document) override;
  void OnClose() override;

  // The normal layout: the navigator fills a left column of a third of the width.
  void LayoutPanes();
  // The graphics pane fills a widened left column.
  void ShowFigureLayout();
  void ShowDocumentOnly(bool on);
  // 0: the navigator alone; 1: the document alone; 2: back to the normal layout.
  void SetPaneLayout(int kind);
  // Pane 1 navigator, 2 graphics, 3 document; other values change nothing.
  void ActivatePane(int pane);
  void HideToolbarButton(unsigned command, bool hide);
  void HideSpareButtons();

  vm::afx::SplitterWnd& Outer() { return outer_; }
  vm::afx::SplitterWnd& Inner() { return inner_; }
  int RecordedWidth() const { return width_; }
  int RecordedHeight() const { return height_; }
  int RecordedLeftWidth() const { return leftWidth_; }
  int RecordedNavigatorHeight() const { return navigatorHeight_; }

 protected:
  // A new size lays the panes out again, in the layout shown, from the frame's new size.
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;

 private:
  enum class Layout { kNone, kNormal, kFigure, kDocumentOnly, kNavigatorOnly };
  // Sets the splitters' sizes for the layout from the recorded sizes; the frame places them.
  void SetLayoutSizes(Layout layout);
  void RecordSize();
  Layout layout_ = Layout::kNone;
  vm::afx::SplitterWnd outer_;
  vm::afx::SplitterWnd inner_;
  int width_ = 0;
  int height_ = 0;
  int leftWidth_ = 0;
  int navigatorHeight_ = 0;
};

}  // namespace trevik
