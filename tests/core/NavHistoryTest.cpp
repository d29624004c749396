// The navigation history of the host context: recording, stepping back and forward through the
// views and the host, and the back/forward state reported with VM_EV_HISTORY_STATE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/HostContext.h"
#include "context/NavHistory.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

using test::FakeView;

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    engine_.Listen(VM_EV_HISTORY_STATE, 0);
    engine_.Listen(VM_EV_SHOW_PLACE, 0);
    a_ = Loaded(world_.NewDoc("A"));
    b_ = Loaded(world_.NewDoc("B"));
    c_ = Loaded(world_.NewDoc("C"));
  }

  // A document the context's loader has, so that the history finds it by its identifier.
  SgmlDoc* Loaded(SgmlDoc* doc) {
    host_->GetDocLoader()->Prepend(doc);
    return doc;
  }
  NavHistory& Nav() { return *host_->GetNavHistory(); }
  void Record(SgmlDoc* doc, int32_t position) { Nav().Record(doc->Entity(), position); }
  // The uses of a document beyond the world's, and of its identifier beyond the document's.
  static uint32_t Uses(SgmlDoc* doc) { return doc->UseCount() - 1; }
  static uint32_t IdUses(SgmlDoc* doc) { return doc->Entity()->UseCount() - 1; }
  // The bits of every VM_EV_HISTORY_STATE since the last call.
  std::vector<VmWord> StateEvents() {
    std::vector<VmWord> bits;
    for (const auto& event : engine_.EventsOf(VM_EV_HISTORY_STATE)) bits.push_back(event.a);
    engine_.ClearRecords();
    return bits;
  }
  // An engine view of the whole document that records the places it leaves.
  FakeView* ViewOf(SgmlDoc* doc, VmWord window = 0) {
    std::string name = world_.NameOf(doc);
    FakeView* view =
        world_.NewView(name + "V", world_.NewDisplay(name + "S", doc, doc->Root()), window);
    view->recordsPlaces = true;
    return view;
  }

  test::FakeWorld world_;  // outlives the engine, which stops in its own destructor
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  SgmlDoc* a_ = nullptr;
  SgmlDoc* b_ = nullptr;
  SgmlDoc* c_ = nullptr;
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
  EXPECT_EQ(IdUses(c_), 51u);
  EXPECT_EQ(IdUses(a_) + IdUses(b_), 0u);
  EXPECT_EQ(Nav().Newest()->Position(), 59);
  engine_.Stop();
  EXPECT_EQ(IdUses(c_), 0u);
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

  EXPECT_EQ(host_->HistoryBack(here), 1);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{3});
  EXPECT_EQ(world_.LogText(), "front BV; goto BV 250");
  // The place left behind was recorded first; the view's own record during the show was not.
  EXPECT_EQ(Nav().Count(), 3);
  EXPECT_EQ(Nav().Newest()->Position(), 300);
  EXPECT_EQ(Uses(b_), 0u);  // the loader's use for the step is given back
  EXPECT_EQ(bView->firstVisible, 250);

  world_.log.clear();
  EXPECT_EQ(host_->HistoryBack(here), 1);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{1});
  EXPECT_EQ(world_.LogText(), "front AV; goto AV 150");
  EXPECT_EQ(Nav().Count(), 3);
  EXPECT_EQ(host_->HistoryBack(here), 0);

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
  EXPECT_EQ(host_->HistoryBack(here), 1);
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
  EXPECT_EQ(IdUses(a_), 0u);
  EXPECT_EQ(StateEvents(), (std::vector<VmWord>{0, 2}));
}

}  // namespace
}  // namespace vm
