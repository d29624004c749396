// The level record and its stack.
#include "layout/DrawingLevel.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/FormatCache.h"
#include "layout/LayoutView.h"
#include "layout/MergeCache.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

inline constexpr uint8_t kMaxNestedRuns = 8;

struct LevelEntry {
  DrawingLevel level;
  LevelKind kind = LevelKind::kBase;
  // What the level's pop gives back: its view's use, and the caches it made.
  bool holdsView = false;
  std::unique_ptr<FormatCache> formats;
  std::unique_ptr<MergeCache> merges;
};

struct LevelStack {
  LevelEntry current;
  // Grows as deep as drawing, formatting and styles nest.
  std::vector<LevelEntry> saved;
};

LevelStack& Stack() {
  static LevelStack stack;
  return stack;
}

// Saves the level in force and makes a copy of it current, pushed by `kind`.
DrawingLevel& Open(LevelKind kind) {
  LevelStack& stack = Stack();
  const DrawingLevel copy = stack.current.level;
  stack.saved.push_back(std::move(stack.current));
  stack.current = LevelEntry{};
  stack.current.level = copy;
  stack.current.kind = kind;
  return stack.current.level;
}

// Brings the saved level back; the leaving one goes to the caller.
LevelEntry Close() {
  LevelStack& stack = Stack();
  LevelEntry leaving = std::move(stack.current);
  stack.current = std::move(stack.saved.back());
  stack.saved.pop_back();
  return leaving;
}

}  // namespace

const DrawingLevel& CurrentLevel() { return Stack().current.level; }

size_t LevelDepth() { return Stack().saved.size(); }

bool ViewHasLevel(const LayoutView* view) {
  const LevelStack& stack = Stack();
  if (stack.current.level.view == view) return true;
  for (const LevelEntry& entry : stack.saved)
    if (entry.level.view == view) return true;
  return false;
}

void PushViewLevel(LayoutView* view, OutputDevice* device, uint8_t options, ViewUse use) {
  const bool holds = view && use == ViewUse::kHeld;
  if (holds) view->AddRef();
  DrawingLevel& level = Open(LevelKind::kView);
  level.view = view;
  level.device = device;
  level.options = options;
  Stack().current.holdsView = holds;
  try {
    if (device) device->BeginDraw();
  } catch (...) {
    // A push that throws is no push: its scope will not pop it.
    Close();
    if (holds) view->Release();
    throw;
  }
}

void PushStyleCachesLevel() {
  if (CurrentLevel().cacheRuns >= kMaxNestedRuns) {
    // Pushed after the message, which may unwind: a push that throws is no push to pop.
    ShowEngineMessage(kMsgInternalError, kIePlaceStyleCacheStack);
    Open(LevelKind::kStyleCaches);
    return;
  }
  auto formats = std::make_unique<FormatCache>();
  auto merges = std::make_unique<MergeCache>();
  DrawingLevel& level = Open(LevelKind::kStyleCaches);
  level.formats = formats.get();
  level.merges = merges.get();
  ++level.cacheRuns;
  Stack().current.formats = std::move(formats);
  Stack().current.merges = std::move(merges);
}

void PushDisplayRunLevel(DisplayBuildState* state) {
  if (CurrentLevel().displayRuns >= kMaxNestedRuns) {
    ShowEngineMessage(kMsgInternalError, kIePlaceDisplayBuildStack);
    Open(LevelKind::kDisplayRun);
    return;
  }
  DrawingLevel& level = Open(LevelKind::kDisplayRun);
  level.build = state;
  ++level.displayRuns;
}

void PushZoomLevel(int16_t zoom) { Open(LevelKind::kZoom).zoom = zoom; }

void PushDocumentLevel(SgmlDoc* document) { Open(LevelKind::kDocument).document = document; }

void PushOpeningLevel(uintptr_t window) { Open(LevelKind::kOpening).openingWindow = window; }

void SetLevelOptions(uint8_t options) {
  if (!Stack().saved.empty()) Stack().current.level.options = options;
}

bool PopLevel(LevelKind kind) {
  LevelStack& stack = Stack();
  if (stack.saved.empty() || stack.current.kind != kind) return false;
  LevelEntry leaving = Close();
  if (kind != LevelKind::kView) return true;
  // The use goes back even when closing the level throws: the level is gone either way.
  struct GiveBack {
    const LevelEntry& entry;
    ~GiveBack() {
      if (entry.holdsView) entry.level.view->Release();
    }
  } giveBack{leaving};
  if (leaving.level.device) leaving.level.device->EndDraw();
  return true;
}

}  // namespace vm
