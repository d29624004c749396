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
    d_ = Loaded(world_.NewDoc("D"));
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

  SgmlDoc* DocNamed(char name) {
    SgmlDoc* docs[] = {a_, b_, c_, d_};
    return docs[name - 'A'];
  }
  std::string NameOf(ExtId* id) {
    const char* names[] = {"A", "B", "C", "D"};
    SgmlDoc* docs[] = {a_, b_, c_, d_};
    for (int i = 0; i < 4; ++i)
      if (docs[i]->Entity() == id) return names[i];
    return "?";
  }

  test::FakeWorld world_;  // outlives the engine, which stops in its own destructor
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  SgmlDoc* a_ = nullptr;
  SgmlDoc* b_ = nullptr;
  SgmlDoc* c_ = nullptr;
  SgmlDoc* d_ = nullptr;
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

TEST_F(History, AFailedBackKeepsTheHistory) {
  Record(a_, 5);
  StateEvents();
  EXPECT_EQ(host_->HistoryBack(nullptr), 0);
  EXPECT_EQ(Nav().Cursor(), nullptr) << "the cursor is where it was";
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{});
  EXPECT_EQ(host_->HistoryForward(nullptr), 0);
  EXPECT_EQ(StateEvents(), std::vector<VmWord>{});

  // The next jump adds its place to the history instead of replacing it.
  Record(b_, 7);
  EXPECT_EQ(Nav().Count(), 2);
  EXPECT_EQ(Nav().Newest()->Position(), 7);
  EXPECT_EQ(IdUses(a_), 1u);
}

// Scripts of steps on the history: "A5" records a place (document and position), "<" steps back
// from no known place, "<D9" steps back from a place, ">" steps forward. Each row ends with the
// entries newest first, the cursor's entry in brackets, and the answers of the steps.
TEST_F(History, StepsKeepTheEntriesTheyShould) {
  struct Row {
    const char* what;
    std::vector<std::string> steps;
    const char* entries;
    const char* answers;
  };
  const Row rows[] = {
      {"the same place twice is one entry", {"A1", "A1"}, "A1", ""},
      {"back from a place records it, so forward returns to it", {"A1", "B2", "<C3", ">"}, "[C3] B2 A1", "11"},
      {"leaving a place reached by back drops the newer ones", {"A1", "B2", "C3", "<D4", "<", "B2"},
       "B2 A1", "11"},
      {"forward at the newest place", {"A1", "B2", ">"}, "B2 A1", "0"},
      {"back past the oldest entry", {"A1", "<B2", "<"}, "B2 [A1]", "10"},
      {"a failed back from the only entry", {"A1", "<", "B2"}, "B2 A1", "0"},
      {"a failed back from the newest place", {"A1", "<A1", "C3"}, "C3 A1", "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NavHistory history(*host_);
    std::string answers;
    for (const std::string& step : row.steps) {
      const bool back = step[0] == '<';
      const std::string place = back ? step.substr(1) : step;
      SgmlDoc* doc = place.empty() || place[0] == '>' ? nullptr : DocNamed(place[0]);
      const int32_t position = doc ? std::stoi(place.substr(1)) : 0;
      if (back)
        answers += std::to_string(history.Back(doc ? doc->Entity() : nullptr, position));
      else if (step == ">")
        answers += std::to_string(history.Forward());
      else
        history.Record(doc->Entity(), position);
    }
    std::string entries;
    for (HistoryEntry* entry = history.Newest(); entry; entry = entry->Older()) {
      std::string text = NameOf(entry->Id()) + std::to_string(entry->Position());
      if (entry == history.Cursor()) text = "[" + text + "]";
      entries += (entries.empty() ? "" : " ") + text;
    }
    EXPECT_EQ(entries, row.entries);
    EXPECT_EQ(answers, row.answers);
  }
}

}  // namespace
}  // namespace vm
