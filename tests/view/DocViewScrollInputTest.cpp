// What keys, bars, the wheel and autoscroll do to a document view: each input as the steps it
// stands for, and nothing where the bar it needs is hidden.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DocViewTestSupport.h"
#include "wnd/Messages.h"

namespace vm::test {
namespace {

using namespace wnd;

class DocViewScrollInputTest : public DocViewFixture {
 protected:
  enum class Shown { kThirtyLines, kFits, kWideCentredLine };

  void Make(Shown shown) {
    // The display is shared by the cases of a test, so lines left from the case before would add
    // to the height and shift the expected positions.
    display_.Clear();
    if (shown == Shown::kWideCentredLine) {
      TestMeasures m = LineOf(10, 400, true);
      m.justify = 16;
      display_.Add(m);
    } else {
      for (int i = 0; i < (shown == Shown::kFits ? 3 : 30); ++i) display_.Add(LineOf(10, 30, true));
    }
    Show(300, 100);
  }
  // Joins the three values into one string so that a single comparison also catches movement along
  // an axis the input should have left alone.
  std::string Where() {
    return std::to_string(view_->TopPos()) + "/" + std::to_string(view_->YOffset()) + " x" +
           std::to_string(view_->XOffset());
  }
};

TEST_F(DocViewScrollInputTest, EachInputIsTheStepsItStandsFor) {
  struct Case {
    const char* name;
    Shown shown;
    std::function<void(DocView*)> input;
    const char* where;  // top position / vertical offset, horizontal offset
  };
  // Sends the message through the device rather than calling the view, so the routing between them
  // is tested too. device_ is read at the call, after Make() has run.
  auto device = [this](unsigned message, uintptr_t word) {
    intptr_t result = 0;
    device_->HandleMessage(message, word, 0, &result);
  };
  // Ten lines are visible, so a page moves nine and keeps one in sight: 90. The end stops at 300 -
  // 100 = 200, and the half-way thumb gives 150 of 300. The centred line starts at (300 - 400) / 2
  // = -50; a step right adds 12 for -38, and thumb 30 gives -50 + 30 = -20. Autoscroll by 30 moves
  // two lines, by 25 just one.
  const Case cases[] = {
      {"page down key", Shown::kThirtyLines, [](DocView* v) { v->OnKey(kVkNext); }, "90/0 x0"},
      {"page down key when all fits", Shown::kFits, [](DocView* v) { v->OnKey(kVkNext); }, "0/0 x0"},
      {"line down key", Shown::kThirtyLines, [](DocView* v) { v->OnKey(kVkDown); }, "10/0 x0"},
      {"end key: the last line at the bottom", Shown::kThirtyLines, [](DocView* v) { v->OnKey(kVkEnd); },
       "200/0 x0"},
      {"home key", Shown::kThirtyLines, [](DocView* v) { v->GotoPos(150), v->OnKey(kVkHome); }, "0/0 x0"},
      {"right key without a bar", Shown::kWideCentredLine, [](DocView* v) { v->OnKey(kVkRight); }, "0/0 x-38"},
      {"vertical thumb half-way", Shown::kThirtyLines, [](DocView* v) { v->OnScroll(false, kScrollThumb, 4096); },
       "150/0 x0"},
      {"vertical line on", Shown::kThirtyLines, [](DocView* v) { v->OnScroll(false, kScrollLineOn, 0); }, "10/0 x0"},
      {"horizontal thumb", Shown::kWideCentredLine, [](DocView* v) { v->OnScroll(true, kScrollThumb, 30); },
       "0/0 x-20"},
      {"wheel up three lines", Shown::kThirtyLines, [](DocView* v) { v->GotoPos(100), v->OnWheel(3, 0, 5, 5); },
       "70/0 x0"},
      {"wheel down three lines", Shown::kThirtyLines, [](DocView* v) { v->OnWheel(-3, 0, 5, 5); }, "30/0 x0"},
      {"wheel with the bar hidden", Shown::kFits, [](DocView* v) { v->OnWheel(-3, 0, 5, 5); }, "0/0 x0"},
      {"autoscroll 30 down", Shown::kThirtyLines, [](DocView* v) { v->OnAutoScroll(0, 30); }, "20/0 x0"},
      {"autoscroll 25 down", Shown::kThirtyLines, [](DocView* v) { v->OnAutoScroll(0, 25); }, "10/0 x0"},
      {"autoscroll left", Shown::kWideCentredLine, [](DocView* v) { v->LineRight(), v->OnAutoScroll(-1, 0); },
       "0/0 x-50"},
      {"autoscroll left without a bar", Shown::kThirtyLines, [](DocView* v) { v->OnAutoScroll(-1, 0); }, "0/0 x0"},
      {"line down and end through the window", Shown::kThirtyLines,
       [&](DocView*) { device(kWmVScroll, kSbLineDown), device(kWmVScroll, kSbEndScroll); }, "10/0 x0"},
  };
  for (const Case& c : cases) {
    Make(c.shown);
    c.input(view_);
    EXPECT_EQ(Where(), c.where) << c.name;
    EXPECT_EQ(view_->CheckLayout(), "") << c.name;
    // Each case gets a fresh view, so no offset carries over. Clearing the pointer keeps the
    // released view from being reached through it.
    view_->Release();
    view_ = nullptr;
  }
}

TEST_F(DocViewScrollInputTest, WithoutADisplayNothingMoves) {
  Open(300, 100);
  // Drops whatever opening the view logged, so that anything found at the end comes from the four
  // inputs.
  log_.clear();
  view_->OnKey(kVkRight);
  view_->OnScroll(false, kScrollThumb, 4096);
  view_->OnWheel(-3, 0, 0, 0);
  view_->OnAutoScroll(40, 40);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
}  // namespace vm::test
