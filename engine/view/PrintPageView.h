// The paginated view of a print job: a document view that lays its display out page by page
// instead of scrolling. It keeps the page number and count, lays out the header and footer
// regions of each page, decides where each page ends (forced breaks, lines taller than the page,
// tables cut to fit) and paints one page at a time with its running-header fields, date, page
// number and rules. Print loops and previews drive it with StartDocument, AdvancePage and
// PrintPage.
#pragma once

#include <cstdint>
#include <string>

#include "core/NodeList.h"
#include "layout/LineBreaker.h"
#include "layout/PageFieldSink.h"
#include "layout/PrintBoxes.h"
#include "view/DocView.h"

namespace vm {

class LineBox;
class PrintJob;
enum class PrintRegion : int;

class PrintPageView : public DocView, public PageFieldSink {
 public:
  // A view of the job on the surface (the job's use passes to the view).
  PrintPageView(ViewSurface* surface, PrintJob* job);
  ~PrintPageView() override;

  // Goes to the first page (page number 1); false for a job with nothing to print.
  bool StartDocument();
  // Moves to the next page; false when there is none.
  bool AdvancePage();
  // Paints the current page.
  void PrintPage();
  // The pages stopped moving on (a page would have shown nothing new): the job ended early with
  // message 42.
  bool Stalled() const { return stalled_; }
  // Whether the pages must be counted (contents page numbers, page counts) before printing.
  bool NeedsCountingPass() const;

  void SetPageField(int code, const char* text) override;
  // Pictures are placed on the printer's device, sized for its resolution.
  PlacedGraphic* RendererForKey(Graphic* graphic, const void* key) override;
  void OnDeviceGone() override;

  PrintJob* Job() const { return job_; }
  int32_t PageNumber() const { return pageNumber_; }
  int32_t PageCount() const { return pageCount_; }
  const std::string& PageText() const { return pageText_; }
  // The running-header field of the code (9 to 14).
  const std::string& Field(int code) const { return fields_[code - kFirstPageField]; }
  // The page's first line, where its body starts in it, and the number of its lines.
  LineBox* PageFirstLine() const { return first_; }
  int32_t PartShown() const { return shown_; }
  int PageLineCount() const;
  int32_t PageTopPos() const { return pageTop_; }
  int HeaderHeight() const { return headerHeight_; }
  int FooterHeight() const { return footerHeight_; }

 private:
  class PageLevel;

  void DeletePageLines();

  int PageHeight();
  int PageWidth();
  // The lines after the line (none: the first), building the next block when needed; tells a
  // forced page break met on the way.
  LineBox* LineAfter(LineBox* line, bool& forced);
  // The next block's lines; false at the display's end.
  bool BuildNextBlock(bool& forced);
  // Cuts the line and every later one for a page: the room left on this page and the body
  // height; answers the first new line (none when nothing came back).
  LineBox* SplitFrom(LineBox* line, int room, int pageHeight);
  // Lines on paper: what is wider than the body wraps at its edge onto continuation lines.
  LineBreakRules WrapRules();
  // A region's boxes as lines of the page width; answers their height plus the 10-point gap.
  int LayoutRegion(NodeList& region, NodeList& lines);
  void LayoutBands();
  // A band that would leave the page no body prints in the body instead, where its element
  // stood: of page 1's bands and of the later pages', the taller goes until the rest fit.
  void MoveTallBandsIntoBody();
  void MoveRegionIntoBody(PrintRegion region);
  void DropLines(NodeList& lines);
  void DeleteLinesBefore(LineBox* keep);
  void PaintLineList(LineBox* first, LineBox* stop, int y);
  void FillPage(int bodyHeight, int y);

  PrintJob* job_;
  NodeList pageLines_;
  NodeList headerLines_;
  NodeList footerLines_;
  int headerHeight_ = 0;
  int footerHeight_ = 0;
  // The body heights of pages after the first (HEAD-1 and FOOT-1 only ever show on page 1).
  int laterHeaderHeight_ = 0;
  int laterFooterHeight_ = 0;
  LineBox* first_ = nullptr;
  LineBox* nextFirst_ = nullptr;
  bool started_ = false;
  // The part of the first line shown on earlier pages (a line taller than the body).
  int32_t shown_ = 0;
  int32_t pageTop_ = 0;
  // The next block's first box; none once the display is laid out to its end.
  LayoutBox* nextBox_ = nullptr;
  int32_t pageNumber_ = 0;
  int32_t pageCount_ = 0;
  std::string pageText_ = "0";
  bool roman_ = false;
  bool splitReported_ = false;
  bool stalled_ = false;
  std::string fields_[kPageFieldCount];
};

}  // namespace vm
