// Pagination: pages cut from the print job's lines, with their bands, fields and rules.
#include "view/PrintPageView.h"

#include <algorithm>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/CurrentView.h"
#include "layout/BlockBreakBox.h"
#include "layout/BoxFactory.h"
#include "layout/DisplayItem.h"
#include "layout/GenTextBox.h"
#include "layout/Graphic.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/OutputDevice.h"
#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "style/CounterFormat.h"
#include "view/PrintLoop.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

// Points: the gap below a header and above a footer, the overlap of a line shown in parts, and
// the least body a page keeps its bands for.
constexpr int kBandGap = 10;
constexpr int kTallLineOverlap = 5;
constexpr int kLeastBody = 10;

}  // namespace

// A drawing level of the view with the page values its boxes read, and the print layout depth.
class PrintPageView::PageLevel {
 public:
  PageLevel(PrintPageView& view, int32_t number)
      : number_(CurrentPageNumber()), count_(CurrentPageCount()) {
    PushCurrentView(&view);
    SetCurrentPageNumber(number);
    SetCurrentPageCount(view.pageCount_);
  }
  ~PageLevel() {
    SetCurrentPageNumber(number_);
    SetCurrentPageCount(count_);
    PopCurrentView();
  }
  PageLevel(const PageLevel&) = delete;
  PageLevel& operator=(const PageLevel&) = delete;

 private:
  int32_t number_;
  int32_t count_;
  ScopedPrintLayout depth_;
};

PrintPageView::PrintPageView(ViewSurface* surface, PrintJob* job) : DocView(surface, job, 0), job_(job) {}

PrintPageView::~PrintPageView() { DeletePageLines(); }

void PrintPageView::DeletePageLines() {
  if (pageLines_.IsEmpty() && headerLines_.IsEmpty() && footerLines_.IsEmpty()) return;
  // Items give their renderers back to the view current while they go.
  ScopedCurrentView current(this, Device());
  pageLines_.DeleteAll();
  headerLines_.DeleteAll();
  footerLines_.DeleteAll();
}

void PrintPageView::OnDeviceGone() {
  // The lines' items read their boxes, which live in the job: they go before it does.
  DeletePageLines();
  DocView::OnDeviceGone();
}

PlacedGraphic* PrintPageView::RendererForKey(Graphic* graphic, const void* key) {
  if (PlacedGraphic* parked = DocView::RendererForKey(graphic, key)) return parked;
  auto* device = dynamic_cast<ViewWnd*>(Device());
  return graphic && device ? graphic->PlaceOnPrinter(device) : nullptr;
}

int PrintPageView::PageHeight() { return Device() ? Device()->Height() : 0; }
int PrintPageView::PageWidth() { return Device() ? Device()->Width() : 0; }

bool PrintPageView::NeedsCountingPass() const {
  return !job_->Navigators().empty() || job_->NeedsPageCount() || !job_->Records().IsEmpty();
}

void PrintPageView::SetPageField(int code, const char* text) {
  if (code < kFirstPageField || code >= kFirstPageField + kPageFieldCount) return;
  std::string& field = fields_[code - kFirstPageField];
  field = text ? text : "";
  field = ShortenedText(field, kPageFieldLength);
}

int PrintPageView::PageLineCount() const {
  if (!first_) return 0;
  int count = 0;
  for (LineBox* line = first_; line && (count == 0 || line != nextFirst_); line = line->Next()) {
    ++count;
    if (nextFirst_ == first_) break;
  }
  return count;
}

void PrintPageView::DropLines(NodeList& lines) { lines.DeleteAll(); }

void PrintPageView::DeleteLinesBefore(LineBox* keep) {
  while (pageLines_.First() && pageLines_.First() != keep) delete pageLines_.PopFirst();
}

bool PrintPageView::BuildNextBlock(bool& forced) {
  while (nextBox_) {
    switch (nextBox_->Notify(0, 0, kNotifyPageMarker, 0)) {
      case kMarkerPageBreak:
        forced = true;
        break;
      case kMarkerLastContents:
        // The document proper follows, numbered from 1.
        forced = true;
        pageNumber_ = 0;
        roman_ = false;
        break;
      case kMarkerMoreContents:
        forced = true;
        roman_ = true;
        break;
      default:
        break;
    }
    ListNode* before = pageLines_.Last();
    NodeList block;
    nextBox_ = BuildBlockLines(nextBox_, PageWidth(), Document(), block, WrapRules());
    pageLines_.AppendAll(block);
    if (pageLines_.Last() != before) return true;
  }
  return false;
}

LineBox* PrintPageView::LineAfter(LineBox* line, bool& forced) {
  if (line && line->Next()) return line->Next();
  if (!line && pageLines_.First()) return static_cast<LineBox*>(pageLines_.First());
  ListNode* last = pageLines_.Last();
  if (!BuildNextBlock(forced)) return nullptr;
  return static_cast<LineBox*>(last ? last->Next() : pageLines_.First());
}

LineBox* PrintPageView::SplitFrom(LineBox* line, int room, int pageHeight) {
  NodeList taken;
  for (LineBox* cut = line; cut;) {
    LineBox* next = cut->Next();
    cut->TakeItems(taken);
    pageLines_.Remove(cut);
    delete cut;
    cut = next;
  }
  NodeList items;
  while (auto* item = static_cast<DisplayItem*>(taken.PopFirst())) item->SplitToWidth(room, pageHeight, items);
  if (items.IsEmpty()) {
    if (!splitReported_) ShowEngineMessage(kMsgInternalError, kIePlacePageSplit);
    splitReported_ = true;
    return nullptr;
  }
  LineBreakRules rules = WrapRules();
  rules.width = PageWidth();
  rules.blockStartsNewLine = true;
  rules.spaceBeforeOnBlockStarts = true;
  rules.leadingOnLastLine = true;
  NodeList lines;
  BreakIntoLines(items, lines, rules);
  auto* first = static_cast<LineBox*>(lines.First());
  pageLines_.AppendAll(lines);
  return first;
}

LineBreakRules PrintPageView::WrapRules() {
  return vm::WrapRules(Device() ? Device()->PointsToX(kContinuationIndentPoints) : 0);
}

int PrintPageView::LayoutRegion(NodeList& region, NodeList& lines) {
  for (auto* box = static_cast<LayoutBox*>(region.First()); box;)
    box = BuildBlockLines(box, PageWidth(), Document(), lines, WrapRules());
  int height = 0;
  for (auto* line = static_cast<LineBox*>(lines.First()); line; line = line->Next()) height += line->Height();
  return height + Device()->PointsToY(kBandGap);
}

void PrintPageView::LayoutBands() {
  DropLines(headerLines_);
  DropLines(footerLines_);
  headerHeight_ = footerHeight_ = 0;
  // A filled first-page region with no boxes leaves page 1 without that band.
  auto band = [&](PrintRegion first, PrintRegion later) -> NodeList* {
    if (pageNumber_ == 1 && job_->RegionFilled(first)) return &job_->Region(first);
    return &job_->Region(later);
  };
  NodeList* head = band(PrintRegion::kHeadFirst, PrintRegion::kHead);
  NodeList* foot = band(PrintRegion::kFootFirst, PrintRegion::kFoot);
  if (!head->IsEmpty()) headerHeight_ = LayoutRegion(*head, headerLines_);
  if (!foot->IsEmpty()) footerHeight_ = LayoutRegion(*foot, footerLines_);
  laterHeaderHeight_ = headerHeight_;
  laterFooterHeight_ = footerHeight_;
  if (pageNumber_ == 1 && (head != &job_->Region(PrintRegion::kHead) || foot != &job_->Region(PrintRegion::kFoot))) {
    // Cuts are made for the pages after the first.
    NodeList laterHead;
    NodeList laterFoot;
    NodeList& headRegion = job_->Region(PrintRegion::kHead);
    NodeList& footRegion = job_->Region(PrintRegion::kFoot);
    laterHeaderHeight_ = headRegion.IsEmpty() ? 0 : LayoutRegion(headRegion, laterHead);
    laterFooterHeight_ = footRegion.IsEmpty() ? 0 : LayoutRegion(footRegion, laterFoot);
  }
  // Bands that leave (almost) no body give way: the page is laid out without them.
  const int least = Device()->PointsToY(kLeastBody);
  if (PageHeight() - headerHeight_ - footerHeight_ < least) {
    DropLines(headerLines_);
    DropLines(footerLines_);
    headerHeight_ = footerHeight_ = 0;
  }
  if (PageHeight() - laterHeaderHeight_ - laterFooterHeight_ < least) laterHeaderHeight_ = laterFooterHeight_ = 0;
}

void PrintPageView::MoveTallBandsIntoBody() {
  const int least = Device()->PointsToY(kLeastBody);
  auto height = [&](PrintRegion region) {
    NodeList& boxes = job_->Region(region);
    if (boxes.IsEmpty()) return 0;
    NodeList lines;
    const int laidOut = LayoutRegion(boxes, lines);
    DropLines(lines);
    return laidOut;
  };
  // The bands of page 1 and those of later pages.
  const std::pair<PrintRegion, PrintRegion> pairs[] = {
      {job_->RegionFilled(PrintRegion::kHeadFirst) ? PrintRegion::kHeadFirst : PrintRegion::kHead,
       job_->RegionFilled(PrintRegion::kFootFirst) ? PrintRegion::kFootFirst : PrintRegion::kFoot},
      {PrintRegion::kHead, PrintRegion::kFoot}};
  for (const auto& [head, foot] : pairs) {
    int headHeight = height(head);
    int footHeight = height(foot);
    while (headHeight + footHeight > 0 && PageHeight() - headHeight - footHeight < least) {
      const bool headTaller = headHeight >= footHeight;
      MoveRegionIntoBody(headTaller ? head : foot);
      (headTaller ? headHeight : footHeight) = 0;
    }
  }
}

void PrintPageView::MoveRegionIntoBody(PrintRegion region) {
  NodeList& boxes = job_->Region(region);
  auto* first = static_cast<LayoutBox*>(boxes.First());
  auto* last = static_cast<LayoutBox*>(boxes.Last());
  if (!first) return;
  Arena* arena = Display()->BoxArena();
  if (!arena) return;
  // Where the element stood: before the first box of the text after it.
  LayoutBox* before = Display()->FirstBox();
  while (before && before->Position() <= first->Position()) before = before->Next();
  boxes.Prepend(MakeBlockBreak(*arena, first->Position(), first->Format(), 0));
  boxes.Append(MakeBlockBreak(*arena, last->Position(), last->Format(), 0));
  while (ListNode* box = boxes.PopFirst()) {
    if (before)
      Display()->InsertBefore(before, box);
    else
      Display()->Append(box);
  }
}

bool PrintPageView::StartDocument() {
  if (!Device() || !Display()) return false;
  {
    ScopedCurrentView current(this, Device());
    DropLines(pageLines_);
    DropLines(headerLines_);
    DropLines(footerLines_);
  }
  pageNumber_ = 0;
  pageText_ = "0";
  roman_ = !job_->Navigators().empty();
  shown_ = 0;
  first_ = nextFirst_ = nullptr;
  started_ = false;
  stalled_ = false;
  headerHeight_ = footerHeight_ = 0;
  {
    PageLevel level(*this, 1);
    MoveTallBandsIntoBody();
  }
  nextBox_ = Display()->FirstBox();
  {
    PageLevel level(*this, 1);
    bool forced = false;
    nextFirst_ = LineAfter(nullptr, forced);
  }
  if (!nextFirst_) return false;
  return AdvancePage();
}

bool PrintPageView::AdvancePage() {
  if (!nextFirst_ || !Device() || stalled_) return false;
  // The page begins where the last one began: only showing more of that line is progress.
  const bool sameLine = started_ && nextFirst_ == first_;
  const int32_t previousShown = shown_;
  ++pageNumber_;
  if (roman_) {
    pageText_ = FormatRoman(pageNumber_);
  } else {
    pageText_ = std::to_string(pageNumber_);
    pageCount_ = std::max(pageCount_, pageNumber_);
  }
  PageLevel level(*this, pageNumber_);
  const int previousBody = PageHeight() - headerHeight_ - footerHeight_;
  if (started_ && first_ && first_->Height() - shown_ > previousBody) {
    // The rest of a line taller than the body, with a little of what was shown before.
    shown_ += std::max(previousBody - Device()->PointsToY(kTallLineOverlap), 1);
    nextFirst_ = first_;
  } else {
    shown_ = 0;
    DeleteLinesBefore(nextFirst_);
  }
  started_ = true;
  LayoutBands();
  const int body = PageHeight() - headerHeight_ - footerHeight_;
  const int splitHeight = PageHeight() - laterHeaderHeight_ - laterFooterHeight_;
  first_ = nextFirst_;
  if (shown_ == 0 && first_->Height() > body) {
    first_ = SplitFrom(first_, body, splitHeight);
    bool forced = false;
    if (!first_) first_ = LineAfter(static_cast<LineBox*>(pageLines_.Last()), forced);
  }
  if (!first_) {
    nextFirst_ = nullptr;
    pageTop_ = 0;
    return true;
  }
  if (sameLine && first_ == nextFirst_ && shown_ <= previousShown) {
    // A page that would show what the last one showed: the job ends here rather than looping.
    stalled_ = true;
    nextFirst_ = nullptr;
    --pageNumber_;
    ShowEngineMessage(kMsgUnableToPrint);
    return false;
  }
  const int32_t page = pageNumber_;
  // FillPage may move first_ past lines without height to a tall line it shows in parts.
  LineBox* const pageFirst = first_;
  FillPage(body, first_->Height() - shown_);
  // The records name the page their lines are on (their block may have been laid out while the
  // page before filled), and the page's top is its first line with height.
  pageTop_ = pageFirst->StartPos();
  bool topFound = false;
  for (LineBox* line = pageFirst; line && line != nextFirst_; line = line->Next()) {
    if (!topFound && line->Height() > 0) {
      pageTop_ = line->StartPos();
      topFound = true;
    }
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next())
      if (auto* record = dynamic_cast<PageNoRecordBox*>(item->Box())) record->SetPage(page);
    if (nextFirst_ == pageFirst) break;
  }
  return true;
}

void PrintPageView::FillPage(int body, int y) {
  const int splitHeight = PageHeight() - laterHeaderHeight_ - laterFooterHeight_;
  LineBox* line = first_;
  for (;;) {
    bool forced = false;
    LineBox* next = LineAfter(line, forced);
    if (!next) {
      nextFirst_ = nullptr;
      return;
    }
    // A forced break on a page with nothing on it yet makes no blank page.
    if ((forced && y > 0) || y >= body) {
      nextFirst_ = next;
      return;
    }
    if (y + next->Height() > body) {
      const int space = next->IsBlockStart() ? next->FirstItem()->SpaceBefore() : 0;
      // A page less than about 60 % full takes the first part of what does not fit.
      if (y < ((body - space) * 3 - 3) * 2 / 10) {
        next = SplitFrom(next, body - y - space - 1, splitHeight);
        if (!next) continue;
      }
      // What still does not fit begins the next page, where it is cut again if it must be; on a
      // page that shows nothing yet it begins here and is shown in parts (else the page is blank).
      if (y + next->Height() > body) {
        if (y > 0) {
          nextFirst_ = next;
          return;
        }
        first_ = next;
      }
    }
    y += next->Height();
    line = next;
  }
}

void PrintPageView::PaintLineList(LineBox* first, LineBox* stop, int y) {
  const int width = PageWidth();
  for (LineBox* line = first; line && line != stop; line = line->Next()) {
    const int left = line->LeftIndent();
    line->Paint(left, y, width - left - line->RightIndent());
    y += line->Height();
  }
}

void PrintPageView::PrintPage() {
  OutputDevice* device = Device();
  if (!device) return;
  PageLevel level(*this, pageNumber_);
  const int width = PageWidth();
  const int height = PageHeight();
  PaintLineList(static_cast<LineBox*>(headerLines_.First()), nullptr, 0);
  PaintLineList(static_cast<LineBox*>(footerLines_.First()), nullptr,
                height - footerHeight_ + (footerHeight_ ? device->PointsToY(kBandGap) : 0));
  if (first_) {
    const int body = height - headerHeight_ - footerHeight_;
    device->PushClip(0, headerHeight_, width, height - footerHeight_);
    const bool alone = first_->Height() - shown_ > body || nextFirst_ == first_;
    PaintLineList(first_, alone ? first_->Next() : nextFirst_, headerHeight_ - shown_);
    device->PopClip();
  }
  const PrintPageOptions& options = job_->PageOptions();
  if (options.topRule) device->DrawLine(0, -1, width, -1);
  if (options.bottomRule) device->DrawLine(0, height + 1, width, height + 1);
  if (options.dateField >= 1 && options.dateField <= kPageFieldCount)
    SetPageField(kFirstPageField - 1 + options.dateField, options.date.c_str());
  if (options.pageNumberField >= 1 && options.pageNumberField <= kPageFieldCount)
    SetPageField(kFirstPageField - 1 + options.pageNumberField, pageText_.c_str());
  for (int i = 0; i < kPageFieldCount; ++i)
    if (!fields_[i].empty()) device->DrawPageField(kFirstPageField + i, fields_[i].c_str());
}

}  // namespace vm
