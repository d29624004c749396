// Fuzz target of line layout: the input is parsed and formatted as the format target does, every
// block is laid out at widths 1, 40 and 600 on a recording device, and every line is painted and
// has a range over the whole text painted on it. Words must cover each run in order, hold 1 to
// 140 characters, and forbid a break after them exactly when they end their run on a non-blank.
#include <cstdlib>

#include "FormatFuzzInput.h"
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "core/PagedText.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/LayoutDocument.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/RecordingDevice.h"
#include "layout/TextRunBox.h"
#include "layout/WordItem.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm::fuzz {
namespace {

// Follows the words of one layout; no anchors are indexed, so only a run's end ends a segment.
class WordWalk {
 public:
  explicit WordWalk(PagedText& text) : text_(text) {}

  void Check(DisplayItem& item) {
    auto* word = dynamic_cast<WordItem*>(&item);
    if (!word) return;
    auto* run = static_cast<TextRunBox*>(word->Box());
    if (run != run_) {
      Finish();
      run_ = run;
      next_ = run->Position();
    }
    int32_t start = word->StartPos();
    int32_t end = word->EndPos();
    if (start != next_ || end - start < 1 || end - start > WordItem::kMaxLength || end > run->End()) {
      std::abort();
    }
    const uint8_t* chunkEnd = nullptr;
    const uint8_t* last = text_.TextAt(end - 1, &chunkEnd);
    bool endsOnText = end == run->End() && !(last && *last == ' ');
    if ((word->CanBreakAfter() == 0) != endsOnText) std::abort();
    next_ = end;
  }

  // A run's words reach its end.
  void Finish() {
    if (run_ && next_ != run_->End()) std::abort();
    run_ = nullptr;
  }

 private:
  PagedText& text_;
  TextRunBox* run_ = nullptr;
  int32_t next_ = 0;
};

void LayOutAt(DocDisplay& display, SgmlDoc& document, int width, RangeList& whole) {
  WordWalk words(*document.Text());
  NodeList lines;
  int top = 0;
  for (LayoutBox* block = display.FirstBox(); block;) {
    LayoutBox* next = BuildBlockLines(block, width, &document, lines);
    for (auto* node = lines.First(); node; node = node->Next()) {
      auto* line = static_cast<LineBox*>(node);
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) words.Check(*item);
      int left = line->LeftIndent();
      int available = width - left - line->RightIndent();
      line->Paint(left, top, available);
      line->PaintRanges(left, top, available, whole.FirstItem());
      top += line->Height();
    }
    lines.DeleteAll();
    block = next;
  }
  words.Finish();
}

}  // namespace

int FuzzLayout(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  StyleSheet& sheet = FormatFuzzSheet();
  FuzzContext context(data, size);
  CountedRef<SgmlDoc> document = ParseFormatInput();
  if (!document || !document->Text()) return 0;
  RangeList whole;
  RangeListAdd(whole, 0, static_cast<int32_t>(document->Root()->End()));
  auto* display = new DocDisplay(document.Get(), &sheet, kFormatFuzzOptions, document->Root());
  bool formatted = false;
  for (int width : {1, 40, 600}) {
    RecordingDevice device(96, 96, width, 2000);
    ScopedCurrentView current(nullptr, &device);
    ScopedLayoutDocument copying(document.Get());
    if (!formatted) display->Reformat();
    formatted = true;
    LayOutAt(*display, *document, width, whole);
  }
  display->Release();
  return 0;
}

}  // namespace vm::fuzz
