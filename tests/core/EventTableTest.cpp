// Host events: registration, dispatch to the exact object or any object, removal by
// VM_EV_WINDOW_DESTROYED, changes made by procedures while they run, and the cursor request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/EventTable.h"
#include "support/TestEngine.h"
#include "sys/Resource.h"
#include "wnd/Cursor.h"

namespace vm {
namespace {

// Drives the table that maps an event and an object to a host procedure. A dispatch prefers the
// procedure registered for the exact object, falls back to the one registered for object 0, and
// answers 0 if neither exists. The registered procedure answers its own user data, so a step's
// answer tells which registration ran. The steps share one table and must run in order, since each
// starts from what the earlier ones left.
constexpr VmWord kW = 0x1001;
constexpr VmWord kV = 0x1002;
constexpr VmWord kX = 0x1003;

// A procedure answers its user data, so the answer names the procedure that ran. A step may
// also act from inside the call.
std::function<void(VmWord object, VmWord event)> duringCall;

VmWord Answering(VmWord object, VmWord event, VmWord, VmWord, VmWord userData) {
  if (duringCall) {
    // The action is taken out and cleared before it runs. It may dispatch again, and a nested call
    // that reaches this procedure must not start it a second time.
    auto action = std::move(duringCall);
    duringCall = nullptr;
    action(object, event);
  }
  return userData;
}

struct Step {
  const char* what;
  std::function<void()> before;
  VmWord object;
  VmWord event;
  VmWord answer;
};

TEST(Events, DispatchRegistrationAndRemoval) {
  // The table is shared by the whole process, so it is emptied here and again at the end.
  Events().Clear();
  VmSetCallback(kW, 0, Answering, 1);
  VmSetCallback(0, 0, Answering, 2);
  VmSetCallback(0, 1, Answering, 5);
  VmSetCallback(kW, 1, Answering, 6);
  VmSetCallback(kX, 2, Answering, 7);
  // An answer is a registration's number. Event 1 for W gives 6 at first; once event 50 has
  // removed W's procedures, the same dispatch falls back to the any-object one and gives 5. A
  // procedure registered during a call likewise leaves that call's answer at 5 and gives 8 from
  // the next one on.
  const Step steps[] = {
      {"W reaches W's procedure", nullptr, kW, 0, 1},
      {"another window reaches the any-object procedure", nullptr, kV, 0, 2},
      {"object 0 reaches the any-object procedure", nullptr, 0, 0, 2},
      {"a second any-object registration replaces the first",
       [] { VmSetCallback(0, 0, Answering, 3); }, kV, 0, 3},
      {"another event keeps its own", nullptr, kV, 1, 5},
      {"W on event 1", nullptr, kW, 1, 6},
      {"event 50 for W answers 0", nullptr, kW, VM_EV_WINDOW_DESTROYED, 0},
      {"W's registrations are gone from every chain: event 0", nullptr, kW, 0, 3},
      {"W's registrations are gone from every chain: event 1", nullptr, kW, 1, 5},
      {"event 51 also removes", nullptr, kX, 51, 0},
      {"X's registration is gone", nullptr, kX, 2, 0},
      {"no registration answers 0", nullptr, kV, 7, 0},
      {"a registration made during a dispatch is not called in it",
       [] {
         duringCall = [](VmWord object, VmWord event) {
           VmSetCallback(object, event, Answering, 8);
         };
       },
       kV, 1, 5},
      {"the new registration answers next time", nullptr, kV, 1, 8},
      {"a procedure that removes itself during its call",
       [] {
         duringCall = [](VmWord object, VmWord) {
           HostEventDispatch(object, VM_EV_WINDOW_DESTROYED, 0, 0);
         };
       },
       kV, 1, 8},
      {"its removal holds", nullptr, kV, 1, 5},
      {"a procedure that replaces itself during its call",
       [] { duringCall = [](VmWord, VmWord event) { VmSetCallback(0, event, Answering, 9); }; }, kV,
       0, 3},
      {"its replacement answers next time", nullptr, kV, 0, 9},
  };
  for (const Step& step : steps) {
    if (step.before) step.before();
    EXPECT_EQ(HostEventDispatch(step.object, step.event, 0, 0), step.answer) << step.what;
  }
  int registered = Events().Count();
  VmSetCallback(kW, VM_EV_WINDOW_DESTROYED, Answering, 1);
  VmSetCallback(kW, -1, Answering, 1);
  EXPECT_EQ(Events().Count(), registered) << "events 50 and -1 register nothing";
  Events().Clear();
}

// The host's answer decides who sets the cursor: 0 leaves it to the engine, and anything else is
// returned as the result.
TEST(Events, CursorRequestGoesToTheHostFirst) {
  test::TestEngine engine;
  engine.Start();
  sys::Cursor mine(sys::Cursor::Shape::kWait);
  const sys::Cursor* before = wnd::GetCursor();
  // The counter covers the whole process, so the checks compare it with this starting value.
  int setCalls = wnd::SetCursorCount();

  engine.Listen(VM_EV_SET_CURSOR, 0);
  // The host answered 0, so the engine sets the cursor and answers the address of the one it
  // replaced.
  VmWord previous = EngineSetCursor(kW, 10, 20, 3, 13, 1, &mine);
  EXPECT_EQ(previous, reinterpret_cast<VmWord>(before));
  EXPECT_EQ(wnd::GetCursor(), &mine);
  EXPECT_EQ(wnd::SetCursorCount(), setCalls + 1);
  ASSERT_EQ(engine.Events().size(), 1u);
  EXPECT_EQ(engine.Events()[0].object, kW);
  EXPECT_EQ(engine.Events()[0].words, (std::vector<VmWord>{10, 20, 3, 13, 1}));

  engine.Listen(VM_EV_SET_CURSOR, 7);
  // The host's 7 comes straight back and the count of set calls stays put, so the arrow passed in
  // is ignored.
  EXPECT_EQ(EngineSetCursor(kW, 1, 2, 3, 4, 0, sys::ArrowCursor()), 7);
  EXPECT_EQ(wnd::GetCursor(), &mine) << "the host set the cursor";
  EXPECT_EQ(wnd::SetCursorCount(), setCalls + 1);
  // The current cursor still points to the local object, which ends with this test, so the earlier
  // one is put back.
  wnd::SetCursor(before);
}

}  // namespace
}  // namespace vm
