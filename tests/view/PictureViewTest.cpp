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

}  // namespace
}  // namespace vm::test
