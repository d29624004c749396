// The window registry and host windows: finding or making a window's record, bars drawn by the
// host (event 42), and destruction.
#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "view/ViewFactory.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"

namespace vm::test {
namespace {

using namespace wnd;

// Adds to the common fixture a listener that turns each bar record into text, so a test can
// compare whole sequences of reports.
class HostWndTest : public ViewFixture {
 protected:
  // The scroll-bar records of event 42 as "bar position page maximum".
  void ListenForBars() {
    // Compares with window_ at the time of the event, so a test must have set the window before
    // its bars change. In the record, bar 0 is the vertical one and 1 the horizontal.
    engine_.Listen(VM_EV_SCROLL_BARS, [this](const RecordedEvent& event) {
      EXPECT_EQ(event.object, window_);
      EXPECT_EQ(event.b, 0);
      const auto* record = reinterpret_cast<const VmScrollBarRecord*>(event.a);
      bars_.push_back(std::to_string(record->bar) + " " + std::to_string(record->position) + " " +
                      std::to_string(record->page) + " " + std::to_string(record->maximum));
      return VmWord{0};
    });
  }
  // Joins the reports with "; " and forgets them, so each check sees just what came since the last
  // one; an empty string means no report.
  std::string TakeBars() {
    std::string text;
    for (const std::string& bar : bars_) text += (text.empty() ? "" : "; ") + bar;
    bars_.clear();
    return text;
  }
  std::vector<std::string> bars_;
};

TEST_F(HostWndTest, FindingAWindowAgainDetachesItsView) {
  MakeView(200, 100, 0x2A);
  // Shows both bars and sets a pending state, so that there is something for the second Attach to
  // undo.
  record_->ApplyScrollStyle(0);
  record_->ShowVScroll();
  record_->ShowHScroll();
  record_->SetScrollState(ViewWnd::kVSetPending);
  // Leaves nothing to repaint, so the update area found below must come from attaching again.
  ValidateRect(window_);
  TakeLog();
  EXPECT_EQ(host_->Views().FindTreeView(window_), nullptr);

  HostWnd* again = Attach(window_, 0x1A);
  EXPECT_EQ(again, record_);
  // The old client hears that its device is gone before it is deleted; the record itself stays and
  // takes the new flags.
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
  EXPECT_EQ(again->Client(), nullptr);
  EXPECT_FALSE(GetScrollBarState(window_, kSbVert)->shown);
  EXPECT_FALSE(GetScrollBarState(window_, kSbHorz)->shown);
  EXPECT_TRUE(GetUpdateRect(window_, nullptr));
  EXPECT_EQ(again->Flags(), 0x1A);
  EXPECT_EQ(again->ScrollState(), 0);
}

TEST_F(HostWndTest, OnlyLiveWindowsGetARecord) {
  WindowHandle dead = CreateWindow(0, 0);
  DestroyWindow(dead);
  // Compared with later, to show that the refused window leaves no entry behind.
  const int before = host_->Windows().Count();
  EXPECT_EQ(Attach(dead, 0x2A), nullptr);
  EXPECT_EQ(host_->Windows().Count(), before);
  for (VmWord unknown : {VmWord{0}, dead, VmWord{0x4242}}) {
    EXPECT_EQ(host_->Views().FindTreeView(unknown), nullptr) << unknown;
    EXPECT_EQ(host_->Windows().Find(unknown), nullptr) << unknown;
  }
}

TEST_F(HostWndTest, BarsTheHostDrawsAreReportedUnscaled) {
  window_ = MakeWindow(200, 100);
  record_ = Attach(window_, 0);
  ListenForBars();
  // Handing over the bar reports it at once, with zeros as no values have been set.
  record_->ApplyScrollStyle(VM_VIEW_HOST_VBAR);
  EXPECT_EQ(TakeBars(), "0 0 0 0");
  EXPECT_EQ(record_->HostBars() & (HostWnd::kOwnVBar | HostWnd::kOwnHBar), HostWnd::kOwnHBar);
  EXPECT_FALSE(GetScrollBarState(window_, kSbHorz)->shown);

  record_->ShowVScroll();
  EXPECT_EQ(TakeBars(), "");
  // Showing reported nothing; setting values does, in the caller's own units.
  record_->SetVScroll(50, 10, 100);
  EXPECT_EQ(TakeBars(), "0 50 10 100");
  EXPECT_FALSE(GetScrollBarState(window_, kSbVert)->shown);

  // Taken back while shown: the window's own bar gets the remembered values, rescaled.
  record_->ApplyScrollStyle(0);
  EXPECT_EQ(TakeBars(), "");
  auto bar = GetScrollBarState(window_, kSbVert);
  EXPECT_TRUE(bar->shown);
  // The window's own bar runs to 8192, so 50 of 100 becomes 4096 and a page of 10 becomes 819.2,
  // cut to 819.
  EXPECT_EQ(bar->pos, 4096);
  EXPECT_EQ(bar->page, 819);
  EXPECT_EQ(bar->max, 8192);

  record_->HideVScroll();
  EXPECT_FALSE(GetScrollBarState(window_, kSbVert)->shown);
  record_->ApplyScrollStyle(VM_VIEW_HOST_VBAR);
  EXPECT_EQ(TakeBars(), "0 0 0 0");
  // Handed over while shown, the host gets the remembered values.
  record_->ShowHScroll();
  record_->SetHScroll(30, 200, 500);
  // The vertical bar is the host's already, so only the horizontal one is reported.
  record_->ApplyScrollStyle(VM_VIEW_HOST_VBAR | VM_VIEW_HOST_HBAR);
  EXPECT_EQ(TakeBars(), "1 30 200 500");
}

TEST_F(HostWndTest, DestroyingAWindowLetsItsHostHandlersGo) {
  MakeView(200, 100, 0x2A);
  engine_.Listen(VM_EV_VIEW_CHANGED, 5, window_);
  // The answer 5 proves that the listener is heard, so the 0 after the window is destroyed means
  // it was let go.
  ASSERT_EQ(host_->RaiseEvent(window_, VM_EV_VIEW_CHANGED, 0, 0), 5);
  DestroyWindow(window_);
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
  EXPECT_EQ(host_->RaiseEvent(window_, VM_EV_VIEW_CHANGED, 0, 0), 0);
}

TEST_F(HostWndTest, DestroyAllTakesOnlyTheWindowsThatRemain) {
  MakeView(200, 100, 0x2A);
  // Kept because the next MakeView puts its own window into window_.
  WindowHandle first = window_;
  MakeView(200, 100, 0x2A);
  DestroyWindow(first);
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
  EXPECT_EQ(host_->Windows().Count(), 1);
  host_->Windows().DestroyAll();
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
  EXPECT_EQ(host_->Windows().Count(), 0);
  EXPECT_EQ(host_->Windows().First(), nullptr);
}

TEST_F(HostWndTest, AddKeepsTheFirstRecordOfAWindow) {
  window_ = MakeWindow(10, 10);
  HostWnd* first = Attach(window_, 0);
  auto second = std::make_unique<HostWnd>(window_);
  // A refused record still belongs to the caller, here the unique_ptr, which frees it.
  EXPECT_FALSE(host_->Windows().Add(second.get()));
  EXPECT_EQ(host_->Windows().Find(window_), first);
  // Remove takes the record out without deleting it, so the same one can be added again.
  host_->Windows().Remove(first);
  EXPECT_EQ(host_->Windows().Find(window_), nullptr);
  EXPECT_TRUE(host_->Windows().Add(first));
  EXPECT_EQ(host_->Windows().Find(window_), first);
}

}  // namespace
}  // namespace vm::test
