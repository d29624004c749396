// The engine double's own test entries, which the viewer's tests lean on: raised events reach the
// procedure the engine would call, ladders walk every axis, and a view answers the visible
// elements a test names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineDoubleEntries.h"
#include "LinksFixture.h"

namespace trevik::test {
namespace {

// The tests call the double's extra entries in the loaded library and compare the results with
// what registered procedures receive or what handles and panes report. The recording procedures
// append to one static list, which outlives a test and is therefore cleared before use. The other
// two tests show brakes.tree and read it through pane 3, so a change to that document changes
// their expected texts.
class EngineDoubleTest : public LinksFixture {};

struct Raised {
  VmWord object, event, a, b, data;
};
// The engine calls plain functions that have no test object to store into, hence a list reached
// through a function.
std::vector<Raised>& Calls() {
  static std::vector<Raised> calls;
  return calls;
}
// The answer is derived from data, so it shows which registration was used: 0x10 gives 0x11.
VmWord Record(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data) {
  Calls().push_back({object, event, a, b, data});
  return data + 1;
}
// The extra 0x100 marks this procedure: data 0x20 gives 0x20 + 1 + 0x100 = 0x121.
VmWord RecordOwn(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data) {
  return Record(object, event, a, b, data) + 0x100;
}

TEST_F(EngineDoubleTest, RaiseCallsTheObjectsProcedureElseTheOneForAnyObject) {
  ASSERT_TRUE(Start());
  Calls().clear();
  CallVmSetCallback(0, 60, Record, 0x10);
  CallVmSetCallback(0x7001, 60, RecordOwn, 0x20);
  EXPECT_EQ(EngineDoubleRaise(60, 0x7001, 1, 2), 0x121u);
  EXPECT_EQ(EngineDoubleRaise(60, 0x7002, 3, 4), 0x11u);
  EXPECT_EQ(EngineDoubleRaise(61, 0x7001, 5, 6), 0u) << "nothing registered for the event";
  CallVmSetCallback(0x7001, 60, nullptr, 0);  // withdrawn: the one for any object again
  EXPECT_EQ(EngineDoubleRaise(60, 0x7001, 7, 8), 0x11u);
  // Four raises leave three records, since event 61 reached no procedure.
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[0].object, 0x7001u);
  EXPECT_EQ(Calls()[0].event, 60u);
  EXPECT_EQ(Calls()[0].a, 1u);
  EXPECT_EQ(Calls()[0].b, 2u);
  EXPECT_EQ(Calls()[0].data, 0x20u);
  EXPECT_EQ(Calls()[1].object, 0x7002u);
  EXPECT_EQ(Calls()[2].a, 7u);
}

TEST_F(EngineDoubleTest, LaddersWalkEveryAxis) {
  StartWithVehicle();
  Show("brakes.tree");
  // The second ILLUS is found and the third is not, which pins their number at two. PRECEDING
  // counts backwards from the step: its first TITLE is "Remove the caliper", not the earlier
  // "Remove pads". The REMOVE it finds contains the step's own text, so enclosing elements count
  // as preceding too.
  struct Case {
    const char* ladder;
    const char* found;  // "NAME:text", or null when the ladder finds nothing
  } cases[] = {
      {"ROOT DESCENDANT (1 PROCSTEP SRO 12.34.56)", "PROCSTEP:Fit the caliperTighten the boltsCheck"},
      {"ROOT DESCENDANT (2 ILLUS)", "ILLUS:"},
      {"ROOT CHILD (4) DESCENDANT (1 PARA)", "PARA:Open the valve"},
      {"ROOT CHILD (1) DESCENDANT (1)", nullptr},  // a title has nothing inside
      {"ROOT DESCENDANT (3 ILLUS)", nullptr},
      {"ROOT DESCENDANT (1 PROCSTEP SRO 12.34.56) PRECEDING (1 TITLE)", "TITLE:Remove the caliper"},
      {"ROOT DESCENDANT (1 PROCSTEP SRO 12.34.56) PRECEDING (1 REMOVE)",
       "REMOVE:Remove padsBleed the brakesOpen the valveRemove the caliperUndo the boltsFit the "
       "caliperTighten the boltsCheck"},
  };
  for (const Case& c : cases) {
    // Both handles are new for each row, so a ladder starts at the root and not where the row
    // before ended.
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle element;
    element.SetRoot(doc.Get());
    bool moved = element.MoveTo(c.ladder);
    EXPECT_EQ(moved, c.found != nullptr) << c.ladder;
    // The null check matters when a ladder moves against expectation: the row has already failed
    // above, and a null text must not reach the comparison.
    if (moved && c.found) {
      EXPECT_EQ(Describe(element), c.found) << c.ladder;
    }
  }
}

TEST_F(EngineDoubleTest, AViewAnswersTheVisibleElementsNamedForIt) {
  StartWithVehicle();
  Show("brakes.tree");
  // Takes a new handle on each call, so it reports what the view answers now.
  auto last = [&] {
    CEngineHandle element;
    element.SetLastVisible(Pane(3));
    return Describe(element);
  };
  EXPECT_EQ(ViewPosition(), "SERVINFO:" + Element("ROOT").GetText()) << "its position element";
  EXPECT_EQ(last(), "PARA:Check") << "the document's last element";
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT CHILD (3)", "ROOT CHILD (4) CHILD (1)"));
  EXPECT_EQ(ViewPosition(), "SPEC:Brake specificationsTorque");
  EXPECT_EQ(last(), "TITLE:Remove pads");
  // Null and empty differ: null keeps the first element named above, while the empty ladder drops
  // the last one, and the view answers the document's last element again.
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), nullptr, ""));
  EXPECT_EQ(ViewPosition(), "SPEC:Brake specificationsTorque") << "left as it was";
  EXPECT_EQ(last(), "PARA:Check");
  // ROOT has no ninth child, and a ladder that finds nothing makes the call answer false.
  EXPECT_FALSE(EngineDoubleSetVisible(Pane(3), "ROOT CHILD (9)", nullptr));
  EXPECT_FALSE(EngineDoubleSetVisible(0x4242, "ROOT", nullptr)) << "no view in that window";
}

}  // namespace
}  // namespace trevik::test
