// The navigation history of the host context: recording, stepping back and forward through the
// views and the host, and the back/forward state reported with VM_EV_HISTORY_STATE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/HostContext.h"
#include "context/NavHistory.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

using test::FakeDoc;
using test::FakeView;

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    host_ = engine_.Context();
    engine_.Listen(VM_EV_HISTORY_STATE, 0);
    engine_.Listen(VM_EV_SHOW_PLACE, 0);
    a_ = world_.NewDoc("A");
    b_ = world_.NewDoc("B");
    c_ = world_.NewDoc("C");
  }

  NavHistory& Nav() { return *host_->GetNavHistory(); }
  void Record(FakeDoc* doc, int32_t position) { Nav().Record(doc->id->Handle(), position); }
  // The bits of every VM_EV_HISTORY_STATE since the last call.
  std::vector<VmWord> StateEvents() {
    std::vector<VmWord> bits;
    for (const auto& event : engine_.EventsOf(VM_EV_HISTORY_STATE)) bits.push_back(event.a);
    engine_.ClearRecords();
    return bits;
  }
  // An engine view of the whole document that records the places it leaves.
  FakeView* ViewOf(FakeDoc* doc, VmWord window = 0) {
    FakeView* view = world_.NewView(doc->name + "V", world_.NewDisplay(doc->name + "S", doc,
                                                                       doc->root), window);
    view->recordsPlaces = true;
    return view;
  }

  test::FakeWorld world_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  FakeDoc* a_ = nullptr;
  FakeDoc* b_ = nullptr;
  FakeDoc* c_ = nullptr;
};

TEST_F(History, RecordingKeepsDistinctPlacesUpTo51) {
  Record(a_, 10);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{2});
  Record(b_, 20);
  Record(b_, 20);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{});
  EXPECT_EQ(Nav().Count(), 2);
  for (int i = 0; i < 60; ++i) Record(c_, i);
  EXPECT_EQ(Nav().Count(), 51);
  EXPECT_EQ(c_->id->uses, 51);
  EXPECT_EQ(a_->id->uses + b_->id->uses, 0);
  EXPECT_EQ(Nav().Newest()->Position(), 59);
  engine_.Stop();
  EXPECT_EQ(c_->id->uses, 0);
}

TEST_F(History, BackAndForwardThroughEngineViews) {
  ViewOf(a_);
  FakeView* bView = ViewOf(b_);
  FakeView* here = ViewOf(c_, 900);
  here->firstVisible = 300;
  Record(a_, 150);
  Record(b_, 250);
  StateEvents();
  world_.log.clear();

  EXPECT_EQ(host_->HistoryBack(here->Handle()), 1);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{3});
  EXPECT_EQ(world_.LogText(), "load B; front BV; goto BV 250");
  // The place left behind was recorded first; the view's own record during the show was not.
  EXPECT_EQ(Nav().Count(), 3);
  EXPECT_EQ(Nav().Newest()->Position(), 300);
  EXPECT_EQ(b_->uses, 0);
  EXPECT_EQ(bView->firstVisible, 250);

  world_.log.clear();
  EXPECT_EQ(host_->HistoryBack(here->Handle()), 1);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{1});
  EXPECT_EQ(world_.LogText(), "load A; front AV; goto AV 150");
  EXPECT_EQ(Nav().Count(), 3);
  EXPECT_EQ(host_->HistoryBack(here->Handle()), 0);

  EXPECT_EQ(host_->HistoryForward(nullptr), 1);
  EXPECT_EQ(host_->HistoryForward(nullptr), 1);
  EXPECT_EQ(StateEvents(), (std::vector<VmWord>{3, 2}));
  world_.log.clear();
  // On the newest entry: no step, and the cursor is cleared.
  EXPECT_EQ(host_->HistoryForward(nullptr), 0);
  EXPECT_EQ(Nav().Cursor(), nullptr);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{});
  EXPECT_EQ(world_.LogText(), "");
}

TEST_F(History, PlaceWithoutAnEngineViewGoesToTheSteppingViewsWindow) {
  FakeView* here = ViewOf(c_, 900);
  Record(b_, 40);
  engine_.ClearRecords();
  // The host declines and no view holds B: the step counts as made all the same.
  EXPECT_EQ(host_->HistoryBack(here->Handle()), 1);
  auto events = engine_.EventsOf(VM_EV_SHOW_PLACE);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].object, 900);
  EXPECT_EQ(events[0].words, (std::vector<VmWord>{3, 40, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Nav().Cursor()->Position(), 40);
  EXPECT_EQ(static_cast<HostNavHistory&>(Nav()).EventWindow(), 0);
}

TEST_F(History, FailedBackLeavesTheCursorOnTheNewestEntry) {
  Record(a_, 5);
  StateEvents();
  EXPECT_EQ(host_->HistoryBack(nullptr), 0);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{0});
  EXPECT_EQ(host_->HistoryForward(nullptr), 0);
  EXPECT_EQ(Nav().Cursor(), nullptr);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{2});

  // Kept as the views' stepping logic has it: after a failed step back (and before any step
  // forward) the next record drops the entry the cursor was left on.
  EXPECT_EQ(host_->HistoryBack(nullptr), 0);
  Record(b_, 7);
  EXPECT_EQ(Nav().Count(), 1);
  EXPECT_EQ(Nav().Newest()->Position(), 7);
  EXPECT_EQ(a_->id->uses, 0);
  EXPECT_EQ(StateEvents(), (std::vector<VmWord>{0, 2}));
}

}  // namespace
}  // namespace vm
