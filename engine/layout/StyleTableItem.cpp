// The style-sheet table item: column sizing, painting, hit tests, positions and row slices.
#include "layout/StyleTableItem.h"

#include <algorithm>
#include <climits>

#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/StyleTableBox.h"
#include "layout/ShrunkTablePaint.h"
#include "layout/TableColumnsLost.h"
#include "search/RangeItem.h"

namespace vm {

namespace {

// Wide enough that no cell's content breaks.
constexpr int kUnbrokenWidth = 31000;
// The gap above and below a slice where the table goes on from or to another page.
constexpr int kSliceGap = 8;

int LineLeft(LineBox* line) { return line->LeftIndent(); }

// Room left between a line's two indents. Passed together with LineLeft wherever lines are placed
// or painted, so that painting, lookups and notifications agree on where a line's items stand.
int LineAvailable(StyleTableCellItem& cell, LineBox* line) {
  return cell.ContentWidth() - line->LeftIndent() - line->RightIndent();
}

}  // namespace

// Lays the content out unbroken and takes the two widths that column sizing works from: the
// natural one, as wide as the unbroken lines, and the least one, the widest single item with its
// line's indents. An item of least width 40 on a line indented by 10 and 5 needs 55.
StyleTableCellItem::StyleTableCellItem(StyleTableBox* box, StyleTableCell* cell)
    : CompositeItem(box, cell->FirstBox(), kUnbrokenWidth, 0), cell_(cell) {
  // Must be taken here: once the cell is fitted to its columns, ContentWidth() gives the extent of
  // the lines as broken then.
  naturalWidth_ = ContentWidth();
  for (LineBox* line = FirstLine(); line; line = line->Next()) {
    int indents = line->LeftIndent() + line->RightIndent();
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next())
      minWidth_ = std::max(minWidth_, item->MinWidth() + indents);
  }
  // Starting values that Place() overwrites with the size of the cell's grid rectangle, so Width()
  // and Ascent() can later exceed the content's own extent.
  width_ = naturalWidth_;
  height_ = ContentHeight();
}

void* StyleTableCellItem::RefObject() { return cell_->element; }

// Builds the cells, puts them on the grid, derives each column's least and natural width and lays
// out at the unbroken widths. The order matters: the width pass needs the grid columns and
// byLastColumn_ that PlaceCellsOnGrid sets.
StyleTableItem::StyleTableItem(StyleTableBox* box) : DisplayItem(box), border_(box->Border()) {
  for (StyleTableCell* cell = box->FirstCell(); cell; cell = cell->Next())
    cells_.push_back(std::make_unique<StyleTableCellItem>(box, cell));
  PlaceCellsOnGrid();
  const size_t columns = static_cast<size_t>(columns_);
  // Boundary positions, not widths: entry i is the left edge of column i with the columns before
  // it at their least (or natural) widths. They are 64-bit because the sums are capped only
  // afterwards.
  std::vector<int64_t> least(columns + 1, 0);
  std::vector<int64_t> natural(columns + 1, 0);
  size_t next = 0;
  for (size_t i = 0; i < columns; ++i) {
    // Starting from the boundary before keeps the positions from ever falling, so a column in
    // which no cell ends gets width 0.
    least[i + 1] = least[i];
    natural[i + 1] = natural[i];
    // The cursor never goes back, since the cells are ordered by last column. What a spanning cell
    // needs beyond its earlier columns falls to its last one: with least widths 30 in column 0, 20
    // in column 1 and 70 for a cell over both, the boundaries are 0, 30, 70 and column 1 gets 40.
    for (; next < byLastColumn_.size() && static_cast<size_t>(byLastColumn_[next]->LastColumn()) == i; ++next) {
      StyleTableCellItem* cell = byLastColumn_[next];
      size_t first = static_cast<size_t>(cell->Column());
      least[i + 1] = std::max(least[i + 1], least[first] + cell->MinWidth());
      natural[i + 1] = std::max(natural[i + 1], natural[first] + cell->NaturalWidth());
    }
  }
  columnMin_.resize(columns);
  columnMax_.resize(columns);
  for (size_t i = 0; i < columns; ++i) {
    // A column's width is the distance between its boundaries. The cap leaves headroom for the
    // plain int sums made with these widths later.
    columnMin_[i] = static_cast<int>(std::min<int64_t>(least[i + 1] - least[i], INT_MAX / 4));
    columnMax_[i] = static_cast<int>(std::min<int64_t>(natural[i + 1] - natural[i], INT_MAX / 4));
  }
  minWidth_ = static_cast<int>(std::min<int64_t>(least[columns], INT_MAX / 4));
  maxWidth_ = static_cast<int>(std::min<int64_t>(natural[columns], INT_MAX / 4));
  // No cell has been fitted yet, so the table starts out at the width of its unbroken content.
  LayOutFromCells();
}

StyleTableItem::~StyleTableItem() = default;

// Renumbers the cells' rows and columns by the boundaries in use and builds the orderings that the
// layout and the row lookups rely on. Cells in columns 0 and 5 to 9 give the boundaries 0, 1, 5,
// 10, hence three grid columns, and the second cell lies in grid column 2.
void StyleTableItem::PlaceCellsOnGrid() {
  // The 0 makes the grid begin at the document's first row and column even if no cell does, and
  // leaves one boundary, so zero rows and columns, when there are no cells.
  std::vector<int32_t> columns{0};
  std::vector<int32_t> rows{0};
  for (const auto& cell : cells_) {
    const StyleTableCell* c = cell->Cell();
    columns.push_back(c->column);
    // Ends are stored as one past the last column or row, so a cell's end and its neighbour's
    // start become the same boundary.
    columns.push_back(c->LastColumn() + 1);
    rows.push_back(c->row);
    rows.push_back(c->LastRow() + 1);
  }
  // The binary search below needs the boundaries sorted, and the duplicates must go or they would
  // count as extra columns and rows.
  for (auto* bounds : {&columns, &rows}) {
    std::sort(bounds->begin(), bounds->end());
    bounds->erase(std::unique(bounds->begin(), bounds->end()), bounds->end());
  }
  // Each value looked up was put into the list above, so the search lands exactly on it.
  auto indexOf = [](const std::vector<int32_t>& bounds, int32_t value) {
    return static_cast<int32_t>(std::lower_bound(bounds.begin(), bounds.end(), value) - bounds.begin());
  };
  for (const auto& cell : cells_) {
    const StyleTableCell* c = cell->Cell();
    cell->SetGrid(indexOf(columns, c->column), indexOf(columns, c->LastColumn() + 1) - 1, indexOf(rows, c->row),
                  indexOf(rows, c->LastRow() + 1) - 1);
  }
  columns_ = static_cast<int32_t>(columns.size()) - 1;
  rows_ = static_cast<int32_t>(rows.size()) - 1;
  // Moved only after the last lookup and after rows_ has been read from its size.
  rowStarts_ = std::move(rows);
  for (const auto& cell : cells_) byLastColumn_.push_back(cell.get());
  byLastRow_ = byLastColumn_;
  // Stable, so cells that end in the same column or row stay in the table's cell order.
  std::stable_sort(byLastColumn_.begin(), byLastColumn_.end(),
                   [](auto* a, auto* b) { return a->LastColumn() < b->LastColumn(); });
  std::stable_sort(byLastRow_.begin(), byLastRow_.end(), [](auto* a, auto* b) { return a->LastRow() < b->LastRow(); });
  const size_t rowCount = static_cast<size_t>(std::max(rows_, 0));
  auto rowOf = [&](const StyleTableCellItem& cell) {
    return static_cast<size_t>(std::clamp<int32_t>(cell.Row(), 0, std::max(rows_ - 1, 0)));
  };
  // A counting sort of the cells by first row. Cells beginning in rows 0, 0 and 2 of three give
  // rowStart_ 0, 2, 2, 3: row 1 has an empty range, and the last entry closes row 2.
  rowStart_.assign(rowCount + 1, 0);
  byFirstRow_.assign(rowCount > 0 ? cells_.size() : 0, 0);
  reach_.assign(rowCount, 0);
  if (rowCount == 0) return;
  for (const auto& cell : cells_) ++rowStart_[rowOf(*cell) + 1];
  for (size_t r = 0; r < rowCount; ++r) rowStart_[r + 1] += rowStart_[r];
  // Write positions per row, kept in a copy because rowStart_ must go on marking where each row
  // begins.
  std::vector<size_t> next(rowStart_.begin(), rowStart_.end() - 1);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const size_t row = rowOf(*cells_[i]);
    byFirstRow_[next[row]++] = i;
    reach_[row] = std::max(reach_[row], std::min(cells_[i]->LastRow(), rows_ - 1));
  }
  // The running maximum makes reach_ non-decreasing, which the binary search in RowsBetween
  // depends on. A row with no long cell at or above it reaches at least itself.
  for (size_t r = 0; r < rowCount; ++r)
    reach_[r] = std::max({reach_[r], r > 0 ? reach_[r - 1] : 0, static_cast<int32_t>(r)});
}

// With tops 0, 20, 50, 90, a cell spanning rows 0 and 1, and the band 30 to 60, the first row
// ending at or below 30 is row 1; the spanning cell moves the start up to row 0, and row 2 begins
// at 50, so the answer is {0, 2}.
std::pair<int32_t, int32_t> StyleTableItem::RowsBetween(int from, int to) const {
  if (rows_ <= 0 || to < 0 || tops_.size() != static_cast<size_t>(rows_) + 1) return {0, -1};
  // The first row ending at or below `from`, then the first row whose cells reach it; the last
  // row beginning at or above `to`.
  const auto ends = tops_.begin() + 1;
  const auto shown = static_cast<int32_t>(std::lower_bound(ends, tops_.end(), from) - ends);
  // Every row ends above the band.
  if (shown == rows_) return {0, -1};
  const auto first = static_cast<int32_t>(std::lower_bound(reach_.begin(), reach_.end(), shown) - reach_.begin());
  // The closing entry of tops_ is left out of the search, so the result is at most the last row;
  // it is at least 0 because the first top is 0 and `to` is not negative.
  const auto last =
      static_cast<int32_t>(std::upper_bound(tops_.begin(), tops_.begin() + rows_, to) - tops_.begin()) - 1;
  return {first, last};
}

// Cells that begin above `first` and reach into it are not included; RowsBetween has already moved
// its first row up to cover them.
std::vector<StyleTableCellItem*> StyleTableItem::CellsOfRows(int32_t first, int32_t last) const {
  std::vector<StyleTableCellItem*> found;
  first = std::max(first, 0);
  last = std::min(last, rows_ - 1);
  if (first > last || rowStart_.size() != static_cast<size_t>(rows_) + 1) return found;
  // byFirstRow_ is grouped by row, so the cells of consecutive rows form one unbroken stretch of
  // it.
  std::vector<size_t> places(byFirstRow_.begin() + static_cast<std::ptrdiff_t>(rowStart_[static_cast<size_t>(first)]),
                             byFirstRow_.begin() + static_cast<std::ptrdiff_t>(rowStart_[static_cast<size_t>(last) + 1]));
  // Painted in the table's cell order, as a walk over every cell paints them.
  std::sort(places.begin(), places.end());
  found.reserve(places.size());
  for (size_t place : places) found.push_back(cells_[place].get());
  return found;
}

int32_t StyleTableItem::Length() { return Box()->TextLength(); }

// Derives edges_, tops_ and the table's size from the cells' lines as they are broken now, then
// gives each cell its full rectangle. Has to run again after cells are fitted to new widths, or
// the grid no longer matches their content.
void StyleTableItem::LayOutFromCells() {
  edges_.assign(static_cast<size_t>(columns_) + 1, 0);
  tops_.assign(static_cast<size_t>(rows_) + 1, 0);
  size_t next = 0;
  for (size_t i = 0; i < static_cast<size_t>(columns_); ++i) {
    edges_[i + 1] = edges_[i];
    for (; next < byLastColumn_.size() && static_cast<size_t>(byLastColumn_[next]->LastColumn()) == i; ++next) {
      StyleTableCellItem* cell = byLastColumn_[next];
      edges_[i + 1] = std::max(edges_[i + 1], edges_[static_cast<size_t>(cell->Column())] + cell->ContentWidth());
    }
  }
  next = 0;
  // Same scheme for the heights: what a spanning cell needs beyond its earlier rows goes to its
  // last row. Rows of 20 and 20 under a spanning cell of 60 give the tops 0, 20, 60.
  for (size_t i = 0; i < static_cast<size_t>(rows_); ++i) {
    tops_[i + 1] = tops_[i];
    for (; next < byLastRow_.size() && static_cast<size_t>(byLastRow_[next]->LastRow()) == i; ++next) {
      StyleTableCellItem* cell = byLastRow_[next];
      tops_[i + 1] = std::max(tops_[i + 1], tops_[static_cast<size_t>(cell->Row())] + cell->ContentHeight());
    }
  }
  // Waits for both grids to be complete, as a cell's rectangle may end at any later edge or top.
  for (const auto& cell : cells_) {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    RectOf(*cell, &left, &top, &right, &bottom);
    cell->Place(right - left, bottom - top);
  }
  width_ = edges_.back();
  height_ = tops_.back();
}

void StyleTableItem::FitWidth(int width) {
  // Paper cannot scroll: what is wider than the body is shrunk to it (the screen keeps the
  // least width and scrolls sideways).
  if (width > 0 && width < minWidth_ && PrintLayoutDepth() > 0) {
    FitToPaper(width);
    return;
  }
  // Clears what an earlier fit to paper may have left, so the table is shown at full size with all
  // its columns.
  scaleNum_ = scaleDen_ = 1;
  keptWidth_ = INT_MAX;
  LayOutColumns(width);
}

// Sizes are in hundredths of a point, so the least printed size is 500. For a body of 300, a least
// width of 600 and smallest text of 1000, up to 300 * 1000 / 500 = 600 fits and the table is shown
// at half size. With smallest text of 800 the limit is 480, and columns that end past 480 are
// dropped.
void StyleTableItem::FitToPaper(int width) {
  // Laid out at its least width, shown at width / laid; no smaller than the smallest text allows.
  const int smallest = SmallestTextSize();
  int64_t laid = width;
  if (smallest > kLeastPrintedPoints * 100)
    laid = std::min<int64_t>(minWidth_, int64_t{width} * smallest / (kLeastPrintedPoints * 100));
  // Never below the body's width, so the table is not enlarged.
  laid = std::clamp<int64_t>(laid, width, INT_MAX / 4);
  scaleNum_ = width;
  scaleDen_ = static_cast<int>(laid);
  if (scaleNum_ == scaleDen_) scaleNum_ = scaleDen_ = 1;
  // The columns must be laid out before the kept width is chosen, since the choice reads edges_.
  LayOutColumns(minWidth_);
  // Columns past that are not shown: the table ends at the last column that fits whole.
  keptWidth_ = INT_MAX;
  if (edges_.back() <= laid) return;
  // The edges ascend from 0, so the last one that still fits wins; if even the first column is too
  // wide, the kept width stays 0.
  keptWidth_ = 0;
  for (int edge : edges_)
    if (edge <= laid) keptWidth_ = edge;
}

int StyleTableItem::Shown(int laid) const { return ShownLength(laid, scaleNum_, scaleDen_); }

int StyleTableItem::Laid(int shown) const { return LaidLength(shown, scaleNum_, scaleDen_); }

int StyleTableItem::SmallestTextSize() const {
  // 0 stands for no size found yet, and is also the answer when no box has a format with a
  // positive size.
  int smallest = 0;
  for (StyleTableCell* cell = static_cast<StyleTableBox*>(Box())->FirstCell(); cell; cell = cell->Next())
    for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
      if (CharFormat* format = box->Format(); format && format->EffectiveSize() > 0)
        smallest = smallest ? std::min<int>(smallest, format->EffectiveSize()) : format->EffectiveSize();
  return smallest;
}

void StyleTableItem::ReportLostColumns() {
  if (keptWidth_ >= width_) return;
  // Counts the leading columns that end within the kept width: with edges 0, 100, 200, 300 and 200
  // kept, the first lost column is 2.
  int32_t first = 0;
  while (first < columns_ && edges_[static_cast<size_t>(first) + 1] <= keptWidth_) ++first;
  ReportTableColumnsLost(static_cast<StyleTableBox*>(Box()), cells_.empty() ? nullptr : cells_.front()->Cell()->element,
                         ColumnsLostText(first, columns_));
}

// Holds the scale and clip for one paint. It must be made before paintingScaled_ is consulted and
// outlive all drawing in laid-out lengths; its end clears the flag, so later paints skip cells off
// the device again. It keeps a reference, so the table has to outlive it.
class StyleTableItem::PaperPaint {
 public:
  PaperPaint(StyleTableItem& table, int x, int top, int height)
      : table_(table), paint_(x, top, height, table.scaleNum_, table.scaleDen_, table.keptWidth_, table.width_) {
    table.paintingScaled_ = paint_.Scaled();
    if (paint_.Clipped()) table.ReportLostColumns();
  }
  ~PaperPaint() { table_.paintingScaled_ = false; }
  PaperPaint(const PaperPaint&) = delete;
  PaperPaint& operator=(const PaperPaint&) = delete;

 private:
  StyleTableItem& table_;
  ShrunkTablePaint paint_;
};

// Shares the width beyond the least one among the columns, in proportion to how far each can grow,
// then refits the cells.
void StyleTableItem::LayOutColumns(int width) {
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  width = std::clamp(width, minWidth_, std::max(minWidth_, maxWidth_));
  // Saves breaking every cell's lines again when the table already has this width.
  if (width == width_) return;
  int64_t spare = width - minWidth_;
  int64_t range = maxWidth_ - minWidth_;
  std::vector<int> edges(static_cast<size_t>(columns_) + 1, 0);
  for (size_t i = 0; i < static_cast<size_t>(columns_); ++i) {
    // With least widths 40 and 60, natural widths 100 and 200 and a width of 200, the spare 100
    // over the range 200 adds 30 and 70, giving edges 0, 70, 200. Columns whose natural width is
    // not above the least do not grow, and the range test avoids a division by zero.
    int64_t grow = columnMax_[i] > columnMin_[i] && range > 0 ? spare * (columnMax_[i] - columnMin_[i]) / range : 0;
    edges[i + 1] = static_cast<int>(edges[i] + columnMin_[i] + grow);
  }
  for (const auto& cell : cells_) {
    // These are the widths offered to the cells; the final edges_ come from the content as it
    // breaks within them.
    cell->FitWidth(edges[static_cast<size_t>(cell->LastColumn()) + 1] - edges[static_cast<size_t>(cell->Column())]);
  }
  LayOutFromCells();
}

// hangs_ is set only when the table fits and has a line to stand on; from then on LaidAscent()
// measures to the first row's baseline. A refusal after FitWidth leaves the table at the new
// width.
bool StyleTableItem::JoinLabelLine(int room) {
  if (room < minWidth_ || room <= 0) return false;
  if (Width() > room) FitWidth(room);
  if (Width() > room || FirstRowBaseline() < 0) return false;
  hangs_ = true;
  return true;
}

int StyleTableItem::FirstRowBaseline() const {
  // The topmost row with a line: rows above it (text before the first row) may be empty.
  int32_t row = INT32_MAX;
  int baseline = -1;
  for (const auto& cell : cells_) {
    LineBox* line = cell->FirstLine();
    // On equal rows the cell met first is kept, as the comparison rejects later ones in the same
    // row.
    if (!line || cell->Row() >= row) continue;
    row = cell->Row();
    baseline = tops_[static_cast<size_t>(row)] + line->Ascent();
  }
  return baseline;
}

int StyleTableItem::LaidAscent() const {
  if (!hangs_) return height_;
  const int baseline = FirstRowBaseline();
  // Capped at the height so the descent, which is the remainder, cannot turn negative.
  return baseline < 0 ? height_ : std::min(baseline, height_);
}

void StyleTableItem::RectOf(const StyleTableCellItem& cell, int* left, int* top, int* right, int* bottom) const {
  *left = edges_[static_cast<size_t>(cell.Column())];
  *right = edges_[static_cast<size_t>(cell.LastColumn()) + 1];
  *top = tops_[static_cast<size_t>(cell.Row())];
  *bottom = tops_[static_cast<size_t>(cell.LastRow()) + 1];
}

// Takes laid-out lengths from the table's top left. Each cell's content goes first and its borders
// after, so the borders lie on top.
void StyleTableItem::PaintRows(int x, int top, int32_t first, int32_t last) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  // Lines on the table's right and bottom edges stay inside it.
  int maxX = x + std::max(KeptWidth() - 1, 0);
  int maxY = top + std::max(height_ - 1, 0);
  for (StyleTableCellItem* cell : CellsOfRows(first, last)) {
    const StyleTableCell* c = cell->Cell();
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    l += x;
    r = std::min(r + x, maxX);
    t += top;
    b = std::min(b + top, maxY);
    // Compared without x, as the kept width is counted from the table's left edge. Skips the
    // columns that did not fit on paper.
    if (l - x >= KeptWidth()) continue;
    // Shrunk, a cell's laid-out place says nothing of where it lands on the device.
    if (!paintingScaled_ && (r < 0 || l > device->Width() || b < 0 || t > device->Height())) continue;
    if (paintingScaled_)
      cell->PaintLines(l, t, INT_MAX);
    else
      cell->Paint(l, t + cell->Ascent());
    // Selected again for each cell, since the content just painted may have chosen another colour.
    device->SelectColor(device->TextColor());
    if (c->border & StyleTableBox::kTop) device->DrawLine(l, t, r, t);
    if (c->border & StyleTableBox::kBottom) device->DrawLine(l, b, r, b);
    if (c->border & StyleTableBox::kLeft) device->DrawLine(l, t, l, b);
    if (c->border & StyleTableBox::kRight) device->DrawLine(r, t, r, b);
  }
}

void StyleTableItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  int top = y - Ascent();
  // Has to precede the row choice, which reads the flag it sets, and stays until the table's outer
  // border is drawn.
  PaperPaint paper(*this, x, top, height_);
  // Only the rows the device shows, as a printed page paints only its run's rows.
  const auto [first, last] = paintingScaled_ ? std::pair<int32_t, int32_t>{0, rows_ - 1}
                                             : RowsBetween(-top, device->Height() - top);
  if (first <= last) PaintRows(x, top, first, last);
  if (width_ <= 0 || height_ <= 0) return;
  // The border closes at the last column shown, and one unit inside, as in PaintRows.
  int right = x + KeptWidth() - 1;
  int bottom = top + height_ - 1;
  device->SelectColor(device->TextColor());
  if (border_ & StyleTableBox::kTop) device->DrawLine(x, top, right, top);
  if (border_ & StyleTableBox::kBottom) device->DrawLine(x, bottom, right, bottom);
  if (border_ & StyleTableBox::kLeft) device->DrawLine(x, top, x, bottom);
  if (border_ & StyleTableBox::kRight) device->DrawLine(right, top, right, bottom);
}

// Right and bottom edges are excluded, so a point on a shared edge belongs to one neighbour. Where
// cells overlap the first in cell order wins. left and top are written only on a hit.
StyleTableCellItem* StyleTableItem::CellAt(int x, int y, int* left, int* top) {
  for (const auto& cell : cells_) {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    if (x >= l && x < r && y >= t && y < b) {
      *left = l;
      *top = t;
      return cell.get();
    }
  }
  return nullptr;
}

// Answers the innermost hit, with the point relative to it: an item inside the cell, else the
// cell, else the table itself.
DisplayItem* StyleTableItem::ItemAt(int x, int y, int* outX, int* outY) {
  int left = 0;
  int top = 0;
  StyleTableCellItem* cell = CellAt(x, y, &left, &top);
  *outX = x;
  *outY = y;
  if (!cell) return this;
  int px = 0;
  int py = 0;
  DisplayItem* item = cell->ItemAt(x - left, y - top, &px, &py);
  // The cell may name an item though the point lies outside that item's box, for instance beside
  // it; the cell is answered then.
  if (item && item != cell && px >= 0 && py >= 0 && px < item->Width() && py < item->Ascent() + item->Descent()) {
    *outX = px;
    *outY = py;
    return item;
  }
  *outX = x - left;
  *outY = y - top;
  return cell;
}

int32_t StyleTableItem::PositionAt(int x, int y) {
  if (y < 0) return StartPos();
  int left = 0;
  int top = 0;
  StyleTableCellItem* cell = CellAt(x, y, &left, &top);
  if (!cell) return EndPos();
  // Without lines there is nothing to resolve the point against, so the cell's start stands in.
  if (!cell->FirstLine()) return cell->StartPos();
  return cell->PositionAt(x - left, y - top);
}

// Leaves 0, 0 when no cell with lines holds the position.
void StyleTableItem::PointAt(int32_t position, int* x, int* y) {
  *x = 0;
  *y = 0;
  StyleTableCellItem* best = nullptr;
  for (const auto& cell : cells_) {
    if (!cell->FirstLine()) continue;
    if (position < cell->StartPos() || position > cell->EndPos()) continue;
    // Both ends of a cell count as inside, so several cells can match one position; the leftmost
    // column wins, then the topmost row.
    if (!best || cell->Column() < best->Column() || (cell->Column() == best->Column() && cell->Row() < best->Row()))
      best = cell.get();
  }
  if (!best) return;
  int l = 0;
  int t = 0;
  int r = 0;
  int b = 0;
  RectOf(*best, &l, &t, &r, &b);
  best->PointAt(position, x, y);
  *x += l;
  *y += t;
}

// Paints the selected ranges over the visible cells line by line, then moves span->range past the
// table for whatever the caller paints next.
void StyleTableItem::PaintSelection(PaintSpan* span) {
  if (!span || !span->range) return;
  int top = span->baseline + BaselineShift() - LaidAscent();
  RangeItem* first = span->range;
  RangeItem* range = first;
  int32_t lastStart = INT32_MIN;
  // Only the cells of the rows the device shows, as Paint; a cell's first range is looked up in
  // the list when the painter has one.
  OutputDevice* device = CurrentOutputDevice();
  const auto [firstRow, lastRow] = device ? RowsBetween(-top, device->Height() - top) : std::pair<int32_t, int32_t>{0, -1};
  for (StyleTableCellItem* cell : CellsOfRows(firstRow, lastRow)) {
    int32_t start = cell->StartPos();
    // Ranges are walked forward, but cell order need not follow text order. For cells starting at
    // 10, 50 and 30 the third has to search from the first range again, or it would miss ranges
    // already passed.
    if (start < lastStart) range = first;
    lastStart = start;
    // Not a break: a later cell that starts earlier can still bring the walk back to the first
    // range.
    if (!range) continue;
    range = SeekRange(*span, range, start);
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    int lineTop = top + t;
    for (LineBox* line = cell->FirstLine(); line && range; line = line->Next()) {
      range = line->PaintRanges(span->left + l + LineLeft(line), lineTop, LineAvailable(*cell, line), range, span->list);
      lineTop += line->Height();
    }
  }
  // Starts from the first range, not from where the cells left off, because which cells were
  // walked depends on the rows the device shows.
  int32_t tableStart = StartPos();
  while (first && first->End() < tableStart) first = first->NextItem();
  // What follows the table needs no range that ends inside it.
  span->range = SeekRange(*span, first, EndPos());
}

// The table's own answer comes first, then the lines cell by cell; the first non-zero answer ends
// the search.
int StyleTableItem::MatchesLocate(LocateRequest& request, int x, int y) {
  if (int answer = DisplayItem::MatchesLocate(request, x, y)) return answer;
  int top = y - LaidAscent();
  for (const auto& cell : cells_) {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    int lineTop = top + t;
    for (LineBox* line = cell->FirstLine(); line; line = line->Next()) {
      if (int answer = line->FindObject(request, x + l + LineLeft(line), lineTop, LineAvailable(*cell, line)))
        return answer;
      lineTop += line->Height();
    }
  }
  return 0;
}

// The result is measured from the table's top left, unlike MatchesLocate, which works from the
// line's position.
DisplayItem* StyleTableItem::FindItemOfBox(LayoutBox* box, int* outX, int* outY) {
  if (DisplayItem* self = DisplayItem::FindItemOfBox(box, outX, outY)) return self;
  for (const auto& cell : cells_) {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    int lineTop = t;
    for (LineBox* line = cell->FirstLine(); line; line = line->Next()) {
      // Where the line's first item stands; each item's width is then added to reach the next one.
      int left = line->PlacedX(l + LineLeft(line), LineAvailable(*cell, line));
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
        int ix = 0;
        int iy = 0;
        // Items share the line's baseline: with a line ascent of 20 and an item ascent of 12, the
        // item's top is 8 below the line's.
        if (DisplayItem* found = item->FindItemOfBox(box, &ix, &iy)) {
          *outX = left + ix;
          *outY = lineTop + line->Ascent() - item->Ascent() + iy;
          return found;
        }
        left += item->Width();
      }
      lineTop += line->Height();
    }
  }
  return nullptr;
}

// Passes the notice to the items of every cell, on the device or not, each line at the place where
// it stands.
int StyleTableItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  (void)lineAscent, (void)lineDescent;
  int top = y - LaidAscent();
  for (const auto& cell : cells_) {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    RectOf(*cell, &l, &t, &r, &b);
    int lineTop = top + t;
    for (LineBox* line = cell->FirstLine(); line; line = line->Next()) {
      line->PlaceItems(x + l + LineLeft(line), lineTop, LineAvailable(*cell, line), kind, argument);
      lineTop += line->Height();
    }
  }
  return 0;
}

void StyleTableItem::SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) {
  // Each slice holds a counted reference to the table, which keeps its grid and cells alive while
  // any slice remains.
  CountedRef<StyleTableItem> self = CountedRef<StyleTableItem>::Adopt(this);
  const int32_t rows = rows_;
  // A break may follow a row unless a cell spans from it into the next.
  std::vector<bool> breakAfter(static_cast<size_t>(std::max(rows, 0)), true);
  // A cell over rows 1 to 3 forbids a break after rows 1 and 2 but not after 3.
  for (const auto& cell : cells_)
    for (int32_t r = cell->Row(); r < cell->LastRow(); ++r) breakAfter[static_cast<size_t>(r)] = false;
  // Laid-out lengths throughout: a table shrunk to paper measures the page's room as laid out.
  const int gap = Laid(kSliceGap);
  pageHeight = Laid(pageHeight);
  int room = Laid(spaceLeft);
  int32_t cut = -1;
  // Makes tops_[i] - offset the height the slice would take, gaps included. The first slice has a
  // gap below only, hence -gap; later ones have one on both sides, hence twice the gap once a cut
  // is made.
  int offset = -gap;
  for (int32_t i = 1; i <= rows; ++i) {
    // With a gap of 8, tops 0, 30, 60, 90, 120 and room 80, the heights tried are 38, 68 and 98.
    // Row 2 overflows, so the slice holds rows 0 and 1 and the next one starts its count at 30 +
    // 16 = 46.
    if (tops_[static_cast<size_t>(i)] - offset <= room) continue;
    // Row i - 1 overflows: cut after the last row above it that allows a break.
    int32_t j = -1;
    // Stops above the previous cut, so a slice found here holds at least one row.
    for (int32_t k = i - 2; k > cut; --k) {
      if (breakAfter[static_cast<size_t>(k)]) {
        j = k;
        break;
      }
    }
    if (j < 0) {
      // Nothing to cut at above: the slice takes the first run of rows however tall.
      for (int32_t k = std::max(i - 1, cut + 1); k < rows; ++k) {
        if (breakAfter[static_cast<size_t>(k)] || k == rows - 1) {
          j = k;
          break;
        }
      }
    }
    // A cut after the last row would leave nothing to follow; the remainder becomes the last slice
    // below.
    if (j < 0 || j >= rows - 1) break;
    items.Append(new StyleTableRowItem(self, cut + 1, j, false));
    cut = j;
    offset = tops_[static_cast<size_t>(j) + 1] - 2 * gap;
    room = pageHeight;
    // With the loop's own step, the next row tested is the first of the new slice.
    i = j + 1;
  }
  // Covers the whole table if nothing was cut. A table without rows gives first 0 and last -1, the
  // empty slice that the row item's methods test for. The row count is a local copy, as the
  // reference is given away here.
  items.Append(new StyleTableRowItem(std::move(self), cut + 1, rows - 1, true));
}

StyleTableRowItem::StyleTableRowItem(CountedRef<StyleTableItem> table, int32_t first, int32_t last, bool lastSlice)
    : DisplayItem(table->Box()), table_(std::move(table)), first_(first), last_(last), lastSlice_(lastSlice) {}

// A slice over tops 60 to 120 that is neither first nor last answers 68 unscaled: its rows and the
// gap above. The gap is added after scaling, so it keeps its size on paper. A hanging slice counts
// only down to its baseline.
int StyleTableRowItem::Ascent() {
  const std::vector<int>& tops = table_->RowTops();
  if (last_ < first_) return 0;
  int height = tops[static_cast<size_t>(last_) + 1] - tops[static_cast<size_t>(first_)];
  if (hangAscent_ >= 0) return table_->Shown(std::min(hangAscent_, height));
  return table_->Shown(height) + (first_ != 0 ? kSliceGap : 0);
}

int StyleTableRowItem::Descent() {
  int descent = last_ != table_->Rows() - 1 ? kSliceGap : 0;
  // Hanging, the rows below the baseline go here: with a baseline of 12, rows 60 high and a gap
  // below, 48 + 8 = 56.
  if (hangAscent_ >= 0 && last_ >= first_) {
    const std::vector<int>& tops = table_->RowTops();
    descent += table_->Shown(tops[static_cast<size_t>(last_) + 1] - tops[static_cast<size_t>(first_)]) - Ascent();
  }
  return descent;
}

// Unlike the table's version this never refits the width, since the rows are already cut to the
// present layout.
bool StyleTableRowItem::JoinLabelLine(int room) {
  if (first_ != 0 || last_ < first_ || Width() > room) return false;
  const int baseline = table_->FirstRowBaseline();
  if (baseline < 0) return false;
  hangAscent_ = baseline;
  return true;
}

// Undoes the gap that Ascent() counts above every slice but the first.
int StyleTableRowItem::SliceTop(int y) { return y - Ascent() + (first_ != 0 ? kSliceGap : 0); }

// Where the whole table's top would lie, so that row tops and cell rectangles apply unchanged: a
// slice that begins at 60 in the table and stands at 10 gives -50.
int StyleTableRowItem::TableTop(int y) {
  if (last_ < first_) return y;
  // Laid out from the slice's top on: a shrunk table is scaled about it.
  return SliceTop(y) - table_->RowTops()[static_cast<size_t>(first_)];
}

void StyleTableRowItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || last_ < first_) return;
  const std::vector<int>& tops = table_->RowTops();
  {
    // Scoped so that scaling and clipping end before the side borders are drawn below.
    StyleTableItem::PaperPaint paper(*table_, x, SliceTop(y),
                                     tops[static_cast<size_t>(last_) + 1] - tops[static_cast<size_t>(first_)]);
    PaintSliceRows(x, TableTop(y));
  }
  // Shown lengths from here on. The sides run over the full ascent and descent, gaps included, so
  // they continue from page to page.
  const int right = x + std::max(table_->Width() - 1, 0);
  const int top = y - Ascent();
  const int bottom = y + Descent();
  device->SelectColor(device->TextColor());
  const uint8_t border = table_->Border();
  if (border & StyleTableBox::kLeft) device->DrawLine(x, top, x, bottom);
  if (border & StyleTableBox::kRight) device->DrawLine(right, top, right, bottom);
}

void StyleTableRowItem::PaintSliceRows(int x, int tableTop) {
  OutputDevice* device = CurrentOutputDevice();
  table_->PaintRows(x, tableTop, first_, last_);
  const std::vector<int>& tops = table_->RowTops();
  int sliceTop = tableTop + tops[static_cast<size_t>(first_)];
  int right = x + std::max(table_->KeptWidth() - 1, 0);
  device->SelectColor(device->TextColor());
  // The line under the cells just above the slice, drawn again at its top.
  for (const auto& cell : table_->Cells()) {
    const StyleTableCell* c = cell->Cell();
    // A cell ending just above the slice was painted with the slice before. For the first slice
    // the row sought is -1, which no cell has.
    if (cell->LastRow() != first_ - 1 || !(c->border & StyleTableBox::kBottom)) continue;
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    table_->RectOf(*cell, &l, &t, &r, &b);
    device->DrawLine(x + l, sliceTop, std::min(x + r, right), sliceTop);
  }
  uint8_t border = table_->Border();
  // The table's last line is drawn one unit up, inside its height, as PaintRows does for the
  // cells.
  int sliceBottom = tableTop + tops[static_cast<size_t>(last_) + 1] - (lastSlice_ ? 1 : 0);
  // The outer top border belongs to the first slice and the outer bottom one to the last; slices
  // between show neither.
  if ((border & StyleTableBox::kTop) && first_ == 0) device->DrawLine(x, sliceTop, right, sliceTop);
  if ((border & StyleTableBox::kBottom) && lastSlice_) device->DrawLine(x, sliceBottom, right, sliceBottom);
}

int StyleTableRowItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  (void)lineAscent, (void)lineDescent;
  if (last_ < first_) return 0;
  int tableTop = TableTop(y);
  for (const auto& cell : table_->Cells()) {
    // Breaks never cut through a cell and the slices share out all the rows, so each cell's items
    // are placed by exactly one slice.
    if (cell->Row() < first_ || cell->Row() > last_) continue;
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    table_->RectOf(*cell, &l, &t, &r, &b);
    int lineTop = tableTop + t;
    for (LineBox* line = cell->FirstLine(); line; line = line->Next()) {
      line->PlaceItems(x + l + LineLeft(line), lineTop, LineAvailable(*cell, line), kind, argument);
      lineTop += line->Height();
    }
  }
  return 0;
}

}  // namespace vm
