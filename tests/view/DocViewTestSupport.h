// Document views on headless windows over displays of test boxes: a device that writes down the
// bar calls and invalidations a view makes (then carries them out), a view that writes down what
// it tells its subclasses, and a display whose boxes a test lays out by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "layout/DisplayNode.h"
#include "layout/LineBox.h"
#include "support/TestBox.h"
#include "view/DocView.h"
#include "view/HostWnd.h"
#include "view/ViewTestSupport.h"

namespace vm::test {

class RecordingWnd : public HostWnd {
 public:
  RecordingWnd(wnd::WindowHandle window, std::vector<std::string>& log) : HostWnd(window), log_(log) {}

  void ShowVScroll() override { Note("ShowVScroll"), HostWnd::ShowVScroll(); }
  void HideVScroll() override { Note("HideVScroll"), HostWnd::HideVScroll(); }
  void SetVScroll(int position, int page, int maximum) override {
    Note("SetVScroll " + Triple(position, page, maximum)), HostWnd::SetVScroll(position, page, maximum);
  }
  void ShowHScroll() override { Note("ShowHScroll"), HostWnd::ShowHScroll(); }
  void HideHScroll() override { Note("HideHScroll"), HostWnd::HideHScroll(); }
  void SetHScroll(int position, int page, int maximum) override {
    Note("SetHScroll " + Triple(position, page, maximum)), HostWnd::SetHScroll(position, page, maximum);
  }
  void Invalidate() override { Note("Invalidate"), HostWnd::Invalidate(); }

 private:
  void Note(std::string line) { log_.push_back(std::move(line)); }
  static std::string Triple(int a, int b, int c) {
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
  }
  std::vector<std::string>& log_;
};

class RecordingDocView : public DocView {
 public:
  RecordingDocView(ViewSurface* surface, DisplayNode* display, uint16_t flags, std::vector<std::string>& log)
      : DocView(surface, display, flags), log_(log) {}
  void OnSelectionChanged() override { log_.push_back("OnSelectionChanged"); }
  void OnContentFits(int width, int height) override {
    log_.push_back("OnContentFits " + std::to_string(width) + " " + std::to_string(height));
  }

 private:
  std::vector<std::string>& log_;
};

// Boxes at consecutive positions in the display's own list; the view lays them out.
class BoxDisplay : public DisplayNode {
 public:
  ~BoxDisplay() override { DestroyBoxes(); }
  SgmlDoc* Document() override { return document; }
  TestBox* Add(const TestMeasures& measures, std::string label = "") {
    auto* box = new (arena_) TestBox(next_, measures, std::move(label));
    next_ += measures.length;
    Append(box);
    return box;
  }
  int32_t End() const { return next_; }
  // A box made in Memory() at End().
  void Place(TestBox* box) {
    next_ = box->Position() + box->m.length;
    Append(box);
  }
  Arena& Memory() { return arena_; }
  // No boxes, the next at position 0 (no view may show the display meanwhile).
  void Clear() {
    DestroyBoxes();
    next_ = 0;
  }

  SgmlDoc* document = nullptr;

 private:
  Arena arena_;
  int32_t next_ = 0;
};

// A line of the height (ascent 4/5 of it), as wide as given.
inline TestMeasures LineOf(int height, int width, bool blockStart, int32_t length = 10) {
  TestMeasures m;
  m.ascent = height - height / 5;
  m.descent = height / 5;
  m.width = width;
  m.length = length;
  m.blockStart = blockStart;
  m.rigid = true;
  return m;
}

class DocViewFixture : public ViewFixture {
 protected:
  void TearDown() override {
    if (view_) view_->Release();
    view_ = nullptr;
    ViewFixture::TearDown();
  }
  // A view of the display on a recording device of the size.
  RecordingDocView* Open(int width = 300, int height = 100, uint16_t flags = 0) {
    window_ = MakeWindow(width, height);
    device_ = new RecordingWnd(window_, log_);
    host_->Windows().Add(device_);
    device_->ApplyScrollStyle(0);
    view_ = new RecordingDocView(device_, nullptr, flags, log_);
    return view_;
  }
  // Shows the display and lays out from the top; the log starts empty.
  RecordingDocView* Show(int width = 300, int height = 100, uint16_t flags = 0) {
    Open(width, height, flags);
    view_->SetDisplay(&display_, 0, true);
    log_.clear();
    return view_;
  }
  // Whether the log holds the line.
  bool Logged(const std::string& line) const {
    for (const std::string& entry : log_)
      if (entry == line) return true;
    return false;
  }
  LineBox* LineAt(int index) {
    LineBox* line = view_->Lines().FirstLine();
    while (line && index-- > 0) line = line->Next();
    return line;
  }

  BoxDisplay display_;
  RecordingWnd* device_ = nullptr;
  RecordingDocView* view_ = nullptr;
};

}  // namespace vm::test
