// Shared pieces of the view tests: a started test engine, headless windows whose procedure offers
// every message to the engine's window hook (as a host's panes do), and a view that writes down
// what its device tells it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/EngineApp.h"
#include "support/TestEngine.h"
#include "view/HostWnd.h"
#include "view/View.h"
#include "view/WindowMap.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm::test {

// Each call as one line: "OnScroll v 4 4096", "OnWheel 3 8 30 20".
class LoggingView : public View {
 public:
  LoggingView(ViewSurface* surface, std::vector<std::string>& log) : View(surface), log_(log) {}
  ~LoggingView() override { log_.push_back("deleted"); }

  void OnSize() override { Log("OnSize " + Extent()); }
  void OnPaint() override {
    Log("OnPaint " + Extent());
    if (onPaint) onPaint();
  }
  void OnMouseMove(int x, int y) override { Log("OnMouseMove " + Pair(x, y)); }
  void OnLButtonDown(int x, int y, int shift) override {
    Log("OnLButtonDown " + Pair(x, y) + (shift ? " shift" : ""));
  }
  void OnLButtonUp(int x, int y) override { Log("OnLButtonUp " + Pair(x, y)); }
  void OnLButtonDblClk(int x, int y) override { Log("OnLButtonDblClk " + Pair(x, y)); }
  int OnRButtonDown(int x, int y) override {
    Log("OnRButtonDown " + Pair(x, y));
    return rightAnswer;
  }
  void OnKey(unsigned key) override { Log("OnKey " + std::to_string(key)); }
  void OnScroll(bool horizontal, int code, int thumb) override {
    Log(std::string("OnScroll ") + (horizontal ? "h " : "v ") + std::to_string(code) + " " +
        std::to_string(thumb));
    if (onScroll) onScroll();
  }
  void OnTick() override { Log("OnTick"); }
  void OnWheel(int lines, int ctrl, int x, int y) override {
    Log("OnWheel " + std::to_string(lines) + (ctrl ? " ctrl " : " ") + Pair(x, y));
  }
  void OnAutoScroll(int dx, int dy) override { Log("OnAutoScroll " + Pair(dx, dy)); }
  void OnDeviceGone() override {
    Log("OnDeviceGone");
    View::OnDeviceGone();
  }

  std::function<void()> onPaint;
  std::function<void()> onScroll;
  int rightAnswer = 0;

 private:
  void Log(std::string line) { log_.push_back(std::move(line)); }
  std::string Extent() const {
    return Device() ? Pair(Device()->Width(), Device()->Height()) : std::string("-");
  }
  static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

  std::vector<std::string>& log_;
};

// Offers the message to the engine's hook, else to the default procedure.
inline intptr_t EngineWindowProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                                 intptr_t longParam) {
  VmWord result = 0;
  if (HookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result))
    return result;
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
  }
  void TearDown() override {
    for (wnd::WindowHandle window : windows_) wnd::DestroyWindow(window);
  }

  // A visible top-level window at the screen origin (x, y) with the engine's procedure.
  wnd::WindowHandle MakeWindow(int width, int height, int x = 0, int y = 0) {
    wnd::WindowSpec spec;
    spec.style = wnd::kWsVisible;
    spec.rect = gdi::RECT{x, y, x + width, y + height};
    spec.proc = EngineWindowProc;
    wnd::WindowHandle window = wnd::CreateWindow(spec);
    wnd::SetScreenOrigin(window, x, y);
    windows_.push_back(window);
    return window;
  }
  HostWnd* Attach(wnd::WindowHandle window, unsigned flags) {
    return host_->Windows().FindOrCreate(window, flags, 1);
  }
  // A window of the size with a logging view on its record, which draws its own bars.
  LoggingView* MakeView(int width, int height, unsigned flags, int x = 0, int y = 0) {
    window_ = MakeWindow(width, height, x, y);
    record_ = Attach(window_, flags);
    record_->ApplyScrollStyle(0);
    return new LoggingView(record_, log_);
  }
  intptr_t Send(unsigned message, uintptr_t wordParam = 0, intptr_t longParam = 0) {
    return wnd::SendMessage(window_, message, wordParam, longParam);
  }
  std::string TakeLog() {
    std::string text;
    for (const std::string& line : log_) text += (text.empty() ? "" : "; ") + line;
    log_.clear();
    return text;
  }

  // Declared first, so the views that write into it at the engine's stop still find it.
  std::vector<std::string> log_;
  TestEngine engine_;
  HostContext* host_ = nullptr;
  std::vector<wnd::WindowHandle> windows_;
  wnd::WindowHandle window_ = 0;
  HostWnd* record_ = nullptr;
};

}  // namespace vm::test
