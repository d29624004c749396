// A print job: the document display that printing formats, with a page formatter. Besides its
// boxes it holds the header and footer regions captured from the document, the page records of
// its contents lists, the element ranges to print and the navigators whose contents lists come
// first, and the page options the print call chose.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "core/NodeList.h"
#include "layout/DocDisplay.h"
#include "layout/PageRecords.h"
#include "layout/TagSet.h"

namespace vm {

class Navigator;

// The regions of PRN-TYPE HEAD, FOOT, HEAD-1 and FOOT-1.
enum class PrintRegion : int { kHead = 0, kFoot = 1, kHeadFirst = 2, kFootFirst = 3 };
inline constexpr int kPrintRegionCount = 4;

// PRN-TYPE values: 1-6 running-header fields, 7-10 regions.
inline constexpr int kPrnTypeLastField = 6;
inline constexpr int kPrnTypeHead = 7;
inline constexpr int kPrnTypeFoot = 8;
inline constexpr int kPrnTypeHeadFirst = 9;
inline constexpr int kPrnTypeFootFirst = 10;

// The print call's flags: page-number and date field positions (1-6 the running-header fields
// 0-5, else none), nested contents levels, rules, pictures shrunk to the page.
inline constexpr uint32_t kPrintPageNumberMask = 0x7;
inline constexpr uint32_t kPrintDateShift = 3;
inline constexpr uint32_t kPrintNestedContents = 0x40;
inline constexpr uint32_t kPrintTopRule = 0x80;
inline constexpr uint32_t kPrintBottomRule = 0x100;
inline constexpr uint32_t kPrintFitGraphics = 0x1000;

struct PrintPageOptions {
  // 1-6: the running-header field (code 8 + n) shows it; 0 and 7: none.
  int pageNumberField = 0;
  int dateField = 0;
  bool nestedContents = false;
  bool topRule = false;
  bool bottomRule = false;
  // "%d-%02d-%02d" of the local date, written when the job is made.
  std::string date;

  static PrintPageOptions FromFlags(uint32_t flags);
};

class PrintJob : public DocDisplay {
 public:
  // Takes a use and a handle reference of each navigator (the cache keeps it, and it outlives a
  // cache emptied meanwhile). Without ranges the document's root is printed.
  PrintJob(SgmlDoc* document, vm::StyleSheet* sheet, uint32_t displayOptions,
           std::vector<vm::Navigator*> navigators, std::unique_ptr<TagSet> ranges,
           PrintPageOptions pageOptions);
  ~PrintJob() override;

  DisplayKind Kind() override { return DisplayKind::kPrintJob; }
  // A page formatter for the whole job; a plain formatter for a part of it.
  std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                             SgmlDoc* document, CharFormat* format,
                                             ElemNode* startElement) override;
  // The regions go with the boxes; the page records stay (they fill on the next pagination).
  void Clear(int keepState) override;

  NodeList& Region(PrintRegion region) { return regions_[static_cast<int>(region)]; }
  bool RegionFilled(PrintRegion region) const { return filled_[static_cast<int>(region)]; }
  void SetRegionFilled(PrintRegion region) { filled_[static_cast<int>(region)] = true; }
  bool NeedsPageCount() const { return needsPageCount_; }
  void SetNeedsPageCount(bool needed) { needsPageCount_ = needed; }
  PageRecords& Records() { return records_; }
  const TagSet& Ranges() const { return *ranges_; }
  const std::vector<vm::Navigator*>& Navigators() const { return navigators_; }
  const PrintPageOptions& PageOptions() const { return pageOptions_; }
  // What the pages could not show: one text for each table that lost columns.
  void NoteTableCut(std::string what) { tablesCut_.push_back(std::move(what)); }
  const std::vector<std::string>& TablesCut() const { return tablesCut_; }

 private:
  NodeList regions_[kPrintRegionCount];
  bool filled_[kPrintRegionCount] = {};
  bool needsPageCount_ = false;
  std::vector<std::string> tablesCut_;
  PageRecords records_;
  std::unique_ptr<TagSet> ranges_;
  std::vector<vm::Navigator*> navigators_;
  std::vector<CountedRef<vm::Navigator>> navigatorUses_;
  PrintPageOptions pageOptions_;
};

}  // namespace vm
