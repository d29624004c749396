// The document view's mouse input, driven through its window's messages over a real document
// whose lines are test boxes of 20 characters, 10 pixels each: each script's final marks, and the
// ranges the window shows inverted (read from its pixels), which must be the marks it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DocViewTestSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/PagedText.h"
#include "gdi/Gdi.h"
#include "layout/DragState.h"
#include "layout/CurrentView.h"
#include "layout/GraphicRegion.h"
#include "layout/Hotspot.h"
#include "layout/LayoutView.h"
#include "layout/MouseTrack.h"
#include "layout/PaintSpan.h"
#include "search/RangeList.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlDoc.h"
#include "support/DocBuilder.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"

namespace vm::test {
namespace {

using namespace wnd;

constexpr int kChar = 10;
constexpr int kLineChars = 20;
constexpr int kLineHeight = 20;
constexpr int kLines = 30;
constexpr unsigned kTick = 31795;

// A line of text: inverts the part of each marked range it holds, one cell per character.
class TextLineBox : public TestBox {
 public:
  using TestBox::TestBox;
  void PaintSelection(PaintSpan* span) override {
    OutputDevice* device = CurrentOutputDevice();
    const int32_t end = Position() + m.length;
    for (RangeItem* range = span->range; range && range->Start() < end; range = range->NextItem()) {
      const int32_t from = std::max(range->Start(), Position());
      const int32_t to = std::min(range->End(), end);
      if (device && from < to)
        device->InvertRect(span->left + (from - Position()) * kChar, span->top,
                           span->left + (to - Position()) * kChar, span->top + span->height);
      // Stored before the break, so a range that runs past this line stays in the span and the
      // next line's box goes on with it. A range that ends here is passed over by the store after
      // the break.
      span->range = range;
      if (range->End() > end) break;
      span->range = range->NextItem();
    }
  }
};

// A line that tracks a press itself and writes down what the view asks of it.
class TrackingLineBox : public TextLineBox {
 public:
  // Keeps a reference to the fixture's list, so what the box writes down is what Calls() reads.
  // The list must be cleared between rows, not replaced.
  TrackingLineBox(int32_t position, const TestMeasures& measures, std::vector<std::string>& calls)
      : TextLineBox(position, measures), calls_(calls) {}
  // Giving the track this box's rectangle and returning 1 takes the press over. In the row that
  // presses here with [3,8) marked, the marks stay as they were instead of being cleared as by a
  // plain click.
  int MouseDown(int, int, MouseTrack& track) override {
    track.SetBoxRect(*this);
    return 1;
  }
  void ShowDragFeedback(MouseTrack&) override { calls_.push_back("show"); }
  void DragStarted(MouseTrack&) override { calls_.push_back("started"); }
  int DragEnded(MouseTrack&) override {
    calls_.push_back("ended");
    return 1;
  }
  void HideDragFeedback(MouseTrack&) override { calls_.push_back("hide"); }
  // A null view is written down under another name, so a call without one fails the row's
  // comparison instead of passing unnoticed.
  void Activate(LayoutView* view, MouseTrack&) override {
    calls_.push_back(view ? "activate" : "activate without view");
  }

 private:
  std::vector<std::string>& calls_;
};

// One document and one display serve the whole table, while each row gets its own window and view.
// Anything a row leaves in shared state would therefore reach the next one.
class DocViewMouseTest : public DocViewFixture {
 protected:
  void SetUp() override {
    DocViewFixture::SetUp();
    // Line 2 is "  word" and blanks; line 1 tracks the press; the rest are letters.
    std::string text;
    for (int line = 0; line < kLines; ++line) {
      std::string row = line == 2 ? "  word" : std::string(kLineChars, static_cast<char>('a' + line % 26));
      row.resize(kLineChars, ' ');
      text += row;
    }
    // Built, not parsed: the blanks stay as written.
    document_ = new SgmlDoc;
    BuildDoc(*dtd_, *document_, "<NOTE>" + text + "</NOTE>");
    // The boxes need positions in the stored document, so the place where the lines landed is
    // looked up instead of taken to be 0. It becomes the origin for the rows' numbers, and setup
    // stops here if the text is not found.
    const std::string stored(document_->Text()->DupText(0, static_cast<int32_t>(document_->TextLength()), true).get());
    const size_t base = stored.find(text);
    ASSERT_NE(base, std::string::npos);
    display_.document = document_;
    display_.Place(new (display_.Memory()) TextLineBox(static_cast<int32_t>(base), Line()));
    display_.Place(new (display_.Memory()) TrackingLineBox(display_.End(), Line(), calls_));
    for (int line = 2; line < kLines; ++line)
      display_.Place(new (display_.Memory()) TextLineBox(display_.End(), Line()));
    base_ = static_cast<int32_t>(base);
  }
  // The display still points at the document, so the base teardown runs before the document is
  // released. The document may be null if setup failed early; the DTD exists from construction on.
  void TearDown() override {
    DocViewFixture::TearDown();
    if (document_) document_->Release();
    dtd_->Release();
  }
  static TestMeasures Line() {
    TestMeasures m = LineOf(kLineHeight, kLineChars * kChar, true, kLineChars);
    m.charWidth = kChar;
    return m;
  }
  // The text position of a character cell.
  int32_t At(int line, int column) const { return base_ + line * kLineChars + column; }

  // Runs a script: "down X Y [shift]", "move X Y", "up X Y", "dbl X Y", "tick", "marks A B"
  // (adds a mark of positions relative to the text's start), "region" (a highlighted region).
  void Run(const std::string& script) {
    std::istringstream in(script);
    // The blank after a semicolon is skipped when the verb is read. A step without numbers, such
    // as "tick", leaves x and y at 0 and the modifier empty.
    for (std::string step; std::getline(in, step, ';');) {
      std::istringstream words(step);
      std::string verb;
      int x = 0;
      int y = 0;
      std::string modifier;
      words >> verb >> x >> y >> modifier;
      if (verb == "down")
        Send(kWmLButtonDown, modifier == "shift" ? kMkShift | kMkLButton : kMkLButton, MakePointParam(x, y));
      else if (verb == "move")
        Send(kWmMouseMove, kMkLButton, MakePointParam(x, y));
      else if (verb == "up")
        Send(kWmLButtonUp, 0, MakePointParam(x, y));
      else if (verb == "dbl")
        Send(kWmLButtonDblClk, kMkLButton, MakePointParam(x, y));
      else if (verb == "tick")
        Send(kWmTimer, kTick);
      else if (verb == "marks")
        RangeListAdd(static_cast<RangeList&>(view_->Marks()), base_ + x, base_ + y);
      else if (verb == "region")
        view_->HiliteRegion(nullptr, std::make_unique<Hotspot>(GraphicRegion{1, 2, 3, 4, 0}));
      // Marks are added to the list directly, not by mouse input, so the window is painted at
      // once. The mouse steps that follow then start from an image that already shows them.
      if (verb == "marks" || verb == "region") Repaint();
    }
  }
  // Invalidates the whole client area and has it painted before returning, so pixels can be read
  // straight afterwards without a message loop.
  void Repaint() {
    InvalidateRect(window_, nullptr, 0);
    UpdateWindow(window_);
  }
  // The marks as "[a,b)" relative to the text's start.
  std::string Marks() {
    std::string text;
    for (RangeItem* r = static_cast<RangeList&>(view_->Marks()).FirstItem(); r; r = r->NextItem())
      text += "[" + std::to_string(r->Start() - base_) + "," + std::to_string(r->End() - base_) + ")";
    return text;
  }
  // The character cells the window shows inverted, as ranges of positions.
  std::string Inverted() {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Reads the centre pixel of each cell and counts the cell as inverted when it is not white;
    // the mask drops the top byte. The lines are 200 pixels wide in a window of 300, so the sample
    // points stay inside the image.
    gdi::GetBitmapPixels(WindowImage(window_), &width, &height, &pixels);
    std::string text;
    int32_t open = -1;
    const int32_t top = view_->TopPos();
    const int32_t shown = (height / kLineHeight) * kLineChars;
    // Runs one step past the last cell with inverted left false, which closes a range that reaches
    // the bottom of the window. Without that step such a range would never be written out.
    for (int32_t offset = 0; offset <= shown; ++offset) {
      bool inverted = false;
      if (offset < shown) {
        const int x = (offset % kLineChars) * kChar + kChar / 2;
        const int y = (offset / kLineChars) * kLineHeight + kLineHeight / 2;
        inverted = (pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF) != 0xFFFFFF;
      }
      if (inverted && open < 0) open = top + offset;
      if (!inverted && open >= 0) {
        text += "[" + std::to_string(open - base_) + "," + std::to_string(top + offset - base_) + ")";
        open = -1;
      }
    }
    return text;
  }
  // The marks cut to the lines the window shows whole.
  std::string ShownMarks() {
    const int32_t from = view_->TopPos();
    const int32_t to = from + (view_->Device()->Height() / kLineHeight) * kLineChars;
    RangeList cut;
    for (RangeItem* r = static_cast<RangeList&>(view_->Marks()).FirstItem(); r; r = r->NextItem())
      if (std::max(r->Start(), from) < std::min(r->End(), to))
        RangeListAdd(cut, std::max(r->Start(), from), std::min(r->End(), to));
    std::string text;
    for (RangeItem* r = cut.FirstItem(); r; r = r->NextItem())
      text += "[" + std::to_string(r->Start() - base_) + "," + std::to_string(r->End() - base_) + ")";
    return text;
  }
  std::string Calls() {
    std::string text;
    for (const std::string& call : calls_) text += (text.empty() ? "" : " ") + call;
    return text;
  }

  Dtd* dtd_ = new Dtd;
  SgmlDoc* document_ = nullptr;
  int32_t base_ = 0;
  std::vector<std::string> calls_;
};

// Runs each script on a new view, then compares the marks, the top line, the inverted cells and
// the tracking line's notes. The rows with flag 0 repeat gestures without kSelectable to show that
// the marks then stay as they were.
TEST_F(DocViewMouseTest, ScriptsEndWithTheMarksTheWindowShows) {
  struct Row {
    const char* name;
    uint16_t flags;
    const char* script;
    const char* marks;   // relative to the text's start
    int topLine;         // the line at the window top afterwards
    const char* calls;   // what the tracking line heard
  };
  const uint16_t kSel = DocView::kSelectable;
  const Row rows[] = {
      {"a click clears the selection", kSel, "marks 3 8; down 15 5; up 15 5", "", 0, ""},
      {"a click keeps it without the flag", 0, "marks 3 8; down 15 5; up 15 5", "[3,8)", 0, ""},
      {"a drag forward", kSel, "down 25 5; move 95 5; move 55 45; up 55 45", "[2,45)", 0, ""},
      {"a drag backward", kSel, "down 55 45; move 95 5; move 25 5; up 25 5", "[2,45)", 0, ""},
      {"a drag over a selection replaces it", kSel, "marks 60 70; down 25 5; move 75 5; up 75 5", "[2,7)", 0, ""},
      {"a drag without the flag selects nothing", 0, "down 25 5; move 95 5; up 95 5", "", 0, ""},
      {"shift-click before the mark", kSel, "marks 5 10; down 25 5 shift; up 25 5", "[2,10)", 0, ""},
      {"shift-click after the mark", kSel, "marks 5 10; down 145 5 shift; up 145 5", "[5,14)", 0, ""},
      {"shift-click inside nearer the end", kSel, "marks 5 15; down 125 5 shift; up 125 5", "[5,12)", 0, ""},
      {"shift-click inside nearer the start", kSel, "marks 5 15; down 65 5 shift; up 65 5", "[6,15)", 0, ""},
      {"shift-drag from the mark's far end", kSel, "marks 5 10; down 145 5 shift; move 35 45; up 35 45", "[5,43)", 0, ""},
      {"shift-click with two marks clears", kSel, "marks 1 2; marks 5 10; down 145 5 shift; up 145 5", "", 0, ""},
      {"a drag leaving the window below scrolls a line a tick", kSel,
       "down 15 65; move 15 130; tick; tick; tick; up 15 130", "[61,160)", 3, ""},
      {"a double-click on blanks and a word selects the word", kSel, "dbl 55 45", "[42,46)", 0, ""},
      {"a double-click without the flag", 0, "dbl 55 45", "", 0, ""},
      {"the tracking line activates when released over it", kSel,
       "marks 3 8; down 15 25; move 15 75; move 25 25; up 25 25", "[3,8)", 0, "show hide ended show started hide activate"},
      {"the tracking line does nothing when released elsewhere", kSel,
       "down 15 25; move 15 75; up 15 75", "", 0, "show hide ended"},
      {"shift-press on the tracking line does not track", kSel,
       "marks 0 5; down 115 25 shift; up 115 25", "[0,31)", 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Show(300, 100, row.flags);
    // Cleared after the view is shown, so the row's expected calls come from the script alone.
    calls_.clear();
    Run(row.script);
    Repaint();
    EXPECT_EQ(Marks(), row.marks);
    EXPECT_EQ(view_->TopPos(), At(row.topLine, 0));
    EXPECT_EQ(Inverted(), ShownMarks());
    EXPECT_EQ(Calls(), row.calls);
    // The drag state is shared between views. A pointer left in it here would refer to a view that
    // the next statement releases.
    EXPECT_EQ(TheDragState().view, nullptr);
    view_->Release();
    view_ = nullptr;
    // The windows go after the view that uses them, and the list is emptied so that no destroyed
    // handle stays in it for the next row.
    for (WindowHandle window : windows_) DestroyWindow(window);
    windows_.clear();
  }
}

}  // namespace
}  // namespace vm::test
