// Raw input turned into window messages: click order, the wheel, keys and scroll-bar actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "wnd/Input.h"

namespace vm::wnd {
namespace {

using testing::Log;
using testing::MakeWindow;

// One raw button event for InputButton. The time is handed in with the event, so the click cases
// choose their own gaps and need not wait.
struct Press {
  int button;
  bool press;
  uint64_t timeMs;
  int x;
  int y;
};

// A message without a short name comes out as its number, so an unexpected one still shows in the
// compared string.
std::string Name(unsigned message) {
  switch (message) {
    case kWmLButtonDown: return "LDOWN";
    case kWmLButtonUp: return "LUP";
    case kWmLButtonDblClk: return "LDBL";
    case kWmRButtonDown: return "RDOWN";
    case kWmRButtonUp: return "RUP";
    case kWmRButtonDblClk: return "RDBL";
    case kWmMButtonDown: return "MDOWN";
    case kWmMButtonUp: return "MUP";
    case kWmMButtonDblClk: return "MDBL";
    default: return std::to_string(message);
  }
}

// Keeps log order and skips other windows' messages. A window that got nothing yields an empty
// string, which is what the unknown button case expects.
std::string Names(WindowHandle window) {
  std::string out;
  for (const LoggedMessage& each : Log()) {
    if (each.window != window) continue;
    if (!out.empty()) out += ' ';
    out += Name(each.message);
  }
  return out;
}

// A press and its release 50 ms later at the same point.
std::vector<Press> Click(int button, uint64_t at, int x = 10, int y = 10) {
  return {{button, true, at, x, y}, {button, false, at + 50, x, y}};
}

// Appends the lists as given and does not sort by time, so each case has to name its clicks in
// time order.
std::vector<Press> Join(std::initializer_list<std::vector<Press>> parts) {
  std::vector<Press> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(WindowInput, ClicksBecomeDownUpAndDoubleClickMessages) {
  WindowHandle window = MakeWindow(100, 100);
  // A second press 400 ms later and 5 pixels off on both axes still pairs up, while 600 ms or 6
  // pixels (x 10 to 16) starts afresh. A double click uses up its pair: in the triple click the
  // press at 300 is only 100 ms after the last one, yet it is a plain LDOWN. A press of another
  // button in between also breaks the pair.
  struct Case {
    const char* name;
    std::vector<Press> presses;
    const char* messages;
  } cases[] = {
      {"double click", Join({Click(1, 0), Click(1, 200)}), "LDOWN LUP LDBL LUP"},
      {"too slow", Join({Click(1, 0), Click(1, 600)}), "LDOWN LUP LDOWN LUP"},
      {"too far", Join({Click(1, 0), Click(1, 200, 16, 10)}), "LDOWN LUP LDOWN LUP"},
      {"just near enough", Join({Click(1, 0), Click(1, 400, 15, 5)}), "LDOWN LUP LDBL LUP"},
      {"triple click", Join({Click(1, 0), Click(1, 200), Click(1, 300)}), "LDOWN LUP LDBL LUP LDOWN LUP"},
      {"left then right", Join({Click(1, 0), Click(3, 100)}), "LDOWN LUP RDOWN RUP"},
      {"right pair broken by left", Join({Click(3, 0), Click(1, 100), Click(3, 200)}),
       "RDOWN RUP LDOWN LUP RDOWN RUP"},
      {"right double", Join({Click(3, 0), Click(3, 100)}), "RDOWN RUP RDBL RUP"},
      {"middle double", Join({Click(2, 0), Click(2, 100)}), "MDOWN MUP MDBL MUP"},
      {"unknown button", Click(8, 0), ""},
  };
  for (const Case& c : cases) {
    // The cases share one window and all start at time 0, so a press remembered from the case
    // before could pair with the first one here. Clearing the log also drops the creation
    // messages.
    ResetClickState();
    Log().clear();
    for (const Press& p : c.presses) InputButton(window, p.button, p.press, p.x, p.y, p.timeMs, 0);
    EXPECT_EQ(Names(window), c.messages) << c.name;
  }

  // A press carries its own button flag, a release does not; both keep the modifiers.
  Log().clear();
  InputButton(window, 1, true, 3, 4, 5000, kMkShift);
  // The state passed in still has the left button set; the logged release must have lost it and
  // kept shift.
  InputButton(window, 1, false, 3, 4, 5050, kMkShift | kMkLButton);
  // The checks below index the log, so a wrong count has to stop the test here.
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].wordParam, kMkLButton | kMkShift);
  EXPECT_EQ(Log()[0].longParam, MakePointParam(3, 4));
  EXPECT_EQ(Log()[1].wordParam, kMkShift);
  DestroyWindow(window);
}

TEST(WindowInput, WheelKeysAndScrollBarActions) {
  WindowHandle window = MakeWindow(100, 100);
  // A nonzero notch count selects InputWheelNotches, otherwise the smooth amount is used. The two
  // run in opposite directions: one notch up is 120, but smooth 0.5 is -60 and -1.25 is 150.
  // Smooth 0.001 would be 0.12 of a unit and sends nothing.
  struct Wheel {
    const char* name;
    int notches;
    double smooth;
    int delta;  // 0: nothing sent
  } wheels[] = {
      {"notch up", 1, 0, 120},       {"notch down", -1, 0, -120}, {"smooth half down", 0, 0.5, -60},
      {"smooth up", 0, -1.25, 150},  {"zero smooth", 0, 0.0, 0},  {"tiny smooth", 0, 0.001, 0},
  };
  for (const Wheel& w : wheels) {
    Log().clear();
    if (w.notches) {
      InputWheelNotches(window, w.notches, 130, 70, kMkControl);
    } else {
      InputSmoothWheel(window, w.smooth, 130, 70, kMkControl);
    }
    if (w.delta == 0) {
      EXPECT_TRUE(Log().empty()) << w.name;
      continue;
    }
    ASSERT_EQ(Log().size(), 1u) << w.name;
    EXPECT_EQ(Log()[0].message, kWmMouseWheel);
    // The word holds the delta as 16 bits, so -60 sits there as 0xFFC4 and needs the signed cast
    // to compare equal.
    EXPECT_EQ(static_cast<int16_t>(HighWord(Log()[0].wordParam)), w.delta) << w.name;
    EXPECT_EQ(LowWord(Log()[0].wordParam), kMkControl);
    // The point goes through unchanged, even though x 130 lies outside the 100 pixel wide window.
    EXPECT_EQ(Log()[0].longParam, MakePointParam(130, 70));
  }

  // Both cases of a letter give the same key, and keypad keysyms give the ordinary navigation
  // keys. A keysym without a key sends nothing, neither for the press nor for the release.
  struct Key {
    const char* name;
    unsigned keysym;
    unsigned key;  // 0: nothing sent
  } keys[] = {
      {"Page_Up", 0xFF55, kVkPrior}, {"KP_Page_Down", 0xFF9B, kVkNext}, {"a", 'a', 0x41},
      {"A", 'A', 0x41},              {"F5", 0xFFC2, kVkF5},             {"KP_Home", 0xFF95, kVkHome},
      {"7", '7', '7'},               {"unmapped", 0x1008FF11, 0},       {"eacute", 0xE9, 0},
  };
  for (const Key& k : keys) {
    Log().clear();
    InputKey(window, k.keysym, true);
    InputKey(window, k.keysym, false);
    if (k.key == 0) {
      EXPECT_TRUE(Log().empty()) << k.name;
      continue;
    }
    ASSERT_EQ(Log().size(), 2u) << k.name;
    EXPECT_EQ(Log()[0], (LoggedMessage{window, kWmKeyDown, k.key, 1})) << k.name;
    EXPECT_EQ(Log()[1], (LoggedMessage{window, kWmKeyUp, k.key, 1})) << k.name;
  }

  Log().clear();
  for (int at : {100, 200, 300}) InputScrollBar(window, kSbVert, ScrollAction::kThumbMove, at);
  // The release passes 0, but the position message repeats the last tracked value, 300, and an
  // end-scroll message follows it.
  InputScrollBar(window, kSbVert, ScrollAction::kThumbRelease, 0);
  // A page step is complete in itself, so it brings its own end-scroll message.
  InputScrollBar(window, kSbHorz, ScrollAction::kPageDown, 0);
  // The position has only 16 bits in the message. 70000 is held at 65535; cut to its low bits it
  // would read 4464.
  InputScrollBar(window, kSbVert, ScrollAction::kThumbMove, 70000);
  std::vector<LoggedMessage> expected = {
      {window, kWmVScroll, MakeWordParam(kSbThumbTrack, 100), 0},
      {window, kWmVScroll, MakeWordParam(kSbThumbTrack, 200), 0},
      {window, kWmVScroll, MakeWordParam(kSbThumbTrack, 300), 0},
      {window, kWmVScroll, MakeWordParam(kSbThumbPosition, 300), 0},
      {window, kWmVScroll, MakeWordParam(kSbEndScroll, 0), 0},
      {window, kWmHScroll, MakeWordParam(kSbPageDown, 0), 0},
      {window, kWmHScroll, MakeWordParam(kSbEndScroll, 0), 0},
      {window, kWmVScroll, MakeWordParam(kSbThumbTrack, 65535), 0},
  };
  EXPECT_EQ(Log(), expected);
  DestroyWindow(window);
}

}  // namespace
}  // namespace vm::wnd
