// Print jobs: their regions, records, ranges and navigators.
#include "layout/PrintJob.h"

#include <cstdio>
#include <ctime>

#include "layout/PageFormatter.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"

namespace vm {

// Sets up the display that printing formats and manages what a job adds to it. Flags are decoded
// into page options, and the constructor completes these with a date, settles the ranges and takes
// its holds on the navigators. CreateFormatter gives the whole job a page formatter, Clear empties
// the captured regions along with the base's boxes, and the destructor gives the holds back.
PrintPageOptions PrintPageOptions::FromFlags(uint32_t flags) {
  PrintPageOptions options;
  options.pageNumberField = static_cast<int>(flags & kPrintPageNumberMask);
  options.dateField = static_cast<int>((flags >> kPrintDateShift) & kPrintPageNumberMask);
  options.nestedContents = (flags & kPrintNestedContents) != 0;
  options.topRule = (flags & kPrintTopRule) != 0;
  options.bottomRule = (flags & kPrintBottomRule) != 0;
  return options;
}

PrintJob::PrintJob(SgmlDoc* document, vm::StyleSheet* sheet, uint32_t displayOptions,
                   std::vector<vm::Navigator*> navigators, std::unique_ptr<TagSet> ranges,
                   PrintPageOptions pageOptions)
    : DocDisplay(document, sheet, displayOptions),
      ranges_(ranges ? std::move(ranges) : std::make_unique<TagSet>()),
      navigators_(std::move(navigators)),
      pageOptions_(std::move(pageOptions)) {
  // A date already set by the caller is kept.
  if (pageOptions_.date.empty()) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    pageOptions_.date = text;
  }
  if (ranges_->IsEmpty() && document && document->Root()) ranges_->Append(document->Root(), nullptr, 0);
  // Must come before the loop, which dereferences every navigator left.
  std::erase(navigators_, nullptr);
  for (vm::Navigator* navigator : navigators_) {
    // The shared use ends with navigatorUses_, but the handle reference has to be dropped by hand
    // in the destructor. A navigator listed twice is held and dropped twice.
    navigatorUses_.push_back(CountedRef<vm::Navigator>::Share(navigator));
    navigator->AddHandleRef();
  }
}

PrintJob::~PrintJob() {
  // The region boxes live in the arena the base frees.
  Clear(0);
  // Members are destroyed after this body, so navigatorUses_ still holds each navigator here.
  for (vm::Navigator* navigator : navigators_) navigator->DropHandleRef();
}

void PrintJob::Clear(int keepState) {
  // A running format pass is still filling these lists, so the call does nothing.
  if (IsFormatting()) return;
  // The regions go before the base clears, while the memory under their boxes still exists.
  for (NodeList& region : regions_) region.DeleteAll();
  for (bool& filled : filled_) filled = false;
  needsPageCount_ = false;
  DocDisplay::Clear(keepState);
}

std::unique_ptr<Formatter> PrintJob::CreateFormatter(DisplayNode* node, NodeList* output,
                                                     SgmlDoc* document, CharFormat* format,
                                                     ElemNode* startElement) {
  // A missing start element, or the job's own, means the whole job.
  if (node == this && output == this && (!startElement || startElement == Element()))
    return std::make_unique<PageFormatter>(this);
  return DocDisplay::CreateFormatter(node, output, document, format, startElement);
}

}  // namespace vm
