// What a document view does for pictures and launch icons: a view on a host window asks the
// host about a clicked icon and shows graphics through it; the engine's form of a launch runs
// the argument vector, and an empty one (a command that could not be built whole) runs nothing
// and reports the failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sys/Process.h"
#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/GraphicBox.h"
#include "layout/GraphicItem.h"
#include "sgml/model/ElemNode.h"
#include "view/HostDocView.h"
#include "view/ViewFactory.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

class PictureView : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    const char* text =
        "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P)*><!ELEMENT P - - (#PCDATA)>"
        "<!NOTATION BMP SYSTEM><!ENTITY gone SYSTEM \"no-such-picture.bmp\" NDATA BMP>]>"
        "<NOTE><P>a &gone; b</P></NOTE>";
    hdoc_ = VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
    SgmlDoc* doc = host_->Handles().LookupDocHandle(HandleFromWord(hdoc_));
    ASSERT_NE(doc, nullptr);
    Entity* entity = doc->FindEntity("gone");
    ASSERT_NE(entity, nullptr);
    entity_ = entity->GetExtId();
    window_ = MakeWindow(300, 200);
    ASSERT_EQ(VmOpenDocView(window_, hdoc_, 0, 0, 0, 0, 0, 0), 1);
    wnd::PumpMessages();
    view_ = dynamic_cast<HostDocView*>(host_->Views().FindDocView(window_));
    ASSERT_NE(view_, nullptr);
  }

  VmWord hdoc_ = 0;
  ExtId* entity_ = nullptr;
  wnd::WindowHandle window_ = 0;
  HostDocView* view_ = nullptr;
};

TEST_F(PictureView, AClickedIconAsksTheHostWithTheEntity) {
  for (VmWord answer : {VmWord{0}, VmWord{5}}) {
    engine_.ClearRecords();
    ExtId* heard = nullptr;
    HostContext* host = host_;
    engine_.Listen(VM_EV_GRAPHIC_ACTIVATED, [&heard, host, answer](const RecordedEvent& event) {
      EntHandle* hent = host->Handles().LookupEntHandle(HandleFromWord(event.a));
      heard = hent ? hent->Entity() : nullptr;
      return answer;
    });
    EXPECT_EQ(view_->ActivateGraphic(entity_), answer ? 1 : 0);
    auto events = engine_.EventsOf(VM_EV_GRAPHIC_ACTIVATED);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, static_cast<VmWord>(window_));
    EXPECT_EQ(heard, entity_);
    EXPECT_EQ(events[0].b, 0);
    // The handle lent for the event is gone after it.
    EXPECT_EQ(host_->Handles().LookupEntHandle(HandleFromWord(events[0].a)), nullptr);
  }
}

TEST_F(PictureView, AGraphicShowsThroughTheHostForTheWindow) {
  engine_.ClearRecords();
  engine_.Listen(VM_EV_GRAPHIC_LOAD_FAILED, 0);
  EXPECT_EQ(view_->ShowGraphic(entity_, nullptr), 0);
  auto failed = engine_.EventsOf(VM_EV_GRAPHIC_LOAD_FAILED);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].object, static_cast<VmWord>(window_));
}

// Installs a launcher that records what it is asked to run.
class RecordingLauncher {
 public:
  RecordingLauncher() {
    previous_ = sys::SetLauncher([this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return 33;
    });
  }
  ~RecordingLauncher() { sys::SetLauncher(std::move(previous_)); }
  std::vector<std::vector<std::string>> calls;

 private:
  sys::Launcher previous_;
};

TEST_F(PictureView, LaunchesRunTheVectorOrReportAFailure) {
  engine_.Listen(VM_EV_MESSAGE, 0);
  RecordingLauncher launcher;
  engine_.ClearRecords();
  view_->LaunchProgram({"xdg-open", "/data/a b.pdf"}, entity_);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", "/data/a b.pdf"}));
  EXPECT_TRUE(engine_.EventsOf(VM_EV_MESSAGE).empty());
  view_->LaunchProgram({}, entity_);
  EXPECT_EQ(launcher.calls.size(), 1u);
  auto messages = engine_.EventsOf(VM_EV_MESSAGE);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].a, 48);
}

// An element the sheet shows as an icon, clicked twice in a host's view: the first click asks
// the host for a window and shows the element there, the second brings that window to the front
// instead of asking for another.
TEST_F(PictureView, AnIconElementOpensOneViewThenBringsItForward) {
  const char* text =
      "<!DOCTYPE NOTE [<!ELEMENT NOTE - - (P|FIG)*><!ELEMENT (P|FIG) - - (#PCDATA)>]>"
      "<NOTE><P>before</P><FIG>the figure's words</FIG></NOTE>";
  const char* sheet =
      "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">"
      "<STYLESHEET NAME=\"icons\"><STYLE TAG=\"FIG\"><ICON V=\"figure\"><BREAK-BEFORE></STYLE>"
      "</STYLESHEET>";
  VmWord hdoc = VmLoadDocText(text, nullptr, nullptr, 0, nullptr, 0);
  VmWord hssh = VmLoadSshText(sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(hdoc, 0);
  ASSERT_NE(hssh, 0);
  wnd::WindowHandle window = MakeWindow(300, 200);
  ASSERT_EQ(VmOpenDocView(window, hdoc, hssh, 0, 0, 0, 0, 0), 1);
  wnd::PumpMessages();
  auto* view = dynamic_cast<HostDocView*>(host_->Views().FindDocView(window));
  ASSERT_NE(view, nullptr);
  // The icon's item: the first point of the window over a graphic item.
  int at = -1;
  for (int y = 0; y < 200 && at < 0; ++y) {
    int px = 0, py = 0;
    DisplayItem* item = view->ItemAtPoint(4, y, &px, &py, true);
    if (dynamic_cast<GraphicItem*>(item) || (item && dynamic_cast<GraphicBox*>(item->Box()))) at = y;
  }
  ASSERT_GE(at, 0) << "no icon in the view";

  wnd::WindowHandle shown = MakeWindow(300, 200, 320, 0);
  engine_.ClearRecords();
  engine_.Listen(VM_EV_SHOW_PLACE, static_cast<VmWord>(shown));
  engine_.Listen(VM_EV_BRING_TO_TOP, 0);
  auto click = [&] {
    wnd::SendMessage(window, wnd::kWmLButtonDown, wnd::kMkLButton, wnd::MakePointParam(4, at));
    wnd::SendMessage(window, wnd::kWmLButtonUp, 0, wnd::MakePointParam(4, at));
    wnd::PumpMessages();
  };
  click();
  ASSERT_EQ(engine_.EventsOf(VM_EV_SHOW_PLACE).size(), 1u);
  DocView* opened = host_->Views().FindDocView(shown);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->Display(), nullptr);
  EXPECT_EQ(std::string(opened->Display()->Element()->TypeNameText()), "FIG");

  engine_.ClearRecords();
  click();
  EXPECT_TRUE(engine_.EventsOf(VM_EV_SHOW_PLACE).empty());
  auto forward = engine_.EventsOf(VM_EV_BRING_TO_TOP);
  ASSERT_EQ(forward.size(), 1u);
  EXPECT_EQ(forward[0].object, static_cast<VmWord>(shown));
}

}  // namespace
}  // namespace vm::test
