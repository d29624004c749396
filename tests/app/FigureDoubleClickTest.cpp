// A double click on a figure on the real engine, headless: the engine's hit test answers the
// innermost element at a point (the picture, its caption), and a double click there opens the
// figure's zoom window; a double click on a step's text does not.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EngineHandle.h"
#include "EngineStubs.h"
#include "SampleSettings.h"
#include "TextCase.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "ZoomWnd.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik {
namespace {

struct Click {
  int x = -1, y = -1;
  std::string innermost;  // the hit test's answer there
  bool zoomOpened = false;
};

// At the screenshot: finds in the document pane a point inside a figure and one in a paragraph
// outside any figure, by the engine's hit test, and double-clicks each as the mouse does.
class DoubleClickingBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  bool SaveScreenshot(vm::afx::FrameWnd& frame, const std::string&) override {
    auto* doc = dynamic_cast<CTrevikDoc*>(frame.CreationDocument());
    if (!doc) return false;
    const VmHWnd pane = doc->PaneWindow(3);
    vm::gdi::RECT client;
    vm::wnd::GetClientRect(pane, &client);
    for (int y = 0; y < client.bottom; y += 4) {
      for (int x = 0; x < client.right; x += 4) {
        CEngineHandle at(CallVmTagAtPoint(pane, x, y));
        if (!at.IsValid()) continue;
        const std::string name = at.GetName();
        answered.insert(name);
        CEngineHandle climb;
        climb.Assign(at);
        bool inFigure = false;
        do inFigure = inFigure || SameName(climb.GetName(), "ILLUS");
        while (climb.GoParent());
        Click& click = inFigure ? figure : text;
        if (click.x < 0 && (inFigure || name == "PARA")) click = {x, y, name};
      }
    }
    for (Click* click : {&figure, &text}) {
      if (click->x < 0) continue;
      CloseZoomWindow();
      const intptr_t point = vm::wnd::MakePointParam(click->x, click->y);
      vm::wnd::SendMessage(pane, vm::wnd::kWmLButtonDown, vm::wnd::kMkLButton, point);
      vm::wnd::SendMessage(pane, vm::wnd::kWmLButtonUp, 0, point);
      vm::wnd::SendMessage(pane, vm::wnd::kWmLButtonDblClk, vm::wnd::kMkLButton, point);
      vm::wnd::SendMessage(pane, vm::wnd::kWmLButtonUp, 0, point);
      click->zoomOpened = ZoomWindowHandle() != 0 && vm::wnd::IsWindowVisible(ZoomWindowHandle());
    }
    CloseZoomWindow();
    return true;
  }
  Click figure, text;
  std::set<std::string> answered;
};

TEST(FigureDoubleClick, OpensTheZoomWindowWhereTheHitTestAnswersAPartOfTheFigure) {
  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  test::SampleSettings settings(scratch);
  scratch.WriteFile("figure.script",
                    "wait-ready\nidle\ndialog 177 select 1019 Orla Wagon\ndialog 177 select 1018 2001\n"
                    "dialog 177 click 1\ncommand 32795\ncommand 32793\n"
                    "answer-file " + build + "/data/OW2001EN/brakes.sgm\ncommand 57601\nidle\n"
                    "screenshot " + (scratch / "shot.png") + "\nanswer yes\nclose\n");
  DoubleClickingBackEnd backEnd;
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "figure.script";
  EXPECT_EQ(RunTrevik(options), 0);

  EXPECT_EQ(backEnd.answered.count("ILLUS"), 0u) << "the hit test answered the figure itself";
  ASSERT_GE(backEnd.figure.x, 0) << "no point of the pane lies in a figure";
  SCOPED_TRACE(backEnd.figure.innermost + " at " + std::to_string(backEnd.figure.x) + "," +
               std::to_string(backEnd.figure.y));
  EXPECT_TRUE(backEnd.figure.zoomOpened) << "a double click in the figure left the zoom window closed";
  ASSERT_GE(backEnd.text.x, 0) << "no point of the pane lies in a paragraph";
  EXPECT_FALSE(backEnd.text.zoomOpened) << "a double click on text opened the zoom window";
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

}  // namespace
}  // namespace trevik
