// Rows and the items of fractions, scripts and radicals: geometry, painting, hit tests and
// selection.
#include "layout/MathItems.h"

#include <algorithm>

#include "layout/CurrentView.h"
#include "layout/LayoutDocument.h"
#include "layout/MathBoxes.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeItem.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

// The spacing around bars and signs: two screen pixels, never less than two device units (on a
// 600-dpi page two device units would let a denominator touch its bar).
constexpr int kScreenGap = 2;

// If two screen pixels convert to 12 device units the gap is 12; if they convert to 1 it stays 2,
// as it does without a device.
int Gap() {
  OutputDevice* device = CurrentOutputDevice();
  return device ? std::max(kScreenGap, device->ScreenToY(kScreenGap)) : kScreenGap;
}

void DrawInTextColor(int x1, int y1, int x2, int y2) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->SelectColor(device->TextColor());
  device->DrawLine(x1, y1, x2, y2);
}

// What an item's selection painting changes in the span, put back when it is done.
class SavedSpan {
 public:
  explicit SavedSpan(PaintSpan& span) : span_(span), saved_(span) {}
  ~SavedSpan() {
    // The range is the one field that survives: it records how far selection painting has come,
    // and the next item continues from it.
    RangeItem* range = span_.range;
    span_ = saved_;
    span_.range = range;
  }
  SavedSpan(const SavedSpan&) = delete;
  SavedSpan& operator=(const SavedSpan&) = delete;

 private:
  PaintSpan& span_;
  PaintSpan saved_;
};

// The parts of an item need not come in document order: each starts from the first range, and
// the item leaves the span at the first range that reaches past its start.
RangeItem* RangeAfterStart(RangeItem* range, int32_t start) {
  while (range && range->End() <= start) range = range->NextItem();
  // Null when no range is left. For start 50, a range ending at 50 is passed over and one over
  // [48, 60) is returned.
  return range;
}

std::unique_ptr<MathRow> RowOf(const MathPartList* part) {
  return part ? std::make_unique<MathRow>(*part) : nullptr;
}

int RowDepth(const std::unique_ptr<MathRow>& row) { return row ? row->Depth() : 0; }

}  // namespace

// Null and items that are not mathematics count as depth 0, so a missing base needs no test by the
// caller.
int MathItemDepth(DisplayItem* item) {
  auto* math = dynamic_cast<MathItem*>(item);
  return math ? math->Depth() : 0;
}

MathRow::MathRow(const MathPartList& part) {
  SgmlDoc* document = CurrentLayoutDocument();
  // Text runs read their anchors from the document's cursor, which the part's text starts.
  if (document && part.FirstBox()) document->Locations().FindFrom(part.StartPos());
  // The boxes append to this row, so a script box inside the part finds its base as the row's own
  // last item.
  for (LayoutBox* box = part.FirstBox(); box; box = box->Next()) box->EmitItems(*this);
  // Summed in 64 bits so that a very long row cannot overflow before the clamp below.
  int64_t width = 0;
  for (DisplayItem* item = FirstItem(); item; item = item->Next()) {
    int shift = item->BaselineShift();
    // A positive shift moves the item down. An item with ascent 10, descent 3 and shift -4 reaches
    // 14 above the row's baseline and -1 below it.
    ascent_ = std::max(ascent_, item->Ascent() - shift);
    descent_ = std::max(descent_, item->Descent() + shift);
    width += item->Width();
    depth_ = std::max(depth_, MathItemDepth(item));
  }
  // Capped at 1 << 28, which leaves room for the items to add several widths together in an int.
  width_ = static_cast<int>(std::min<int64_t>(width, 1 << 28));
}

void MathRow::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  // Items starting at or beyond the device's right edge are not painted.
  for (DisplayItem* item = FirstItem(); item && x < device->Width(); item = item->Next()) {
    item->Paint(x, y + item->BaselineShift());
    x += item->Width();
  }
}

int MathRow::MatchesLocate(LocateRequest& request, int x, int y) {
  for (DisplayItem* item = FirstItem(); item; item = item->Next()) {
    // The first non-zero answer ends the search. Places advance as in Paint, so hits report where
    // items are drawn.
    if (int answer = item->MatchesLocate(request, x, y + item->BaselineShift())) return answer;
    x += item->Width();
  }
  return 0;
}

void MathRow::PaintSelection(PaintSpan& span, int x, int y) {
  RangeItem* range = span.range;
  // Top and height come from the whole row, so the items are given the same vertical band whatever
  // their own height.
  span.top = y - ascent_;
  span.height = Height();
  span.baseline = y;
  for (DisplayItem* item = FirstItem(); item && range; item = item->Next()) {
    // Ranges that end at or before the item's start cannot touch it or a later item of the row.
    range = RangeAfterStart(range, item->StartPos());
    if (!range) break;
    if (item->EndPos() > range->Start()) {
      span.left = x;
      span.range = range;
      item->PaintSelection(&span);
      // The item may have finished some ranges; the next item goes on from where it stopped.
      range = span.range;
      // A nested item puts the span back as it found it.
      span.top = y - ascent_;
      span.height = Height();
      span.baseline = y;
    }
    x += item->Width();
  }
  // May be null, when the ranges ran out inside this row.
  span.range = range;
}

DisplayItem* MathRow::ItemAt(int x, int y, int* outX, int* outY) {
  DisplayItem* item = FirstItem();
  // An empty row has no item to give; the math items then answer with themselves.
  if (!item) return nullptr;
  int left = 0;
  // As in a table cell's line: the boundary between two items belongs to the right one.
  while (item->Next() && left + item->Width() <= x) {
    // With widths 10 and 20, x = 10 falls on the second item at its own x = 0. An x past the end
    // stays with the last item.
    left += item->Width();
    item = item->Next();
  }
  // Turns y from the row's top into y from the item's top. With a row ascent of 20 and an
  // unshifted item of ascent 12, the item's top is at 8, so y = 10 becomes 2.
  return item->ItemAt(x - left, y + item->Ascent() - item->BaselineShift() - ascent_, outX, outY);
}

// Fraction.

MathFractionItem::MathFractionItem(MathFractionBox* box, const NodeList& items)
    : MathItem(box),
      numerator_(std::make_unique<MathRow>(box->Numerator())),
      denominator_(std::make_unique<MathRow>(box->Denominator())) {
  auto* before = static_cast<DisplayItem*>(items.Last());
  // Lifts the fraction to the middle of the item before it: ascent 12 and descent 4 give 8, which
  // adds 4 to the fraction's ascent and takes 4 from its descent. At the start of a block there is
  // nothing to align with.
  if (before && !before->IsBlockStart()) lead_ = before->Ascent() - before->Descent();
  // Each construct is one deeper than its deepest part; MathScriptBox checks this before taking a
  // base.
  SetDepth(1 + std::max(numerator_->Depth(), denominator_->Depth()));
}

int MathFractionItem::Ascent() { return numerator_->Height() + lead_ / 2 + Gap(); }
int MathFractionItem::Descent() { return denominator_->Height() + lead_ / 2 - lead_ + Gap(); }
int MathFractionItem::Width() { return std::max(numerator_->Width(), denominator_->Width()); }

void MathFractionItem::Paint(int x, int y) {
  int w = Width();
  int bar = BarY(y);
  // The narrower row is centred: a numerator 30 wide in a fraction of 40 starts 5 in.
  // MatchesLocate and PaintSelection repeat these places and must change along with them.
  numerator_->Paint(x + (w - numerator_->Width()) / 2, NumeratorBaseline(y));
  DrawInTextColor(x, bar, x + w, bar);
  denominator_->Paint(x + (w - denominator_->Width()) / 2, bar + Gap() + denominator_->Ascent());
}

int MathFractionItem::MatchesLocate(LocateRequest& request, int x, int y) {
  int w = Width();
  int bar = BarY(y);
  if (int answer = numerator_->MatchesLocate(request, x + (w - numerator_->Width()) / 2, NumeratorBaseline(y)))
    return answer;
  return denominator_->MatchesLocate(request, x + (w - denominator_->Width()) / 2,
                                     bar + Gap() + denominator_->Ascent());
}

DisplayItem* MathFractionItem::ItemAt(int x, int y, int* outX, int* outY) {
  int w = Width();
  DisplayItem* found = nullptr;
  // Both coordinates count from the item's top left. A y outside the numerator's height, the gap
  // around the bar included, goes to the denominator, whose top lies two gaps below the numerator.
  if (y < 0 || y >= numerator_->Height()) {
    found = denominator_->ItemAt(x - (w - denominator_->Width()) / 2, y - (numerator_->Height() + 2 * Gap()),
                                 outX, outY);
  } else {
    found = numerator_->ItemAt(x - (w - numerator_->Width()) / 2, y, outX, outY);
  }
  // A row without items finds nothing, and the fraction itself is then the answer.
  return found ? found : DisplayItem::ItemAt(x, y, outX, outY);
}

void MathFractionItem::PaintSelection(PaintSpan* span) {
  if (!span || !span->range) return;
  // Restores all but the range on leaving, as the rows overwrite left, top, height and baseline.
  SavedSpan saved(*span);
  RangeItem* first = span->range;
  int x = span->left;
  int y = span->baseline + BaselineShift();
  int w = Width();
  int bar = BarY(y);
  numerator_->PaintSelection(*span, x + (w - numerator_->Width()) / 2, NumeratorBaseline(y));
  // The numerator may have used up ranges that also reach the denominator, so the search restarts
  // from the first.
  span->range = first;
  denominator_->PaintSelection(*span, x + (w - denominator_->Width()) / 2, bar + Gap() + denominator_->Ascent());
  // Ranges reaching past the fraction's start stay in the span for the items after it.
  span->range = RangeAfterStart(first, StartPos());
}

// Scripts.

MathScriptItem::MathScriptItem(MathScriptBox* box, std::unique_ptr<DisplayItem> base)
    : MathItem(box),
      base_(std::move(base)),
      above_(RowOf(box->Above())),
      superior_(RowOf(box->Superior())),
      inferior_(RowOf(box->Inferior())),
      below_(RowOf(box->Below())) {
  int depth = std::max({MathItemDepth(base_.get()), RowDepth(above_), RowDepth(superior_), RowDepth(inferior_),
                        RowDepth(below_)});
  SetDepth(1 + depth);
  if (base_) {
    // The base's shift is folded in once here, so the script placement can measure from the item's
    // own baseline.
    int shift = base_->BaselineShift();
    baseAscent_ = base_->Ascent() - shift;
    baseDescent_ = base_->Descent() + shift;
    baseWidth_ = base_->Width();
  }
}

int32_t MathScriptItem::StartPos() { return base_ ? base_->StartPos() : Box()->Position(); }

int32_t MathScriptItem::Length() {
  int32_t length = Box()->TextLength();
  // Runs from the base's start to the end of the scripts: a base at 40 and scripts at 43 with
  // length 6 give 9.
  return base_ ? length + (Box()->Position() - base_->StartPos()) : length;
}


int MathScriptItem::AboveTop() {
  if (!above_) return BaseAscent();
  // The row above stands directly on the base: a base ascent of 10 and a row 8 high reach 18.
  // Without a base it stands on the baseline.
  return base_ ? above_->Height() + BaseAscent() : above_->Height();
}

int MathScriptItem::SuperiorTop() {
  if (!superior_) return BaseAscent();
  if (!base_) return superior_->Height();
  // The middle of the base, measured up from the baseline: ascent 12 and descent 4 give 4. A
  // superior row 10 high then reaches 14 with its bottom at the middle, while one 6 high is
  // aligned with the base's top at 12.
  int middle = (BaseAscent() - BaseDescent()) / 2;
  return std::max(BaseAscent(), middle + superior_->Height());
}

int MathScriptItem::InferiorBottom() {
  if (!inferior_) return BaseDescent();
  if (!base_) return inferior_->Height();
  int middle = (BaseAscent() - BaseDescent()) / 2;
  // The counterpart below: with the middle at 4, an inferior row 10 high reaches 6 below the
  // baseline, so its top meets the bottom of the superior row.
  return std::max(BaseDescent(), inferior_->Height() - middle);
}

int MathScriptItem::BelowBottom() {
  if (!below_) return BaseDescent();
  return base_ ? below_->Height() + BaseDescent() : below_->Height();
}

int MathScriptItem::Ascent() { return std::max(AboveTop(), SuperiorTop()); }
int MathScriptItem::Descent() { return std::max(InferiorBottom(), BelowBottom()); }

int MathScriptItem::Width() {
  int aboveWidth = above_ ? above_->Width() : 0;
  int belowWidth = below_ ? below_->Width() : 0;
  int superiorWidth = superior_ ? superior_->Width() : 0;
  int inferiorWidth = inferior_ ? inferior_->Width() : 0;
  // Above and below share the base's column, while superior and inferior share a column to its
  // right. A base of 10, above of 16 and scripts of 5 and 7 give 16 + 7 = 23.
  return std::max({BaseWidth(), aboveWidth, belowWidth}) + std::max(superiorWidth, inferiorWidth);
}

// The one source of the rows' places for painting, locating, hit tests and selection.
MathScriptItem::Places MathScriptItem::PlacesAt(int x, int y) {
  int w = BaseWidth();
  int aboveWidth = above_ ? above_->Width() : 0;
  int belowWidth = below_ ? below_->Width() : 0;
  int column = std::max(aboveWidth, belowWidth);
  Places p{};
  // A base narrower than the rows above or below it is centred under them: base 10 and column 17
  // put it 3 in. The row above then starts at 3 + (10 - 17) / 2 = 0, since the division truncates
  // towards zero.
  p.baseX = x + (w < column ? (column - w) / 2 : 0);
  p.aboveX = p.baseX + (w - aboveWidth) / 2;
  p.belowX = p.baseX + (w - belowWidth) / 2;
  p.scriptX = x + std::max(column, w);
  // Each baseline is found from the row's outer edge: the top for above and superior, the bottom
  // for below and inferior.
  p.aboveY = above_ ? y + above_->Ascent() - AboveTop() : y;
  p.belowY = below_ ? y + BelowBottom() - below_->Descent() : y;
  p.superiorY = superior_ ? y + superior_->Ascent() - SuperiorTop() : y;
  p.inferiorY = inferior_ ? y + InferiorBottom() - inferior_->Descent() : y;
  return p;
}

void MathScriptItem::Paint(int x, int y) {
  Places p = PlacesAt(x, y);
  if (base_) base_->Paint(p.baseX, y + base_->BaselineShift());
  if (above_) above_->Paint(p.aboveX, p.aboveY);
  if (below_) below_->Paint(p.belowX, p.belowY);
  if (superior_) superior_->Paint(p.scriptX, p.superiorY);
  if (inferior_) inferior_->Paint(p.scriptX, p.inferiorY);
}

int MathScriptItem::MatchesLocate(LocateRequest& request, int x, int y) {
  Places p = PlacesAt(x, y);
  if (base_) {
    if (int answer = base_->MatchesLocate(request, p.baseX, y + base_->BaselineShift())) return answer;
  }
  // Above and below rows are painted with or without a base, so they are found either way.
  if (above_) {
    if (int answer = above_->MatchesLocate(request, p.aboveX, p.aboveY)) return answer;
  }
  if (below_) {
    if (int answer = below_->MatchesLocate(request, p.belowX, p.belowY)) return answer;
  }
  if (superior_) {
    if (int answer = superior_->MatchesLocate(request, p.scriptX, p.superiorY)) return answer;
  }
  if (inferior_) return inferior_->MatchesLocate(request, p.scriptX, p.inferiorY);
  return 0;
}

DisplayItem* MathScriptItem::ItemAt(int x, int y, int* outX, int* outY) {
  // From the item's top left: the baseline lies at the ascent.
  int baseline = Ascent();
  Places p = PlacesAt(0, baseline);
  auto within = [y](MathRow* row, int rowBaseline) {
    // The bottom edge is excluded, and a missing row contains nothing.
    return row && y >= rowBaseline - row->Ascent() && y < rowBaseline + row->Descent();
  };
  DisplayItem* found = nullptr;
  if (x < p.scriptX) {
    if (within(above_.get(), p.aboveY)) {
      found = above_->ItemAt(x - p.aboveX, y - (p.aboveY - above_->Ascent()), outX, outY);
    } else if (within(below_.get(), p.belowY)) {
      // Left of the script column, any height that is in neither the above nor the below row goes
      // to the base.
      found = below_->ItemAt(x - p.belowX, y - (p.belowY - below_->Ascent()), outX, outY);
    } else if (base_) {
      int shift = base_->BaselineShift();
      found = base_->ItemAt(x - p.baseX, y - (baseline + shift - base_->Ascent()), outX, outY);
    }
  } else if (within(superior_.get(), p.superiorY)) {
    found = superior_->ItemAt(x - p.scriptX, y - (p.superiorY - superior_->Ascent()), outX, outY);
  } else if (within(inferior_.get(), p.inferiorY)) {
    found = inferior_->ItemAt(x - p.scriptX, y - (p.inferiorY - inferior_->Ascent()), outX, outY);
  }
  return found ? found : DisplayItem::ItemAt(x, y, outX, outY);
}

void MathScriptItem::PaintSelection(PaintSpan* span) {
  if (!span || !span->range) return;
  SavedSpan saved(*span);
  RangeItem* first = span->range;
  int y = span->baseline + BaselineShift();
  Places p = PlacesAt(span->left, y);
  if (base_) {
    // The base is a single item rather than a row, so the range search MathRow does for its items
    // is done here by hand.
    RangeItem* range = RangeAfterStart(first, base_->StartPos());
    if (range && base_->EndPos() > range->Start()) {
      span->left = p.baseX;
      // Passed without the base's own shift, as MathRow does; the math items add their shift
      // themselves.
      span->baseline = y;
      span->range = range;
      base_->PaintSelection(span);
    }
  }
  auto paint = [&](MathRow* row, int x, int rowBaseline) {
    if (!row) return;
    // The rows need not follow document order, so each starts again from the first range.
    span->range = first;
    row->PaintSelection(*span, x, rowBaseline);
  };
  paint(above_.get(), p.aboveX, p.aboveY);
  paint(below_.get(), p.belowX, p.belowY);
  paint(superior_.get(), p.scriptX, p.superiorY);
  paint(inferior_.get(), p.scriptX, p.inferiorY);
  span->range = RangeAfterStart(first, StartPos());
}

// Radical.

MathRadicalItem::MathRadicalItem(MathRadicalBox* box)
    : MathItem(box), content_(std::make_unique<MathRow>(box->Content())), index_(RowOf(box->Index())) {
  SetDepth(1 + std::max(content_->Depth(), RowDepth(index_)));
}

// The sign covers the content's full height plus the gap under its bar; the other measures of the
// sign are fractions of this.
int MathRadicalItem::SignHeight() const { return content_->Height() + Gap(); }

int MathRadicalItem::IndexOverhang() const {
  // The index may lie over the sign's first quarter, and only the excess widens the item: a sign
  // 24 high and an index 10 wide give 10 - 6 = 4.
  return index_ ? std::max(index_->Width() - SignHeight() / 4, 0) : 0;
}

int MathRadicalItem::IndexBaseline(int y) const {
  // Puts the bottom of the index half the sign's height above the baseline.
  return y - SignHeight() / 2 - (index_ ? index_->Descent() : 0);
}

int MathRadicalItem::Ascent() {
  int h = SignHeight();
  // With a sign 24 high, an index 15 high rises to 15 + 12 = 27 and sets the ascent; one 10 high
  // does not.
  return index_ ? std::max(index_->Height() + h / 2, h) : h;
}

int MathRadicalItem::Descent() { return content_->Descent(); }

int MathRadicalItem::Width() { return SignHeight() / 2 + content_->Width() + IndexOverhang(); }

void MathRadicalItem::Paint(int x, int y) {
  int h = SignHeight();
  if (index_) index_->Paint(x, IndexBaseline(y));
  // The index is drawn from the item's left edge; the sign and content start after the overhang,
  // so x moves only once the index is painted.
  x += IndexOverhang();
  content_->Paint(x + h / 2, y);
  int top = y - content_->Ascent() - Gap();
  // The strokes fall from half height to the foot at a quarter of h, rise to the top at half of h,
  // and run on as the bar over the content. With h = 24 the foot is 6 in and the bar begins 12 in.
  DrawInTextColor(x, top + h / 2, x + h / 4, top + h);
  DrawInTextColor(x + h / 4, top + h, x + h / 2, top);
  DrawInTextColor(x + h / 2, top, x + h / 2 + content_->Width(), top);
}

int MathRadicalItem::MatchesLocate(LocateRequest& request, int x, int y) {
  if (index_) {
    if (int answer = index_->MatchesLocate(request, x, IndexBaseline(y))) return answer;
  }
  // The same left edge for the content as in Paint: the overhang, then half the sign's height.
  return content_->MatchesLocate(request, x + IndexOverhang() + SignHeight() / 2, y);
}

DisplayItem* MathRadicalItem::ItemAt(int x, int y, int* outX, int* outY) {
  int baseline = Ascent();
  DisplayItem* found = nullptr;
  // Only x chooses between the parts: columns covered by the index go to it at any height, and the
  // rest, the sign included, go to the content.
  if (index_ && x >= 0 && x < index_->Width()) {
    found = index_->ItemAt(x, y - (IndexBaseline(baseline) - index_->Ascent()), outX, outY);
  } else {
    found = content_->ItemAt(x - IndexOverhang() - SignHeight() / 2, y - (baseline - content_->Ascent()), outX,
                             outY);
  }
  return found ? found : DisplayItem::ItemAt(x, y, outX, outY);
}

void MathRadicalItem::PaintSelection(PaintSpan* span) {
  if (!span || !span->range) return;
  SavedSpan saved(*span);
  RangeItem* first = span->range;
  int x = span->left;
  int y = span->baseline + BaselineShift();
  if (index_) index_->PaintSelection(*span, x, IndexBaseline(y));
  // The index may have moved the range on, yet the same ranges can cover the content too.
  span->range = first;
  content_->PaintSelection(*span, x + IndexOverhang() + SignHeight() / 2, y);
  span->range = RangeAfterStart(first, StartPos());
}

}  // namespace vm
