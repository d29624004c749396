// What layout asks the engine context while a document view opens and paints its first screen:
// only what the host itself answers (SETUP, host texts, colours, icon metrics, formats). The
// view, its display, pictures and anchors answer the rest themselves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ManualFixture.h"
#include "support/HookedWindows.h"
#include "gdi/Gdi.h"
#include "layout/LayoutHost.h"
#include "layout/LineBox.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

// The context's layout host with a count of the calls to each member, every call handed on.
class RecordingLayoutHost final : public LayoutHost {
 public:
  void SetInner(std::unique_ptr<LayoutHost> inner) { inner_ = std::move(inner); }
  std::unique_ptr<LayoutHost> TakeInner() { return std::move(inner_); }

  const char* FindFontMap(const char* face) override {
    return Count("FindFontMap")->FindFontMap(face);
  }
  SetupEntry* FindSetupByPublicId(const char* id) override {
    return Count("FindSetupByPublicId")->FindSetupByPublicId(id);
  }
  SetupEntry* FindSetupByName(const char* name) override {
    return Count("FindSetupByName")->FindSetupByName(name);
  }
  std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                             const char* key) override {
    return Count("HostElementText")->HostElementText(document, element, key);
  }
  std::optional<std::string> HostEntityText(TextMark* mark, const char* key) override {
    return Count("HostEntityText")->HostEntityText(mark, key);
  }
  ColorEntry* ResolveColor(const char* name) override {
    return Count("ResolveColor")->ResolveColor(name);
  }
  uint32_t ColorValue(const ColorEntry* entry) override {
    return Count("ColorValue")->ColorValue(entry);
  }
  IconMetrics BuiltinIconMetrics(int icon) override {
    return Count("BuiltinIconMetrics")->BuiltinIconMetrics(icon);
  }
  void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) override {
    Count("ResolveLinkEnds")->ResolveLinkEnds(view, document, element, flag);
  }
  void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) override {
    Count("FollowTeiPointer")->FollowTeiPointer(view, document, element);
  }
  DisplayFactory* Displays() override { return Count("Displays")->Displays(); }
  int QueryElementStyle(SgmlDoc* document, ElemNode* element) override {
    return Count("QueryElementStyle")->QueryElementStyle(document, element);
  }
  const FormatKey* InternFormat(const char* name) override {
    return Count("InternFormat")->InternFormat(name);
  }
  const FormatKey* FindInlineFormat(SgmlDoc* document, Notation* notation) override {
    return Count("FindInlineFormat")->FindInlineFormat(document, notation);
  }

  std::map<std::string, int> calls;

 private:
  LayoutHost* Count(const char* member) {
    ++calls[member];
    return inner_.get();
  }
  std::unique_ptr<LayoutHost> inner_;
};

class LayoutHostCalls : public ManualFixture {
 protected:
  void TearDown() override {
    windows_.DestroyAll();
  }
  wnd::WindowHandle MakeWindow(int width, int height) { return windows_.Make(width, height); }

  HookedWindows windows_;
};

TEST_F(LayoutHostCalls, AFirstScreenAsksTheHostOnlyWhatTheHostAnswers) {
  VmWord doc = LoadManual();
  EngineContext& context = *engine_.Context();
  auto recording = std::make_unique<RecordingLayoutHost>();
  RecordingLayoutHost* recorder = recording.get();
  recorder->SetInner(context.SetLayoutHost(std::move(recording)));
  VmWord window = MakeWindow(400, 300);
  // 0x4000: lay out as soon as the display is attached.
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0x4000), 1);
  wnd::PumpMessages();
  DocView* view = context.Views().FindDocView(window);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->TopLine(), nullptr) << "the first screen was laid out";
  std::map<std::string, int> calls = recorder->calls;
  std::unique_ptr<LayoutHost> replaced = context.SetLayoutHost(recorder->TakeInner());

  // Questions a view, its display, a picture or an anchor could answer: none reaches the host.
  for (const char* member : {"ResolveLinkEnds", "FollowTeiPointer"})
    EXPECT_EQ(calls.count(member), 0u) << member;
  // The host's own answers are asked for (so the recorder stood in the way).
  EXPECT_GT(calls["ResolveColor"] + calls["FindFontMap"], 0);
  int total = 0;
  for (const auto& [member, count] : calls) total += count;
  RecordProperty("layout_host_calls", total);
  // The whole first screen asks the host five questions (before views, displays, pictures and
  // anchors answered their own, it took about 200 round trips through the context). A change
  // here is a new seam crossing: read it before moving the figures.
  const std::map<std::string, int> measured = {
      {"ColorValue", 1}, {"Displays", 1}, {"FindFontMap", 1}, {"ResolveColor", 2}};
  EXPECT_EQ(calls, measured);
  EXPECT_EQ(total, 5);
}

}  // namespace
}  // namespace vm::test
