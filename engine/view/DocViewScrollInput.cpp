// The document view's scroll input: keys, scroll bars, the wheel and autoscroll.
#include "view/DocView.h"

#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/OutputDevice.h"
#include "sgml/model/ElemNode.h"
#include "wnd/Messages.h"

namespace vm {

namespace {

// Turns keys, scroll bar codes, wheel turns and autoscroll distances into the view's steps and
// jumps. Home, End and the vertical thumb get a text position from RootRange and go to GotoPos;
// other input calls the line and page methods or SetScrollX. Every handler returns at once without
// a display. The vertical thumb is read as a share of kThumbScale.
constexpr int kThumbScale = 8192;
constexpr int kAutoScrollStep = 25;

// One step per started 25 pixels.
int AutoScrollSteps(int distance) {
  // Widened before the sign is turned, because the lowest int has no positive counterpart in an
  // int.
  int64_t magnitude = distance < 0 ? -int64_t{distance} : distance;
  // Rounds up: 0 gives 0, 1 and 25 give 1, 26 gives 2.
  return static_cast<int>((magnitude + kAutoScrollStep - 1) / kAutoScrollStep);
}

}  // namespace

// Prefers the root element's span; with neither an element nor a box, both ends stay 0.
void DocView::RootRange(int32_t* start, int32_t* end) {
  DisplayNode* display = Display();
  ElemNode* root = display ? display->Element() : nullptr;
  *start = *end = 0;
  if (root) {
    *start = static_cast<int32_t>(root->Start());
    *end = static_cast<int32_t>(root->End());
    return;
  }
  // A display made without an element spans its boxes.
  LayoutBox* first = FirstLayoutBox();
  if (!first) return;
  LayoutBox* last = first;
  while (last->Next()) last = last->Next();
  *start = first->Position();
  *end = last->Position() + last->TextLength();
}

void DocView::OnKey(unsigned virtualKey) {
  if (!Display()) return;
  const bool vertical = Flags() & kVBarShown;
  int32_t start = 0;
  int32_t end = 0;
  switch (virtualKey) {
    case wnd::kVkLeft:
      LineLeft();
      return;
    case wnd::kVkRight:
      LineRight();
      return;
    default:
      break;
  }
  // The left and right keys are handled above this test, so they work without a vertical bar.
  if (!vertical) return;
  switch (virtualKey) {
    case wnd::kVkPrior:
      PageUp();
      break;
    case wnd::kVkNext:
      PageDown();
      break;
    case wnd::kVkHome:
      RootRange(&start, &end);
      GotoPos(start);
      break;
    case wnd::kVkEnd:
      RootRange(&start, &end);
      GotoPos(end);
      break;
    case wnd::kVkUp:
      LineUp();
      break;
    case wnd::kVkDown:
      LineDown();
      break;
    default:
      break;
  }
}

void DocView::OnScroll(bool horizontal, int code, int thumb) {
  if (!Display()) return;
  if (horizontal) {
    switch (code) {
      case kScrollPageBack: PageLeft(); break;
      case kScrollLineBack: LineLeft(); break;
      case kScrollLineOn: LineRight(); break;
      case kScrollPageOn: PageRight(); break;
      // PaintLines sets the bar from 0, so XMin goes back on: thumb 50 with XMin -50 is offset 0.
      case kScrollThumb: SetScrollX(thumb + lines_.XMin(), true); break;
      default: break;
    }
    return;
  }
  switch (code) {
    case kScrollPageBack: PageUp(); break;
    case kScrollLineBack: LineUp(); break;
    case kScrollLineOn: LineDown(); break;
    case kScrollPageOn: PageDown(); break;
    case kScrollThumb: {
      int32_t start = 0;
      int32_t end = 0;
      RootRange(&start, &end);
      // Start 1000, end 5000 and thumb 2048 give 1000 + 4000 × 2048 / 8192 = 2000. The product is
      // taken in floating point because it may pass 32 bits.
      GotoPos(start + static_cast<int32_t>(static_cast<double>(end - start) * thumb / kThumbScale));
      break;
    }
    default: break;
  }
}

void DocView::OnWheel(int lines, int ctrl, int x, int y) {
  (void)ctrl, (void)x, (void)y;
  if (!Display() || !(Flags() & kVBarShown)) return;
  // The sign picks the loop: 3 goes up three lines, -3 down three, and 0 runs neither.
  for (int step = 0; step < lines; ++step) LineUp();
  for (int step = 0; step > lines; --step) LineDown();
  InvalidateWindow();
}

void DocView::OnAutoScroll(int dx, int dy) {
  if (!Display()) return;
  // The sign gives the direction and the size the number of steps: -60 makes three steps left. An
  // axis whose bar is not shown is ignored.
  if (Flags() & kHBarShown)
    for (int step = AutoScrollSteps(dx); step > 0; --step) dx < 0 ? LineLeft() : LineRight();
  if (Flags() & kVBarShown)
    for (int step = AutoScrollSteps(dy); step > 0; --step) dy < 0 ? LineUp() : LineDown();
  InvalidateWindow();
}

}  // namespace vm
