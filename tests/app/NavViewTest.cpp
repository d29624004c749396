// The navigator pane on the engine double: an activated entry (event 6) sets the document type
// from its section title, is shown again and opens the section of its anchor; the pane's left
// presses hide the graphical navigator's tip only when the engine handled them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTip.h"
#include "EngineViews.h"
#include "GraphNavigator.h"
#include "MainFrame.h"
#include "NavigateFixture.h"
#include "sys/Timer.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik::test {
namespace {

using Lines = std::vector<std::string>;

class NavViewTest : public NavigateFixture {
 protected:
  // Raises event 6 for the navigator entry as the engine would; answers the handler's result.
  VmWord Activate(const std::string& ladder) {
    CEngineHandle entry = NavElement(ladder);
    return EngineDoubleRaise(VM_EV_NAV_ENTRY_ACTIVATED, Pane(1), entry.Get(), 0);
  }
};

TEST_F(NavViewTest, ASectionTitleSetsTheDocumentType) {
  StartWithVehicle();
  struct Case {
    int entry;  // the ENTRY's number below the second main group
    int type;   // after the activation, from 1
  } cases[] = {
      {1, 5}, {2, 8}, {3, 6}, {4, 7}, {5, 7}, {6, 7}, {7, 9}, {8, 4}, {9, 3}, {10, 3},
      {11, 1},  // "In Model Repair" with single blanks is no title
      {12, 1},  // an entry without children
  };
  for (const Case& c : cases) {
    Doc().SetDocType(1);
    const std::string ladder = "ROOT CHILD (2) CHILD (" + std::to_string(c.entry + 1) + ")";
    EXPECT_EQ(Activate(ladder), 1u) << "the engine never follows the entry itself";
    EXPECT_EQ(Doc().DocType(), c.type) << c.entry;
    EXPECT_TRUE(Doc().NavCursor().Handle().IsSame(NavElement(ladder))) << c.entry;
  }
}

TEST_F(NavViewTest, AnEntryIsShownAgainAndItsAnchorFollowed) {
  StartWithVehicle();
  Show("section.tree");
  struct Case {
    const char* entry;
    const char* followed;  // the anchor's text, null when nothing is followed
  } cases[] = {
      {"ROOT CHILD (1) CHILD (2) CHILD (2)", "Front Brake Pads"},  // TITLE holding the ANCHOR
      {"ROOT CHILD (2) CHILD (14)", "Rear Brakes"},                // the ANCHOR first
      {"ROOT CHILD (2) CHILD (15)", nullptr},                      // neither: the cursor only
      {"ROOT CHILD (2) CHILD (1)", nullptr},                       // a title without an anchor
  };
  for (const Case& c : cases) {
    Frame().ActivatePane(1);
    const size_t history = Doc().History().size();
    size_t mark = Log().size();
    Activate(c.entry);
    EXPECT_EQ(Calls(mark, "VmNavLocateEntry", Hex(Pane(1))).size(), 1u) << c.entry;
    Lines shown = Calls(mark, "VmOpenDocView", Hex(Pane(1)));
    ASSERT_EQ(shown.size(), 1u) << "the navigator shown again";
    EXPECT_EQ(Calls(mark, "VmShowTagInView", Hex(Pane(1))).size(), 1u) << c.entry;
    Lines followed = Calls(mark, "VmFollowTagLink");
    EXPECT_EQ(followed.size(), c.followed ? 1u : 0u) << c.entry;
    if (c.followed) {
      EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3));
      EXPECT_EQ(Doc().CurrentFile(), File("section.tree"));
      ASSERT_FALSE(Doc().History().empty()) << "positioned with a history entry";
      EXPECT_EQ(Doc().History().back().file, File("section.tree"));
    } else {
      EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(1));
      EXPECT_EQ(Doc().History().size(), history);
    }
  }
  Doc().ReleaseHandles();
  EXPECT_EQ(ExitAnsweringYes(), 0);
  EXPECT_EQ(Log().end()[-2], "locked 0");
}

TEST_F(NavViewTest, OnlyAPressTheEngineHandledHidesTheTip) {
  StartWithVehicle();
  CGraphNavigator* navigator = Doc().GraphNavigator();
  ASSERT_NE(navigator, nullptr);
  ASSERT_NE(navigator->Tip(), nullptr);
  navigator->ShowTip(5, 5, "Front brakes");
  vm::sys::AdvanceClock(RKVDataTip::ShowDelay());
  auto shown = [&] { return RKVDataTip::Shown() == navigator->Tip(); };
  ASSERT_TRUE(shown());
  auto press = [&] {
    vm::wnd::SendMessage(static_cast<vm::wnd::WindowHandle>(Pane(1)), vm::wnd::kWmLButtonDown,
                         vm::wnd::kMkLButton, vm::wnd::MakePointParam(5, 5));
  };
  press();
  EXPECT_TRUE(shown()) << "not handled";
  ::setenv("ENGINE_DOUBLE_HANDLES", "200,202", 1);
  press();
  EXPECT_TRUE(shown()) << "handled, but not the press";
  ::setenv("ENGINE_DOUBLE_HANDLES", "201", 1);
  press();
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace trevik::test
