// The page formatter: print ranges, header and footer regions, running-header fields, page
// breaks, page records and notes.
#include "layout/PageFormatter.h"

#include "layout/BlockBreakBox.h"
#include "layout/CharFormat.h"
#include "layout/GenTextBox.h"
#include "layout/PrintBoxes.h"
#include "layout/PrintJob.h"
#include "layout/Zoom.h"
#include "sgml/resources/ExtId.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "style/StyleFormat.h"
#include "style/StyleList.h"
#include "style/StyleSheet.h"
#include "style/TocBody.h"

namespace vm {

namespace {

// The space above the first note and between notes, in points.
constexpr int kSpaceAboveNotes = 15;
constexpr int kSpaceBetweenNotes = 5;

PrintRegion RegionOfType(int prnType) {
  switch (prnType) {
    case kPrnTypeHead:
      return PrintRegion::kHead;
    case kPrnTypeFoot:
      return PrintRegion::kFoot;
    case kPrnTypeHeadFirst:
      return PrintRegion::kHeadFirst;
    default:
      return PrintRegion::kFootFirst;
  }
}

constexpr int kDefaultMinPoints = 6;
constexpr int kDefaultMaxPoints = 192;

uint16_t SizeLimit(int16_t points, int fallback) {
  int value = points > 0 ? points : fallback;
  // The result is in hundredths of a point: 0 points with the fallback 6 gives 600, and 700 points
  // would be 70000, capped to fit 16 bits.
  return static_cast<uint16_t>(std::min(value * 100, 65535));
}

// The navigator's size limits for the length of its pass.
class ScopedSizeLimits {
 public:
  // The old limits are read before the new ones are set, and the destructor puts them back even if
  // the pass throws.
  ScopedSizeLimits(uint16_t minSize, uint16_t maxSize) : minSize_(MinFontSize()), maxSize_(MaxFontSize()) {
    SetFontSizeLimits(minSize, maxSize);
  }
  ~ScopedSizeLimits() { SetFontSizeLimits(minSize_, maxSize_); }
  ScopedSizeLimits(const ScopedSizeLimits&) = delete;
  ScopedSizeLimits& operator=(const ScopedSizeLimits&) = delete;

 private:
  uint16_t minSize_;
  uint16_t maxSize_;
};

bool IsRegionType(int prnType) { return prnType >= kPrnTypeHead && prnType <= kPrnTypeFootFirst; }
bool IsFieldType(int prnType) { return prnType >= 1 && prnType <= kPrnTypeLastField; }

}  // namespace

PageFormatter::PageFormatter(PrintJob* job)
    : Formatter(job, job, job->Document(), nullptr, job->Element()), job_(job) {}

PageFormatter::~PageFormatter() {
  if (rootFormat_) rootFormat_->Release();
}

// Runs body with format as the only entry of the format list, then puts the former list back.
// Releasing what the temporary list holds at the end balances the AddRef. A null format leaves the
// current list in place.
template <typename Body>
void PageFormatter::InFormat(CharFormat* format, Body body) {
  if (!format) {
    body();
    return;
  }
  std::vector<CharFormat*> place = ExchangeFormats({format->AddRef()});
  body();
  for (CharFormat* own : ExchangeFormats(std::move(place))) own->Release();
}

void PageFormatter::AddBoxAt(LayoutBox* box, ListNode* before) {
  if (before)
    Output()->InsertBefore(before, box);
  else
    AddBox(box);
}

// Puts the record's box right behind after, or at the start of the output when after is null. A
// block break found there stays in front, so the record belongs to what follows the break.
void PageFormatter::PlacePageRecord(int32_t* record, int32_t position, ListNode* after) {
  NodeList* output = Output();
  if (!output) return;
  auto* box = new (BoxArena()) PageNoRecordBox(position, CurrentFormat(), record);
  ListNode* first = after ? after->Next() : output->First();
  if (first && dynamic_cast<BlockBreakBox*>(first))
    output->InsertAfter(first, box);
  else
    AddBoxAt(box, first);
}

void PageFormatter::AddPageRecordsOfDescendants(ElemNode* element, ListNode* after) {
  // Tables and mathematics consumed the children: what the walk would have found in them is
  // found here.
  std::vector<ElemNode*> stack;
  for (ElemNode* child = element->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
  // Siblings come off the stack last to first, and each record goes in at the same place, ahead of
  // those already there, so siblings' records end up in document order.
  while (!stack.empty()) {
    ElemNode* node = stack.back();
    stack.pop_back();
    for (ElemNode* child = node->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
    if (int32_t* record = job_->Records().Find(node))
      PlacePageRecord(record, static_cast<int32_t>(node->Start()), after);
    Style* matched = MatchStyle(node);
    StyleFormat* style = matched ? Qualify(matched, node, nullptr) : nullptr;
    if (style) {
      int prnType = style->PrintType();
      if (IsFieldType(prnType))
        AddBox(new (BoxArena()) HeaderElemBox(static_cast<int32_t>(node->Start()), CurrentFormat(), node,
                                              prnType - 1));
    }
  }
}

// Settles where the element's boxes go before the base class makes any. A region element diverts
// output to its header or footer list; outside regions, the start of the current range opens the
// job's own list. With no output the base class still handles the element, but nothing is added
// here. Page records come last, as they are placed relative to the content.
int PageFormatter::OpenElement(ElemNode* element) {
  if (navigator_) return OpenContentsElement(element);
  if (!rootFormat_ && Document() && element == Document()->Root()) rootFormat_ = CurrentFormat()->AddRef();
  StyleFormat* style = TopStyle();
  const int prnType = style ? style->PrintType() : 0;
  const int32_t start = static_cast<int32_t>(element->Start());
  if (IsRegionType(prnType)) {
    // Only the first element of each kind feeds its region.
    PrintRegion region = RegionOfType(prnType);
    if (!job_->RegionFilled(region)) {
      job_->SetRegionFilled(region);
      regions_.push_back({element, SwapOutput(&job_->Region(region))});
    }
  }
  if (range_ && element == range_->Element() && regions_.empty()) SwapOutput(job_);
  if (style && style->BreakBefore() && IsVisible()) RequestBlockBreak(0);
  if (!Output()) return Formatter::OpenElement(element);
  if (style && style->FormFeed() && IsVisible())
    AddBox(new (BoxArena()) MarkerBox(start, CurrentFormat(), kMarkerPageBreak));
  if (IsFieldType(prnType) && IsVisible())
    AddBox(new (BoxArena()) HeaderElemBox(start, CurrentFormat(), element, prnType - 1));
  ListNode* before = Output()->Last();
  const int notesBefore = noteCount_;
  int answer;
  if (element == noteElement_) {
    // This is the element AddIcon is running as a note. Its icon is off for this one call, so that
    // it is formatted as text instead of asking for another note.
    SetStyleIconsShown(false);
    answer = Formatter::OpenElement(element);
    SetStyleIconsShown(true);
  } else {
    answer = Formatter::OpenElement(element);
  }
  if (!Output()) return answer;
  if (int32_t* record = job_->Records().Find(element)) PlacePageRecord(record, start, before);
  // A nonzero answer means the children are not walked. If a note was counted meanwhile, AddIcon
  // has already run the content, and searching it again would place its records twice.
  if (answer != 0 && noteCount_ == notesBefore && IsVisible()) AddPageRecordsOfDescendants(element, before);
  return answer;
}

// Moves on to the next range that ends after the closed element, or to null when none is left.
// With the element ending at 500, ranges ending at 300 and 500 are skipped and one ending at 700
// becomes current.
void PageFormatter::LeaveRange(ElemNode* element) {
  const TagSet& ranges = job_->Ranges();
  range_ = ranges.Next(range_);
  while (range_ && range_->Element() && range_->Element()->End() <= element->End()) range_ = ranges.Next(range_);
}

int PageFormatter::CloseElement(ElemNode* element) {
  if (navigator_) return CloseContentsElement(element);
  int answer = Output() ? Formatter::CloseElement(element) : 0;
  if (!regions_.empty() && regions_.back().element == element) {
    SwapOutput(regions_.back().saved);
    regions_.pop_back();
  }
  // A range may end inside a region. The region then keeps its output, and the list saved by the
  // outermost region is cleared instead, so nothing is printed once that region closes.
  if (range_ && element == range_->Element()) {
    // Whatever follows the range prints only inside a later one.
    if (regions_.empty())
      SwapOutput(nullptr);
    else
      regions_.front().saved = nullptr;
    LeaveRange(element);
  }
  return answer;
}

// Walks the document for a contents list with output off except inside an entry's title, which may
// be the element itself or one reached later. Each open pushes one mark on opened_ for
// CloseContentsElement to pop; it is 1 only where the entry raised level_. With nested contents,
// an entry inside a top entry thus gets level 1 and the top one 0.
int PageFormatter::OpenContentsElement(ElemNode* element) {
  if (range_ && element == range_->Element()) inside_ = true;
  if (entry_ && element == entryTitle_) {
    DropBlockBreak();
    SwapOutput(&entry_->Content());
  }
  if (Output() || !inside_) {
    opened_.push_back(0);
    return Formatter::OpenElement(element);
  }
  TocBody* body = StylesVisible() ? navigator_->FindEntry(element) : nullptr;
  uint32_t titleFlags = 0;
  ElemNode* title = body ? body->FindTitle(Document(), element, titleFlags, Display()) : nullptr;
  if (!title) {
    opened_.push_back(0);
    return Formatter::OpenElement(element);
  }
  entry_ = new (BoxArena()) TocEntryBox(element, title, CurrentFormat(), level_);
  job_->Append(entry_);
  entryTitle_ = title;
  const bool nested = job_->PageOptions().nestedContents;
  opened_.push_back(nested ? 1 : 0);
  if (nested) ++level_;
  if (title != element) return 0;
  // The element titles itself: its content goes straight into the entry, its icon ignored.
  DropBlockBreak();
  SwapOutput(&entry_->Content());
  SetStyleIconsShown(false);
  int answer = Formatter::OpenElement(element);
  SetStyleIconsShown(true);
  return answer;
}

int PageFormatter::CloseContentsElement(ElemNode* element) {
  int answer = Output() ? Formatter::CloseElement(element) : 0;
  if (entry_ && element == entryTitle_) {
    DropBlockBreak();
    SwapOutput(nullptr);
    NodeList& content = entry_->Content();
    // Trailing block starts are stepped over so that the page reference stays with the title's
    // text.
    ListNode* last = content.Last();
    while (last && static_cast<LayoutBox*>(last)->IsBlockStart()) last = last->Prev();
    // The record inserted for the title is the one OpenElement finds in the later document pass,
    // where it gets a PageNoRecordBox; both boxes thus share one record.
    auto* reference = new (BoxArena())
        PageRefBox(static_cast<int32_t>(element->End()), CurrentFormat(), job_->Records().Insert(element));
    if (last)
      content.InsertAfter(last, reference);
    else
      content.Append(reference);
    entry_ = nullptr;
    entryTitle_ = nullptr;
  }
  if (!opened_.empty()) {
    if (opened_.back() && level_ > 0) --level_;
    opened_.pop_back();
  }
  if (range_ && element == range_->Element()) {
    inside_ = false;
    LeaveRange(element);
  }
  return answer;
}

void PageFormatter::AddBeforeRule(int32_t position, int thickness) {
  if (!navigator_) Formatter::AddBeforeRule(position, thickness);
}

void PageFormatter::AddAfterRule(int32_t position, int thickness) {
  if (!navigator_) Formatter::AddAfterRule(position, thickness);
}

// Adds one contents list to the job. While navigator_ is set, open and close calls go to their
// contents versions, so it is cleared right after the walk. FormatPass is called on the base class
// by name, because the override would start the contents passes again.
void PageFormatter::ContentsPass(vm::Navigator* navigator, bool another) {
  SgmlDoc* document = Document();
  ElemNode* root = document ? document->Root() : nullptr;
  const int32_t start = root ? static_cast<int32_t>(root->Start()) : 0;
  if (document && document->Title())
    job_->Append(new (BoxArena()) HeaderTextBox(start, CurrentFormat(), document->Title(), 0));
  if (ExtId* entity = navigator->Entity(); entity && entity->GetName())
    job_->Append(new (BoxArena()) HeaderTextBox(start, CurrentFormat(), entity->GetName(), 2));
  navigator_ = navigator;
  inside_ = false;
  entry_ = nullptr;
  entryTitle_ = nullptr;
  level_ = 0;
  opened_.clear();
  range_ = job_->Ranges().First();
  SwapOutput(nullptr);
  {
    ScopedSizeLimits limits(SizeLimit(navigator->Minimum(), kDefaultMinPoints),
                            SizeLimit(navigator->Maximum(), kDefaultMaxPoints));
    ScopedZoom zoom(navigator->Scale() > 0 ? navigator->Scale() : kZoomNormal);
    Formatter::FormatPass(false);
  }
  navigator_ = nullptr;
  SwapOutput(nullptr);
  const int32_t end = root ? static_cast<int32_t>(root->End()) : 0;
  job_->Append(new (BoxArena()) MarkerBox(end, CurrentFormat(), another ? kMarkerMoreContents : kMarkerLastContents));
  // The document pass numbers and reads the marks afresh.
  if (vm::StyleSheet* sheet = job_->StyleSheet())
    for (StyleList* list = sheet->FirstStyleList(); list; list = sheet->NextStyleList(list)) list->ResetCounters();
  // A Linear style counts in its own counter word, which outlives the walk; the loop above
  // therefore comes in addition to this reset.
  ResetPassState();
}

// Makes the element a numbered note: the reference goes into the current output, the body waits in
// pendingNotes_ for AddNotes. The swapped state is saved in locals because a note inside the note
// comes back here. The body is queued before its content is run, so note 1 precedes a note 2
// called from it.
void PageFormatter::AddIcon(ElemNode* element, DisplayNode*, Atom*) {
  const int32_t start = static_cast<int32_t>(element->Start());
  ++noteCount_;
  AddBox(new (BoxArena()) FootnoteRefBox(start, CurrentFormat(), noteCount_));
  auto* body = new (BoxArena()) FootnoteBodyBox(start, CurrentFormat(), noteCount_);
  pendingNotes_.Append(body);
  NodeList* saved = SwapOutput(&body->Content());
  ElemNode* outer = noteElement_;
  noteElement_ = element;
  // A note called from a listing is prose all the same: its text flows in the note's own lines.
  const bool flowed = flowKept_;
  flowKept_ = true;
  InFormat(rootFormat_, [&] { Run(element); });
  flowKept_ = flowed;
  noteElement_ = outer;
  SwapOutput(saved);
  // A break the note's text left pending must not split the text that calls it.
  DropBlockBreak();
}

void PageFormatter::AddNotes() {
  SwapOutput(job_);
  DropBlockBreak();
  if (pendingNotes_.IsEmpty()) return;
  RequestBlockBreak(kSpaceAboveNotes);
  while (auto* note = static_cast<FootnoteBodyBox*>(pendingNotes_.PopFirst())) {
    RequestBlockBreak(kSpaceBetweenNotes);
    NodeList& content = note->Content();
    // The note's block starts with its own text's indents: its lines are broken for the width
    // they are painted in.
    auto* first = static_cast<LayoutBox*>(content.First());
    InFormat(first ? first->Format() : nullptr, [&] { FlushBlockBreak(note->Position()); });
    // The note's box has to stand with its first text, behind the leading block starts. That place
    // is looked up before AppendAll moves the nodes into the job; a note without text gets its box
    // at the end.
    ListNode* text = content.First();
    while (text && static_cast<LayoutBox*>(text)->IsBlockStart()) text = text->Next();
    job_->AppendAll(content);
    if (text)
      job_->InsertBefore(text, note);
    else
      job_->Append(note);
  }
}

// Runs the contents passes ahead of the document pass, because they insert the page records which
// that pass then places. Notes follow the walk, when all of them have been collected. The
// page-count probe spans everything, and its used flag is cleared once the job has been told, so a
// later pass starts afresh.
int PageFormatter::FormatPass(bool withBreaks) {
  noteCount_ = 0;
  SetPageCountProbe(true);
  ElemNode* root = Document() ? Document()->Root() : nullptr;
  const int32_t start = root ? static_cast<int32_t>(root->Start()) : 0;
  const std::vector<vm::Navigator*>& navigators = job_->Navigators();
  for (size_t i = 0; i < navigators.size(); ++i)
    if (navigators[i]) ContentsPass(navigators[i], i + 1 < navigators.size());
  if (withBreaks) {
    // Contents pages leave their titles in the fields; the document starts with them cleared.
    job_->Append(new (BoxArena()) HeaderTextBox(start, CurrentFormat(), "", 0));
    job_->Append(new (BoxArena()) HeaderTextBox(start, CurrentFormat(), "", 2));
  }
  range_ = job_->Ranges().First();
  SwapOutput(nullptr);
  Formatter::FormatPass(false);
  AddNotes();
  if (withBreaks && root) {
    RequestBlockBreak(0);
    FlushBlockBreak(static_cast<int32_t>(root->End()));
  }
  SetPageCountProbe(false);
  if (PageCountUsed()) job_->SetNeedsPageCount(true);
  SetPageCountUsed(false);
  return 0;
}

}  // namespace vm
