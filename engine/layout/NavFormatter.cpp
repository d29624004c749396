// The navigator formatter.
#include "layout/NavFormatter.h"

#include "layout/BlockBreakBox.h"
#include "layout/BoxFactory.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryBox.h"
#include "layout/Zoom.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "style/TocBody.h"

namespace vm {

namespace {

// Walks the document through the base Formatter and builds a tree of entry boxes, with output
// switched on only inside an entry's title. OpenElement and CloseElement share titles_, enclosing_
// and current_, which must grow and shrink in step with the open elements and entries. FormatPass
// wraps the walk, then appends the closing break and restores the expansion.
constexpr int kDefaultMinPoints = 6;
constexpr int kDefaultMaxPoints = 192;

// Limits are in hundredths of a point, clamped to what 16 bits hold: 6 gives 600, while 700 would
// give 70000 and becomes 65535. Zero or negative points take the fallback.
uint16_t SizeLimit(int16_t points, int fallback) {
  int value = points > 0 ? points : fallback;
  return static_cast<uint16_t>(std::min(value * 100, 65535));
}

// Restores the size limits on every way out of the pass.
class ScopedSizeLimits {
 public:
  // The initializers read the old limits before the body replaces them.
  ScopedSizeLimits(uint16_t minSize, uint16_t maxSize)
      : minSize_(MinFontSize()), maxSize_(MaxFontSize()) {
    SetFontSizeLimits(minSize, maxSize);
  }
  ~ScopedSizeLimits() { SetFontSizeLimits(minSize_, maxSize_); }
  ScopedSizeLimits(const ScopedSizeLimits&) = delete;
  ScopedSizeLimits& operator=(const ScopedSizeLimits&) = delete;

 private:
  uint16_t minSize_;
  uint16_t maxSize_;
};

}  // namespace

NavFormatter::NavFormatter(NavDisplay* display, Navigator* navigator, ElemNode* startElement)
    : Formatter(display, nullptr, display ? display->Document() : nullptr, nullptr, startElement),
      navDisplay_(display),
      navigator_(navigator) {}

NavFormatter::~NavFormatter() = default;

void NavFormatter::AddProcInstr(TextMark* mark, CharFormat* format, bool) {
  Formatter::AddProcInstr(mark, format, false);
}

int NavFormatter::OpenElement(ElemNode* element) {
  ElemNode* inForce = titles_.back();
  // Title reached below its entry: opening the entry pushed its title, and elements in between
  // pushed it again, so it is still on top when the title itself opens.
  if (element == inForce && current_) {
    DropBlockBreak();
    SwapOutput(&current_->TitleBoxes());
  }
  // Inside a title everything is formatted as plain content, and no entries are looked for.
  if (Output()) {
    titles_.push_back(inForce);
    return Formatter::OpenElement(element);
  }
  TocBody* body = StylesVisible() && navigator_ ? navigator_->FindEntry(element) : nullptr;
  uint32_t titleFlags = 0;
  ElemNode* title = body ? body->FindTitle(Document(), element, titleFlags, Display()) : nullptr;
  if (!title) {
    titles_.push_back(inForce);
    return 0;
  }
  // The level is the number of enclosing records before this entry is added: 0 for a top-level
  // entry, 1 for its child.
  auto* entry = new (BoxArena()) NavEntryBox(element, title, CurrentFormat(),
                                             static_cast<int>(enclosing_.size()), titleFlags,
                                             navDisplay_);
  if (current_) {
    current_->AddChild(entry);
  } else {
    navDisplay_->Append(entry);
    if (!firstTop_) firstTop_ = entry;
    else singleTop_ = false;
  }
  // Pushed even when null, so that closing a top-level entry leaves no current entry.
  enclosing_.push_back(current_);
  current_ = entry;
  titles_.push_back(title);
  if (title != element) return 0;
  DropBlockBreak();
  SwapOutput(&entry->TitleBoxes());
  SetStyleIconsShown(false);
  int answer = Formatter::OpenElement(element);
  SetStyleIconsShown(true);
  return answer;
}

int NavFormatter::CloseElement(ElemNode* element) {
  // The base must close the element while the title's list is still the output; the switch-off
  // follows below.
  int answer = Output() ? Formatter::CloseElement(element) : 0;
  ElemNode* title = titles_.back();
  // The initial null stays at the bottom, so back() is valid for the next element.
  if (titles_.size() > 1) titles_.pop_back();
  if (element == title) {
    DropBlockBreak();
    SwapOutput(nullptr);
  }
  if (current_ && element == current_->EntryElement()) {
    current_ = enclosing_.empty() ? nullptr : enclosing_.back();
    if (!enclosing_.empty()) enclosing_.pop_back();
  }
  return answer;
}

int NavFormatter::CharacterData(ElemNode* element, int64_t from, int64_t to) {
  if (Output()) return Formatter::CharacterData(element, from, to);
  PassMarksBefore(to);
  return 0;
}

int NavFormatter::FormatPass(bool) {
  {
    ScopedSizeLimits limits(SizeLimit(navigator_ ? navigator_->Minimum() : 0, kDefaultMinPoints),
                            SizeLimit(navigator_ ? navigator_->Maximum() : 0, kDefaultMaxPoints));
    int scale = navigator_ && navigator_->Scale() > 0 ? navigator_->Scale() : kZoomNormal;
    ScopedZoom zoom(scale);
    Formatter::FormatPass(false);
  }
  SwapOutput(nullptr);
  SgmlDoc* document = Document();
  if (document && document->Root() && Output() == nullptr) {
    navDisplay_->Append(MakeBlockBreak(BoxArena(), static_cast<int32_t>(document->Root()->End()),
                                       CurrentFormat(), 0));
  }
  std::vector<ElemNode*> saved = navDisplay_->TakeSavedExpansion();
  if (!saved.empty()) {
    // The null ends the record for the entries' scan.
    saved.push_back(nullptr);
    ElemNode** place = saved.data();
    // Next() is read after the notification, so children spliced in by an expansion are visited
    // too. The loop stops early once the place becomes null.
    for (LayoutBox* box = navDisplay_->FirstBox(); box && place; box = box->Next())
      if (dynamic_cast<NavEntryBox*>(box)) box->Notify(0, 0, kNavRestoreExpansion, reinterpret_cast<intptr_t>(&place));
  } else if (singleTop_ && firstTop_) {
    // Reached only without a saved expansion; a second top-level entry clears singleTop_, and then
    // all stay collapsed.
    firstTop_->Expand();
  }
  return 0;
}

}  // namespace vm
