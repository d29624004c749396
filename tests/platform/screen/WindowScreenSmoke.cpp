// Shows a top-level window with one child on the GTK screen, resizes it, and checks that the screen
// shows exactly the child's backing image. Prints each WM_SIZE and WM_PAINT of the child.
//
//   vm_wnd_screen_smoke [--shot FILE] [--image FILE] [--stay]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "wnd/Window.h"
#include "wnd/WindowTimer.h"
#include "wnd/gtk/GtkScreen.h"
#include "wnd/gtk/GtkScreenTesting.h"

namespace {

using namespace vm;
using namespace vm::wnd;

// Stays 0 until main has created the child. TopProc tests it, so a WM_SIZE that reaches the top
// window earlier goes to DefWindowProc instead of moving a window that does not exist yet.
WindowHandle child = 0;
// Client size recorded by the child's last paint. It starts at -1, which no client rectangle has,
// so Settled cannot be true before the first WM_PAINT.
int paintedWidth = -1;
int paintedHeight = -1;
// Screen draw count as the last paint ended. Settled waits for a larger one, which shows that the
// screen was drawn after that paint.
int drawsAtPaint = 0;
// Input messages the child received, as "name wordParam longParam".
std::vector<std::string> inputLog;
int timerTicks = 0;

void Paint(WindowHandle window) {
  PAINTSTRUCT paint;
  gdi::HDC dc = BeginPaint(window, &paint);
  gdi::RECT client;
  GetClientRect(window, &client);
  gdi::HBRUSH paper = gdi::CreateSolidBrush(gdi::RGB(255, 255, 240));
  gdi::FillRect(dc, &client, paper);
  gdi::HPEN frame = gdi::CreatePen(gdi::kPsSolid, 1, gdi::RGB(0, 0, 160));
  gdi::SelectObject(dc, frame);
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::kNullBrush));
  gdi::Rectangle(dc, 0, 0, client.right, client.bottom);
  gdi::LOGFONT logFont;
  logFont.lfHeight = -16;
  std::strcpy(logFont.lfFaceName, "Arial");
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  gdi::HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  std::string text = "Window test " + std::to_string(client.right) + " x " + std::to_string(client.bottom);
  gdi::SetBkMode(dc, gdi::kTransparent);
  gdi::TextOut(dc, 12, 12, text.data(), static_cast<int>(text.size()));
  gdi::SelectObject(dc, oldFont);
  const gdi::COLORREF bands[] = {gdi::RGB(200, 0, 0), gdi::RGB(0, 150, 0), gdi::RGB(0, 0, 200)};
  for (int i = 0; i < 3; ++i) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(bands[i]);
    // Bands are 36 pixels wide with gaps of 4: 12 to 48, 52 to 88 and 92 to 128.
    gdi::RECT band{12 + i * 40, 50, 48 + i * 40, 80};
    gdi::FillRect(dc, &band, brush);
    gdi::DeleteObject(brush);
  }
  gdi::RECT inverted{12, 90, client.right - 12, 100};
  gdi::PatBlt(dc, inverted.left, inverted.top, inverted.right - inverted.left, 10, gdi::Rop::kDstInvert);
  // Takes the frame pen out of the device context before it is deleted below, since a GDI object
  // must not be deleted while selected. The font was swapped out earlier for the same reason, and
  // the paper brush was passed to FillRect without being selected.
  gdi::SelectObject(dc, gdi::GetStockObject(gdi::kBlackPen));
  EndPaint(window, &paint);
  gdi::DeleteObject(font);
  gdi::DeleteObject(frame);
  gdi::DeleteObject(paper);
  paintedWidth = client.right;
  paintedHeight = client.bottom;
  drawsAtPaint = gtk::DrawCount(window);
  std::printf("WM_PAINT %d %d\n", client.right, client.bottom);
}

// Formats one line for inputLog. The mask keeps the low 32 bits of longParam, so a negative value
// does not print sign-extended. The # flag puts 0x before nonzero values only, hence "LUP 0
// 0x28001e" in CheckInput's list.
void LogInput(const char* name, uintptr_t wordParam, intptr_t longParam) {
  char line[96];
  std::snprintf(line, sizeof line, "%s %#lx %#lx", name, static_cast<unsigned long>(wordParam),
                static_cast<unsigned long>(longParam & 0xFFFFFFFF));
  inputLog.push_back(line);
}

intptr_t ChildProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  switch (message) {
    case kWmLButtonDown: LogInput("LDOWN", wordParam, longParam); return 0;
    case kWmLButtonUp: LogInput("LUP", wordParam, longParam); return 0;
    case kWmLButtonDblClk: LogInput("LDBL", wordParam, longParam); return 0;
    // A wheel message carries the pointer position in longParam. Masking it with 0 keeps the log
    // independent of where the pointer is.
    case kWmMouseWheel: LogInput("WHEEL", wordParam, longParam & 0); return 0;
    case kWmTimer: ++timerTicks; return 0;
    default: break;
  }
  switch (message) {
    case kWmSize:
      // The width is in the low 16 bits and the height above them: 640 by 400 arrives as
      // 0x1900280.
      std::printf("WM_SIZE %d %d\n", static_cast<int>(longParam & 0xFFFF), static_cast<int>(longParam >> 16));
      return 0;
    case kWmPaint:
      Paint(window);
      return 0;
    case kWmVScroll: {
      LogInput("VSCROLL", wordParam, longParam);
      int pos = GetScrollPos(window, kSbVert);
      switch (LowWord(wordParam)) {
        case kSbLineUp: --pos; break;
        case kSbLineDown: ++pos; break;
        case kSbPageUp: pos -= 10; break;
        case kSbPageDown: pos += 10; break;
        case kSbThumbPosition: pos = static_cast<int>(HighWord(wordParam)); break;
        // Thumb tracking, top and end of scroll land here: they are logged but leave the position
        // alone. CheckInput relies on this when it expects the position to stay 50 after the jump
        // to the start.
        default: return 0;
      }
      SetScrollPos(window, kSbVert, pos, true);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wordParam, longParam);
  }
}

// Keeps the child as large as the top window's client area, so resizing the top window in main
// also resizes the child. Destroying the window posts the quit message that ends RunMessageLoop
// under --stay.
intptr_t TopProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (message == kWmSize && child) {
    MoveWindow(child, 0, 0, static_cast<int>(longParam & 0xFFFF), static_cast<int>(longParam >> 16), true);
    return 0;
  }
  if (message == kWmDestroy) gtk::PostQuitMessage(0);
  return DefWindowProc(window, message, wordParam, longParam);
}

// Polls done about every 5 ms until it holds or the time is up. Events are pumped before each test
// because the handlers they run are what change the state done looks at.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    gtk::PumpPending();
    if (done()) return true;
    usleep(5000);
  }
  return false;
}

// Clicks, the wheel and the scroll bar, from GDK events to the child's messages. Top and bottom
// leave the view where it is, so the bar must snap back to the model's position.
bool CheckInput() {
  using gtk::ScreenButton;
  using gtk::ScreenScroll;
  // Drops input logged earlier, for instance by a user under --stay, since the whole log is
  // compared below.
  inputLog.clear();
  gtk::SimulateButton(child, ScreenButton::kPress, 1, 30, 40, 100000);
  gtk::SimulateButton(child, ScreenButton::kRelease, 1, 30, 40, 100050);
  // The second click comes as a press and a double press at the same point. Together they must log
  // one LDBL and no further LDOWN.
  gtk::SimulateButton(child, ScreenButton::kPress, 1, 31, 41, 100200);
  gtk::SimulateButton(child, ScreenButton::kDoublePress, 1, 31, 41, 100200);
  gtk::SimulateButton(child, ScreenButton::kRelease, 1, 31, 41, 100250);
  gtk::SimulateWheel(child, false);
  gtk::SimulateSmoothWheel(child, 0.5);
  gtk::SimulateScrollBar(child, kSbVert, ScreenScroll::kStepForward, 0);
  gtk::SimulateScrollBar(child, kSbVert, ScreenScroll::kJump, 40);
  gtk::SimulateScrollBar(child, kSbVert, ScreenScroll::kJump, 50);
  // Read before the release, while the child has ignored both jumps. The slider must already show
  // 50 although the child's own position changes only with the thumb position message that the
  // release brings.
  double dragged = gtk::ScrollBarValue(child, kSbVert);
  gtk::SimulateScrollBarRelease(child, kSbVert);
  gtk::SimulateScrollBar(child, kSbVert, ScreenScroll::kStart, 0);
  // Mouse positions hold y in the high word and x in the low: 0x28001e is (30, 40). The wheel's
  // high word is a signed distance: 0xff88 is -120 for a full step and 0xffc4 is -60 for the
  // smooth 0.5. Scroll entries hold the position above the code, so 0x320004 is code 4 at position
  // 50.
  std::vector<std::string> expected = {
      "LDOWN 0x1 0x28001e", "LUP 0 0x28001e", "LDBL 0x1 0x29001f", "LUP 0 0x29001f",
      "WHEEL 0xff880000 0",  "WHEEL 0xffc40000 0",
      "VSCROLL 0x1 0",       "VSCROLL 0x8 0",
      "VSCROLL 0x280005 0",  "VSCROLL 0x320005 0", "VSCROLL 0x320004 0", "VSCROLL 0x8 0",
      "VSCROLL 0x6 0",       "VSCROLL 0x8 0",
  };
  bool ok = inputLog == expected && dragged == 50 && GetScrollPos(child, kSbVert) == 50 &&
            gtk::ScrollBarValue(child, kSbVert) == 50;
  if (!ok) {
    std::printf("input: slider %g while dragged, position %d, bar %g; messages:\n", dragged,
                GetScrollPos(child, kSbVert), gtk::ScrollBarValue(child, kSbVert));
    for (const std::string& line : inputLog) std::printf("  %s\n", line.c_str());
    return false;
  }
  std::printf("input reaches the window\n");
  return true;
}

// The child's last paint has its current size and reached the screen.
bool Settled() {
  gdi::RECT client;
  GetClientRect(child, &client);
  // With a null rectangle GetUpdateRect just tells whether a repaint is pending. The size test
  // rejects a paint made before the latest resize.
  return !GetUpdateRect(child, nullptr) && paintedWidth == client.right && paintedHeight == client.bottom &&
         gtk::DrawCount(child) > drawsAtPaint;
}

}  // namespace

int main(int argc, char** argv) {
  std::string shot;
  std::string image;
  bool stay = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A file option given last, without a value, matches no branch and is ignored, as are unknown
    // arguments.
    if (arg == "--shot" && i + 1 < argc) {
      shot = argv[++i];
    } else if (arg == "--image" && i + 1 < argc) {
      image = argv[++i];
    } else if (arg == "--stay") {
      stay = true;
    }
  }
  if (!gtk::Init(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  WindowSpec topSpec;
  topSpec.style = kWsVisible;
  topSpec.rect = gdi::RECT{0, 0, 480, 300};
  topSpec.title = "Vellumat window test";
  topSpec.proc = TopProc;
  WindowHandle top = CreateWindow(topSpec);
  WindowSpec childSpec;
  childSpec.parent = top;
  childSpec.style = kWsChild | kWsVisible;
  childSpec.rect = gdi::RECT{0, 0, 480, 300};
  childSpec.proc = ChildProc;
  childSpec.background = gdi::RGB(255, 255, 240);
  child = CreateWindow(childSpec);
  // The range has to reach past 50, the furthest position CheckInput drags to.
  SCROLLINFO bar;
  bar.fMask = kSifAll;
  bar.nMax = 100;
  bar.nPage = 10;
  SetScrollInfo(child, kSbVert, &bar, true);
  // The first drawing must finish before the resize, so that the second wait tests a change of
  // size on a window already on the screen.
  if (!WaitFor(Settled, 10)) {
    std::fprintf(stderr, "the window was not drawn\n");
    return 1;
  }

  MoveWindow(top, 0, 0, 640, 400, true);
  // Forces a fresh paint after the move, which renews the recorded size and draw count. The next
  // wait then needs a screen draw later than this paint.
  InvalidateRect(child, nullptr, true);
  UpdateWindow(child);
  if (!WaitFor(Settled, 10)) {
    std::fprintf(stderr, "the resized window was not drawn\n");
    return 1;
  }
  if (stay) gtk::RunMessageLoop();
  // The user may have closed the window during --stay. Nothing is left to compare, and that counts
  // as success.
  if (!IsWindow(child)) return 0;

  if (!image.empty() && !SaveWindowPng(child, image)) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
    return 1;
  }
  if (!shot.empty()) {
    if (!gtk::CaptureWindowPng(top, shot)) {
      std::fprintf(stderr, "cannot write %s\n", shot.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", shot.c_str());
  }
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<uint32_t> screen;
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<uint32_t> backing;
  if (!gtk::ReadScreenPixels(child, &screenWidth, &screenHeight, &screen) ||
      !gdi::GetBitmapPixels(WindowImage(child), &imageWidth, &imageHeight, &backing)) {
    std::fprintf(stderr, "cannot read the window\n");
    return 1;
  }
  gdi::RECT topClient;
  GetClientRect(top, &topClient);
  std::printf("top-level %d x %d, view %d x %d\n", topClient.right, topClient.bottom, imageWidth, imageHeight);
  // The sizes must agree before the loop below, which uses one index for both pixel arrays.
  if (screenWidth != imageWidth || screenHeight != imageHeight) {
    std::printf("screen shows %d x %d, backing image %d x %d\n", screenWidth, screenHeight, imageWidth, imageHeight);
    return 1;
  }
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != backing[i]) {
      // Turns the index back into a column and a row: at width 640, index 1290 is pixel (10, 2).
      // The first difference ends the run.
      std::printf("pixel (%zu, %zu): screen %06x, backing image %06x\n", i % imageWidth, i / imageWidth, screen[i],
                  backing[i]);
      return 1;
    }
  }
  std::printf("screen matches backing image\n");
  if (!CheckInput()) return 1;
  // The platform timers follow real time once the screen drives their clock.
  SetTimer(child, 7, 20);
  // Waiting for two ticks shows that the timer repeats and does not just fire once.
  if (!WaitFor([] { return timerTicks >= 2; }, 10)) {
    std::printf("the window timer did not fire\n");
    return 1;
  }
  std::printf("window timers run on the screen's clock\n");
  DestroyWindow(top);
  return 0;
}
