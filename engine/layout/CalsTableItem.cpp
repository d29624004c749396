// The CALS table item: cell lines, column sizing, painting, hit tests, positions and page slices.
#include "layout/CalsTableItem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "layout/CalsTableBox.h"
#include "layout/CurrentView.h"
#include "layout/GenTextBox.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutView.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "layout/PrintJob.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/TabItem.h"
#include "layout/ShrunkTablePaint.h"
#include "layout/TableColumnsLost.h"
#include "layout/CharFormat.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/StrRoutines.h"
#include "search/RangeItem.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

constexpr int kMinCellHeightPoints = 12;
// The least a column keeps on paper beside its cells' indents: room for a character.
constexpr int kCharacterRoomPoints = 12;

int LineAlignment(uint8_t cellFlags) {
  switch (cellFlags & CalsCell::kAlignMask) {
    case CalsCell::kAlignLeft:
      return 0;
    case CalsCell::kAlignRight:
      return 32;
    case CalsCell::kAlignCenter:
      return 16;
    default:
      return -1;
  }
}

// A tab that a sheet generates to part cells in exported text (the grid parts its own cells).
bool IsGeneratedTab(DisplayItem* item) {
  return dynamic_cast<TabItem*>(item) && dynamic_cast<GenTextBox*>(item->Box());
}

// The item of the line under x (from the line area's left), past items without width; the
// last one beyond the line's end. `px` becomes x from the item's left.
DisplayItem* ItemUnder(LineBox* line, int x, int available, int* px) {
  int left = line->PlacedX(0, available);
  DisplayItem* found = nullptr;
  for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
    int width = item->Width();
    if (width > 0 || !found) {
      found = item;
      *px = x - left;
    }
    if (width > 0 && x < left + width) break;
    left += width;
  }
  return found;
}

// `room` shared among the columns above their base widths in proportion to their weights (alike
// when no column has weight), none past its cap: a column that reaches its cap keeps it and the
// rest is shared again among the others.
std::vector<int64_t> Spread(int64_t room, std::vector<int64_t> widths, const std::vector<int64_t>& cap,
                            const std::vector<int64_t>& weight) {
  const size_t columns = widths.size();
  std::vector<bool> open(columns);
  for (size_t c = 0; c < columns; ++c) open[c] = cap[c] > widths[c];
  while (room > 0) {
    int64_t total = 0;
    int64_t count = 0;
    for (size_t c = 0; c < columns; ++c) {
      if (!open[c]) continue;
      total += weight[c];
      ++count;
    }
    if (count == 0) break;
    auto share = [&](size_t c) { return total > 0 ? room * weight[c] / total : room / count; };
    bool capped = false;
    for (size_t c = 0; c < columns && !capped; ++c) {
      if (!open[c] || widths[c] + share(c) < cap[c]) continue;
      room -= cap[c] - widths[c];
      widths[c] = cap[c];
      open[c] = false;
      capped = true;
    }
    if (capped) continue;
    int64_t given = 0;
    size_t last = 0;
    for (size_t c = 0; c < columns; ++c) {
      if (!open[c]) continue;
      const int64_t add = share(c);
      widths[c] += add;
      given += add;
      last = c;
    }
    widths[last] += room - given;  // what rounding left over
    break;
  }
  return widths;
}

// Column widths that share `width`. With room for every column's least width, each gets it and
// the rest goes by the weights `spare` (the stars where the sheet gave them, else what more the
// natural width asks). Without, every column starts from its floor and the rest goes by the
// weights `share` (the stars, else the natural widths), none past its least width; content of a
// column left below its least width wraps at characters. Floors wider than the width are kept.
std::vector<int64_t> ShareWidth(int64_t width, const std::vector<int64_t>& floor, const std::vector<int64_t>& least,
                                const std::vector<int64_t>& spare, const std::vector<int64_t>& share) {
  int64_t leastTotal = 0;
  int64_t floorTotal = 0;
  for (size_t c = 0; c < least.size(); ++c) {
    leastTotal += least[c];
    floorTotal += floor[c];
  }
  if (leastTotal <= width) return Spread(width - leastTotal, least, std::vector<int64_t>(least.size(), INT64_MAX / 4), spare);
  if (floorTotal >= width) return floor;
  return Spread(width - floorTotal, floor, least, share);
}

}  // namespace

// ---- cell blocks -----------------------------------------------------------------------------

LineBox* CalsCellBlock::FirstLine() const { return static_cast<LineBox*>(lines_.First()); }

int CalsCellBlock::LineLeft(LineBox* line) { return line->LeftIndent(); }

int CalsCellBlock::LineAvailable(LineBox* line) const {
  return width_ - line->LeftIndent() - line->RightIndent();
}

int CalsCellBlock::Indents() const {
  LineBox* line = FirstLine();
  return line ? line->LeftIndent() + line->RightIndent() : 0;
}

int CalsCellBlock::ContentTop(int cellHeight) const {
  if (cell_->flags & CalsCell::kMiddle) return (cellHeight - contentHeight_) / 2;
  if (cell_->flags & CalsCell::kBottom) return cellHeight - contentHeight_;
  return 0;
}

void CalsCellBlock::BuildLines(int width, bool wrapWide) {
  NodeList items;
  if (!built_) {
    if (LayoutBox* first = cell_->FirstBox()) {
      if (SgmlDoc* document = CurrentLayoutDocument()) document->Locations().FindFrom(first->Position());
    }
    for (LayoutBox* box = cell_->FirstBox(); box; box = box->Next()) box->EmitItems(items);
    // Only the tabs before the cell's content part it from the cell before; those of an
    // ENTRYTBL's inner entries part them from each other inside the cell.
    for (auto* item = static_cast<DisplayItem*>(items.First()); item;) {
      auto* next = item->Next();
      if (IsGeneratedTab(item)) {
        items.Remove(item);
        delete item;
      } else if (item->Width() > 0) {
        break;
      }
      item = next;
    }
  } else {
    for (LineBox* line = FirstLine(); line; line = line->Next()) line->TakeItems(items);
    lines_.DeleteAll();
  }
  width_ = width;
  // On paper a cell wraps what is wider than its column as the body does, with a narrower
  // indent in a narrow column.
  LineBreakRules rules =
      wrapWide ? WrapRules(std::min(PointsToDeviceX(kContinuationIndentPoints), width / 4)) : LineBreakRules{};
  rules.width = width;
  rules.blockStartsNewLine = true;
  rules.fitEveryItem = true;
  rules.spaceBeforeOnBlockStarts = true;
  int alignment = LineAlignment(cell_->flags);
  if (alignment >= 0) {
    rules.newLine = [alignment](DisplayItem* item, int available) {
      return new AlignedLineBox(item, available, alignment);
    };
  }
  BreakIntoLines(items, lines_, rules);
  // The space above the cell's first block stays out of the cell: a paragraph starts level with
  // the plain text of the cells beside it.
  if (LineBox* first = FirstLine(); first && first->IsBlockStart() && first->FirstItem())
    first->AddToAscent(-first->FirstItem()->SpaceBefore());
  contentHeight_ = 0;
  for (LineBox* line = FirstLine(); line; line = line->Next()) contentHeight_ += line->Height();
  height_ = std::max(contentHeight_, PointsToDeviceY(kMinCellHeightPoints));
  if (built_) return;
  built_ = true;
  maxWidth_ = 0;
  minWidth_ = 0;
  for (LineBox* line = FirstLine(); line; line = line->Next()) {
    int indents = line->LeftIndent() + line->RightIndent();
    maxWidth_ = std::max(maxWidth_, line->Width() + indents);
    // The widest run of items that no break may separate.
    int run = 0;
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
      run += item->MinWidth();
      minWidth_ = std::max(minWidth_, run + indents);
      if (item->CanBreakAfter()) run = 0;
    }
  }
}

// ---- grid layouts ----------------------------------------------------------------------------

void CalsGridLayout::IndexRows() {
  const size_t rows = static_cast<size_t>(std::max(grid->rows, 0));
  auto rowOf = [&](const CalsCellBlock& block) {
    return static_cast<size_t>(std::clamp<int32_t>(block.Cell()->row, 0, std::max(grid->rows - 1, 0)));
  };
  rowStart.assign(rows + 1, 0);
  byRow.assign(rows > 0 ? blocks.size() : 0, nullptr);
  if (rows == 0) return;
  for (const auto& block : blocks) ++rowStart[rowOf(*block) + 1];
  for (size_t r = 0; r < rows; ++r) rowStart[r + 1] += rowStart[r];
  std::vector<size_t> next(rowStart.begin(), rowStart.end() - 1);
  for (const auto& block : blocks) byRow[next[rowOf(*block)]++] = block.get();
  reach.assign(rows, 0);
  for (const auto& block : blocks) {
    const size_t row = rowOf(*block);
    reach[row] = std::max(reach[row], std::min(block->Cell()->LastRow(), grid->rows - 1));
  }
  for (size_t r = 0; r < rows; ++r) reach[r] = std::max(reach[r], std::max(r > 0 ? reach[r - 1] : 0, static_cast<int32_t>(r)));
}

std::pair<int32_t, int32_t> CalsGridLayout::RowsBetween(int from, int to) const {
  const auto rows = static_cast<int32_t>(std::min(bottom.size(), reach.size()));
  if (rows == 0 || to < 0) return {0, -1};
  // The first row ending at or below `from`, then the first row whose cells reach it; the last
  // row beginning at or above `to` (each row begins where the one before it ends).
  const auto shown = static_cast<int32_t>(std::lower_bound(bottom.begin(), bottom.begin() + rows, from) - bottom.begin());
  if (shown == rows) return {0, -1};
  const auto first = static_cast<int32_t>(std::lower_bound(reach.begin(), reach.begin() + rows, shown) - reach.begin());
  const auto last = static_cast<int32_t>(std::upper_bound(bottom.begin(), bottom.begin() + rows, to) - bottom.begin());
  return {first, std::min(last, rows - 1)};
}

std::span<CalsCellBlock* const> CalsGridLayout::BlocksOfRows(int32_t first, int32_t last) const {
  const int32_t rows = static_cast<int32_t>(rowStart.size()) - 1;
  first = std::max(first, 0);
  last = std::min(last, rows - 1);
  if (first > last) return {};
  const size_t from = rowStart[static_cast<size_t>(first)];
  return {byRow.data() + from, rowStart[static_cast<size_t>(last) + 1] - from};
}

// ---- the table item --------------------------------------------------------------------------

CalsTableItem::CalsTableItem(CalsTableBox* box) : DisplayItem(box), pageWide_(box->PageWide()) {
  int32_t firstRow = 0;
  for (CalsGrid* grid = box->FirstGrid(); grid; grid = grid->Next()) {
    CalsGridLayout layout;
    layout.grid = grid;
    layout.firstRow = firstRow;
    firstRow += grid->rows;
    layout.right.assign(static_cast<size_t>(grid->columns), 0);
    layout.bottom.assign(static_cast<size_t>(std::max(grid->rows, 0)), 0);
    const size_t columns = static_cast<size_t>(grid->columns);
    auto nominalLeft = [&](int32_t column) { return column > 0 ? grid->nominalRight[static_cast<size_t>(column - 1)] : 0; };
    auto fixedBefore = [&](int32_t column) { return column > 0 ? grid->cumulativeFixed[static_cast<size_t>(column - 1)] : 0; };
    auto starsBefore = [&](int32_t column) { return column > 0 ? grid->cumulativeStars[static_cast<size_t>(column - 1)] : 0; };
    // Per column, through it: the least and the natural width of the columns so far.
    std::vector<int64_t> least(columns, 0);
    std::vector<int64_t> natural(columns, 0);
    std::vector<std::vector<std::pair<CalsCell*, CalsCellBlock*>>> endingAt(columns);
    double leastRatio = 0;
    double naturalRatio = 0;
    for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next()) {
      auto block = std::make_unique<CalsCellBlock>(cell);
      int32_t last = std::min(cell->LastColumn(), grid->columns - 1);
      int nominal = PointsToDeviceX(grid->nominalRight[static_cast<size_t>(last)] - nominalLeft(cell->column));
      block->BuildLines(std::max(nominal, 0));
      int32_t stars = grid->cumulativeStars[static_cast<size_t>(last)] - starsBefore(cell->column);
      if (stars > 0) {
        int fixed = PointsToDeviceX((grid->cumulativeFixed[static_cast<size_t>(last)] - fixedBefore(cell->column)) / 10);
        leastRatio = std::max(leastRatio, double(std::max(block->MinWidth() - fixed, 0)) / stars);
        naturalRatio = std::max(naturalRatio, double(std::max(block->MaxWidth() - fixed, 0)) / stars);
      }
      endingAt[static_cast<size_t>(last)].push_back({cell, block.get()});
      layout.blocks.push_back(std::move(block));
    }
    for (size_t c = 0; c < columns; ++c) {
      if (c > 0) {
        least[c] = std::max(least[c], least[c - 1]);
        natural[c] = std::max(natural[c], natural[c - 1]);
      }
      for (auto [cell, block] : endingAt[c]) {
        int32_t last = static_cast<int32_t>(c);
        int32_t stars = grid->cumulativeStars[c] - starsBefore(cell->column);
        int cellLeast = block->MinWidth();
        int cellNatural = block->MaxWidth();
        if (stars == 0) {
          // A span of fixed columns is as wide as they are, whatever its content.
          cellLeast = cellNatural = PointsToDeviceX(grid->nominalRight[c] - nominalLeft(cell->column));
        }
        int64_t before = cell->column > 0 ? least[static_cast<size_t>(cell->column - 1)] : 0;
        least[c] = std::max(least[c], before + cellLeast);
        before = cell->column > 0 ? natural[static_cast<size_t>(cell->column - 1)] : 0;
        natural[c] = std::max(natural[c], before + cellNatural);
        (void)last;
      }
    }
    if (columns > 0) {
      int64_t fixed = PointsToDeviceX(grid->TotalFixed() / 10);
      int32_t stars = grid->TotalStars();
      int64_t leastWidth = least.back();
      int64_t naturalWidth = natural.back();
      leastWidth = std::max<int64_t>(leastWidth, fixed + static_cast<int64_t>(std::ceil(leastRatio * stars)));
      naturalWidth = std::max<int64_t>(naturalWidth, fixed + static_cast<int64_t>(std::ceil(naturalRatio * stars)));
      layout.minWidth = static_cast<int>(std::min<int64_t>(leastWidth, INT_MAX / 4));
      layout.maxWidth = static_cast<int>(std::min<int64_t>(std::max(naturalWidth, leastWidth), INT_MAX / 4));
    }
    minWidth_ = std::max(minWidth_, layout.minWidth);
    maxWidth_ = std::max(maxWidth_, layout.maxWidth);
    layout.IndexRows();
    grids_.push_back(std::move(layout));
  }
  OutputDevice* device = CurrentOutputDevice();
  const int width = device ? device->Width() : 0;
  // Paper cannot scroll: what is wider than the body is fitted to it (the screen keeps the
  // least width and scrolls sideways).
  if (PrintLayoutDepth() > 0 && width > 0 && minWidth_ > width) {
    FitToPaper(width);
  } else {
    LayOut(width);
  }
}

CalsTableItem::~CalsTableItem() = default;

void CalsTableItem::LayOut(int width) {
  for (CalsGridLayout& layout : grids_) {
    CalsGrid* grid = layout.grid;
    if (grid->columns <= 0 || grid->rows <= 0) continue;
    const size_t columns = static_cast<size_t>(grid->columns);
    int64_t fixed = PointsToDeviceX(grid->TotalFixed() / 10);
    int64_t room = width - fixed;
    int32_t stars = grid->TotalStars();
    for (size_t c = 0; c < columns; ++c) {
      int64_t right = PointsToDeviceX(grid->cumulativeFixed[c] / 10);
      if (stars > 0 && room > 0) right += room * grid->cumulativeStars[c] / stars;
      layout.right[c] = static_cast<int>(std::min<int64_t>(right, INT_MAX / 4));
    }
  }
  PlaceCells(false);
}

void CalsTableItem::LayOutToFit(int width, int64_t* need) {
  const int characterRoom = std::max(PointsToDeviceX(kCharacterRoomPoints), 1);
  for (CalsGridLayout& layout : grids_) {
    CalsGrid* grid = layout.grid;
    if (grid->columns <= 0 || grid->rows <= 0) continue;
    const size_t columns = static_cast<size_t>(grid->columns);
    // Natural widths: a fixed column its own, another the widest content of its one-column
    // cells; what spanning cells need beyond their columns is shared among those columns.
    std::vector<int64_t> natural(columns, 0);
    std::vector<int64_t> least(columns, 0);
    std::vector<int64_t> floor(columns, characterRoom);
    auto starsOf = [&](size_t c) { return grid->cumulativeStars[c] - (c > 0 ? grid->cumulativeStars[c - 1] : 0); };
    auto nominalOf = [&](size_t c) {
      return PointsToDeviceX(grid->nominalRight[c] - (c > 0 ? grid->nominalRight[c - 1] : 0));
    };
    for (size_t c = 0; c < columns; ++c)
      if (starsOf(c) == 0) natural[c] = least[c] = std::max(nominalOf(c), 0);
    for (const auto& block : layout.blocks) {
      CalsCell* cell = block->Cell();
      const auto first = static_cast<size_t>(cell->column);
      if (cell->LastColumn() != cell->column || first >= columns) continue;
      floor[first] = std::max<int64_t>(floor[first], block->Indents() + characterRoom);
      if (starsOf(first) == 0) continue;
      natural[first] = std::max<int64_t>(natural[first], block->MaxWidth());
      least[first] = std::max<int64_t>(least[first], block->MinWidth());
    }
    // What spanning cells need beyond their columns is shared among those columns.
    for (const auto& block : layout.blocks) {
      CalsCell* cell = block->Cell();
      const auto first = static_cast<size_t>(cell->column);
      const auto last = static_cast<size_t>(std::min(cell->LastColumn(), grid->columns - 1));
      if (last == first || first >= columns) continue;
      int64_t have = 0;
      for (size_t c = first; c <= last; ++c) have += natural[c];
      if (int64_t need = block->MaxWidth() - have; need > 0)
        for (size_t c = first; c <= last; ++c) natural[c] += need / static_cast<int64_t>(last - first + 1);
    }
    for (size_t c = 0; c < columns; ++c) {
      least[c] = std::max(least[c], floor[c]);
      natural[c] = std::max(natural[c], least[c]);
    }
    // Stars that differ say how the columns share the width (fixed columns take no more than
    // their floor or least width); columns of one star each (no COLWIDTH) or of fixed widths
    // share it by their content.
    int32_t firstStars = 0;
    bool starsDiffer = false;
    for (size_t c = 0; c < columns; ++c) {
      if (starsOf(c) == 0) continue;
      if (firstStars == 0) firstStars = starsOf(c);
      starsDiffer = starsDiffer || starsOf(c) != firstStars;
    }
    std::vector<int64_t> spare(columns);
    std::vector<int64_t> share(columns);
    for (size_t c = 0; c < columns; ++c) {
      spare[c] = starsDiffer ? starsOf(c) : natural[c] - least[c];
      share[c] = starsDiffer ? starsOf(c) : natural[c];
    }
    if (need) {
      int64_t total = 0;
      for (int64_t column : least) total += column;
      *need = std::max(*need, total);
      continue;
    }
    std::vector<int64_t> widths = ShareWidth(width, floor, least, spare, share);
    int64_t right = 0;
    for (size_t c = 0; c < columns; ++c) {
      right += widths[c];
      layout.right[c] = static_cast<int>(std::min<int64_t>(right, INT_MAX / 4));
    }
  }
  if (!need) PlaceCells(true);
}

int CalsTableItem::SmallestTextSize() const {
  int smallest = 0;
  for (const CalsGridLayout& grid : grids_)
    for (CalsCell* cell = grid.grid->FirstCell(); cell; cell = cell->Next())
      for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
        if (CharFormat* format = box->Format(); format && format->EffectiveSize() > 0)
          smallest = smallest ? std::min<int>(smallest, format->EffectiveSize()) : format->EffectiveSize();
  return smallest;
}

void CalsTableItem::FitToPaper(int width) {
  fitted_ = true;
  // The laid-out width whose longest words fit, shown at width / laid; no smaller than the
  // smallest text allows.
  int64_t need = 0;
  LayOutToFit(width, &need);
  const int smallest = SmallestTextSize();
  int64_t laid = std::max<int64_t>(need, width);
  if (smallest > kLeastPrintedPoints * 100) {
    laid = std::min<int64_t>(laid, int64_t{width} * smallest / (kLeastPrintedPoints * 100));
  } else {
    laid = width;
  }
  laid = std::min<int64_t>(laid, INT_MAX / 4);
  scaleNum_ = width;
  scaleDen_ = static_cast<int>(laid);
  if (scaleNum_ == scaleDen_) scaleNum_ = scaleDen_ = 1;
  LayOutToFit(static_cast<int>(laid));
  // Columns whose least room passes even that are not shown: the table ends at the last column
  // that fits whole.
  bool lost = false;
  for (CalsGridLayout& layout : grids_) {
    layout.kept = INT_MAX;
    if (layout.right.empty() || layout.right.back() <= laid) continue;
    int kept = 0;
    for (int right : layout.right)
      if (right <= laid) kept = right;
    layout.kept = kept;
    lost = true;
  }
  // The table is as wide as its widest grid shown.
  keptWidth_ = INT_MAX;
  if (!lost) return;
  keptWidth_ = 0;
  for (const CalsGridLayout& layout : grids_) keptWidth_ = std::max(keptWidth_, std::min(layout.width, layout.kept));
}

int CalsTableItem::Shown(int laid) const { return ShownLength(laid, scaleNum_, scaleDen_); }

int CalsTableItem::Laid(int shown) const { return LaidLength(shown, scaleNum_, scaleDen_); }

std::string CalsTableItem::LostColumns() const {
  std::string text;
  for (const CalsGridLayout& layout : grids_) {
    if (layout.kept == INT_MAX) continue;
    int32_t first = 0;
    while (first < layout.grid->columns && layout.right[static_cast<size_t>(first)] <= layout.kept) ++first;
    const std::string columns = ColumnsLostText(first, layout.grid->columns);
    if (text.find(columns) == std::string::npos) text += (text.empty() ? "" : ", ") + columns;
  }
  return text;
}

namespace {

// The first element of the type below the element, depth first.
ElemNode* FirstOfType(ElemNode* element, const char* type) {
  for (ElemNode* child = element ? element->FirstChild() : nullptr; child; child = child->NextSibling()) {
    if (StrCmpI(child->TypeNameText(), type) == 0) return child;
    if (ElemNode* found = FirstOfType(child, type)) return found;
  }
  return nullptr;
}

}  // namespace

void CalsTableItem::ReportLostColumns() {
  auto* box = static_cast<CalsTableBox*>(Box());
  ReportTableColumnsLost(box, FirstOfType(box->Table(), "ENTRY"), LostColumns());
}

void CalsTableItem::PlaceCells(bool wrapWide) {
  width_ = 0;
  height_ = 0;
  for (CalsGridLayout& layout : grids_) {
    CalsGrid* grid = layout.grid;
    layout.top = height_;
    layout.width = 0;
    layout.height = 0;
    if (grid->columns <= 0 || grid->rows <= 0) continue;
    std::fill(layout.bottom.begin(), layout.bottom.end(), 0);
    const size_t rows = static_cast<size_t>(grid->rows);
    std::vector<std::vector<CalsCellBlock*>> endingAt(rows);
    for (auto& block : layout.blocks) {
      CalsCell* cell = block->Cell();
      int32_t last = std::min(cell->LastColumn(), grid->columns - 1);
      block->BuildLines(std::max(layout.right[static_cast<size_t>(last)] - layout.Left(cell->column), 0), wrapWide);
      int32_t lastRow = std::min(cell->LastRow(), grid->rows - 1);
      endingAt[static_cast<size_t>(lastRow)].push_back(block.get());
    }
    for (size_t r = 0; r < rows; ++r) {
      if (r > 0) layout.bottom[r] = std::max(layout.bottom[r], layout.bottom[r - 1]);
      for (CalsCellBlock* block : endingAt[r])
        layout.bottom[r] = std::max(layout.bottom[r], layout.Top(block->Cell()->row) + block->Height());
    }
    layout.width = layout.right.back();
    layout.height = layout.bottom.back();
    width_ = std::max(width_, layout.width);
    height_ += layout.height;
  }
}

void CalsTableItem::FitWidth(int width) {
  if (width < minWidth_ && PrintLayoutDepth() > 0 && width > 0) {
    if (width != Width() || !fitted_) FitToPaper(width);
    return;
  }
  fitted_ = false;
  scaleNum_ = scaleDen_ = 1;
  keptWidth_ = INT_MAX;
  for (CalsGridLayout& layout : grids_) layout.kept = INT_MAX;
  if (width < minWidth_) width = minWidth_;
  if (width > maxWidth_ && !pageWide_) width = maxWidth_;
  if (width != width_) LayOut(width);
}

bool CalsTableItem::JoinLabelLine(int room) {
  if (room <= 0 || RowBaseline(0) < 0) return false;
  // Paper shrinks a table wider than the room into it, as it would into a whole line, as long as
  // that loses no column; the screen keeps the least width and scrolls.
  const bool paper = PrintLayoutDepth() > 0;
  if (room < minWidth_ && !paper) return false;
  if (Width() <= room) {
    hangs_ = true;
    return true;
  }
  const int before = Width();
  FitWidth(room);
  if (Width() <= room && LostColumns().empty()) {
    hangs_ = true;
    return true;
  }
  // On a line of its own the table is fitted again from where it was.
  FitWidth(before);
  return false;
}

int CalsTableItem::LaidAscent() const {
  if (!hangs_) return height_;
  const int baseline = RowBaseline(0);
  return baseline < 0 ? height_ : std::min(baseline, height_);
}

int32_t CalsTableItem::Length() { return Box()->TextLength(); }

CalsCellRect CalsTableItem::RectOf(const CalsGridLayout& grid, const CalsCell* cell) const {
  int32_t last = std::min(cell->LastColumn(), grid.grid->columns - 1);
  int32_t lastRow = std::min(cell->LastRow(), grid.grid->rows - 1);
  return {grid.Left(cell->column), grid.top + grid.Top(cell->row), grid.right[static_cast<size_t>(last)],
          grid.top + grid.bottom[static_cast<size_t>(lastRow)]};
}

int32_t CalsTableItem::RowCount() const {
  int32_t rows = 0;
  for (const CalsGridLayout& grid : grids_) rows += grid.grid->rows;
  return rows;
}

int CalsTableItem::RowTop(int32_t row) const {
  for (const CalsGridLayout& grid : grids_) {
    if (row < grid.firstRow + grid.grid->rows) return grid.top + grid.Top(row - grid.firstRow);
  }
  return height_;
}

int CalsTableItem::RowBaseline(int32_t row) const {
  for (const CalsGridLayout& grid : grids_) {
    if (row >= grid.firstRow + grid.grid->rows) continue;
    if (row < grid.firstRow) break;
    for (CalsCellBlock* block : grid.BlocksOfRows(row - grid.firstRow, row - grid.firstRow)) {
      LineBox* line = block->FirstLine();
      if (!line) continue;
      const CalsCellRect rect = RectOf(grid, block->Cell());
      return rect.top + block->ContentTop(rect.bottom - rect.top) + line->Ascent();
    }
    break;
  }
  return -1;
}

int32_t CalsTableItem::RowStartPos(int32_t row) const {
  for (const CalsGridLayout& grid : grids_) {
    if (row >= grid.firstRow + grid.grid->rows) continue;
    auto cells = grid.BlocksOfRows(row - grid.firstRow, row - grid.firstRow);
    if (!cells.empty()) return cells.front()->Cell()->start;
    break;
  }
  return Box()->Position();
}

int CalsTableItem::RowBottom(int32_t row) const {
  for (const CalsGridLayout& grid : grids_) {
    if (row < grid.firstRow + grid.grid->rows) return grid.top + grid.bottom[static_cast<size_t>(row - grid.firstRow)];
  }
  return height_;
}

namespace {

// A cell's rules from `top` to `bottom`, the horizontal ones where asked. Rules between cells are
// drawn once, by the cell on the left or above.
void DrawCellRules(OutputDevice* device, uint8_t flags, int left, int right, int top, int bottom, bool topRule,
                   bool bottomRule) {
  device->SelectColor(device->TextColor());
  if (flags & CalsCell::kLeftRule) device->DrawLine(left, top, left, bottom);
  if (flags & CalsCell::kRightRule) device->DrawLine(right - 1, top, right - 1, bottom);
  if (topRule && (flags & CalsCell::kTopRule)) device->DrawLine(left, top, right, top);
  if (bottomRule && (flags & CalsCell::kBottomRule)) device->DrawLine(left, bottom - 1, right, bottom - 1);
}

}  // namespace

class CalsTableItem::PaperPaint {
 public:
  PaperPaint(CalsTableItem& table, int x, int top, int height)
      : table_(table), paint_(x, top, height, table.scaleNum_, table.scaleDen_, table.keptWidth_, table.width_) {
    table.paintingScaled_ = paint_.Scaled();
    if (paint_.Clipped()) table.ReportLostColumns();
  }
  ~PaperPaint() { table_.paintingScaled_ = false; }
  PaperPaint(const PaperPaint&) = delete;
  PaperPaint& operator=(const PaperPaint&) = delete;

 private:
  CalsTableItem& table_;
  ShrunkTablePaint paint_;
};

void CalsTableItem::PaintRows(int x, int top, int32_t first, int32_t last, int shift) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  // Shrunk, a cell's laid-out place says nothing of where it lands on the device.
  const int deviceWidth = paintingScaled_ ? INT_MAX : device->Width();
  const int deviceHeight = paintingScaled_ ? INT_MAX : device->Height();
  for (const CalsGridLayout& grid : grids_) {
    if (last < grid.firstRow) break;
    for (CalsCellBlock* block : grid.BlocksOfRows(first - grid.firstRow, last - grid.firstRow)) {
      CalsCell* cell = block->Cell();
      CalsCellRect rect = RectOf(grid, cell);
      if (rect.left >= grid.kept) continue;
      int left = x + rect.left;
      int right = x + rect.right;
      int cellTop = top + rect.top - shift;
      int cellBottom = top + rect.bottom - shift;
      // Cells wholly off the device are skipped.
      if (right < 0 || left > deviceWidth || cellBottom < 0 || cellTop > deviceHeight) continue;
      int lineTop = cellTop + block->ContentTop(cellBottom - cellTop);
      for (LineBox* line = block->FirstLine(); line && lineTop <= deviceHeight; line = line->Next()) {
        line->Paint(left + CalsCellBlock::LineLeft(line), lineTop, block->LineAvailable(line));
        lineTop += line->Height();
      }
      DrawCellRules(device, cell->flags, left, right, cellTop, cellBottom, true, true);
    }
  }
}

void CalsTableItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  const int top = y - Ascent();
  PaperPaint paper(*this, x, top, height_);
  if (paintingScaled_) {
    PaintRows(x, top, 0, INT32_MAX, 0);
    return;
  }
  // Only the rows the device shows, as a printed page paints only its slice's rows.
  for (const CalsGridLayout& grid : grids_) {
    const int gridTop = top + grid.top;
    const auto [first, last] = grid.RowsBetween(-gridTop, device->Height() - gridTop);
    if (first <= last) PaintRows(x, top, grid.firstRow + first, grid.firstRow + last, 0);
  }
}

namespace {

// The grid that holds the table's row, with the row counted inside it; none past the last.
template <typename Grids>
auto GridOfRow(Grids& grids, int32_t row) -> decltype(&grids.front()) {
  for (auto& grid : grids)
    if (row < grid.firstRow + grid.grid->rows) return row >= grid.firstRow ? &grid : nullptr;
  return nullptr;
}

}  // namespace

std::vector<CalsTableItem::Band> CalsTableItem::CutRows(int32_t first, int32_t last, int firstRoom,
                                                        int pageHeight) const {
  return first == last ? CutRow(first, firstRoom, pageHeight) : CutSpannedRows(first, last, firstRoom, pageHeight);
}

std::vector<CalsTableItem::Band> CalsTableItem::CutRow(int32_t row, int firstRoom, int pageHeight) const {
  std::vector<Band> bands;
  const CalsGridLayout* grid = GridOfRow(grids_, row);
  if (!grid) return bands;
  // Each cell's line heights; the cells go on from where the last band left them.
  std::vector<std::vector<int>> heights;
  for (CalsCellBlock* block : grid->BlocksOfRows(row - grid->firstRow, row - grid->firstRow)) {
    heights.emplace_back();
    for (LineBox* line = block->FirstLine(); line; line = line->Next()) heights.back().push_back(line->Height());
  }
  std::vector<size_t> next(heights.size(), 0);
  int room = firstRoom > 0 ? std::min(firstRoom, pageHeight) : pageHeight;
  for (;;) {
    Band band;
    bool any = false;
    bool left = false;
    for (size_t c = 0; c < heights.size(); ++c) {
      const size_t from = next[c];
      size_t to = from;
      int sum = 0;
      // A line taller than a whole page still goes on a page of its own.
      while (to < heights[c].size() && (sum + heights[c][to] <= room || (to == from && room >= pageHeight)))
        sum += heights[c][to++];
      band.lines.emplace_back(static_cast<int>(from), static_cast<int>(to - from));
      band.height = std::max(band.height, sum);
      any = any || to > from;
      next[c] = to;
      left = left || to < heights[c].size();
    }
    if (any || !left) bands.push_back(std::move(band));
    if (!left || pageHeight <= 0) break;
    room = pageHeight;
  }
  bands.front().first = true;
  bands.back().last = true;
  // The row keeps the height it had: its last band takes what the lines leave of it.
  int shown = 0;
  for (const Band& band : bands) shown += band.height;
  const int rowHeight = RowBottom(row) - RowTop(row);
  if (shown < rowHeight) bands.back().height += std::min(rowHeight - shown, std::max(pageHeight - bands.back().height, 0));
  return bands;
}

// A span keeps every cell in its place, so a cut falls between the lines of every cell at once
// only by luck. Each band shows the block from the first line not yet shown down a page: every
// line that lies wholly inside it and was not shown before. A line the cut passes through goes on
// the next band, which so may begin a little above where the band before it ended.
std::vector<CalsTableItem::Band> CalsTableItem::CutSpannedRows(int32_t first, int32_t last, int firstRoom,
                                                               int pageHeight) const {
  std::vector<Band> bands;
  const CalsGridLayout* grid = GridOfRow(grids_, first);
  if (!grid) return bands;
  const int blockTop = RowTop(first);
  const int blockHeight = RowBottom(last) - blockTop;
  // Each cell's lines, top and bottom below the block's top.
  std::vector<std::vector<std::pair<int, int>>> lines;
  for (CalsCellBlock* block : grid->BlocksOfRows(first - grid->firstRow, last - grid->firstRow)) {
    const CalsCellRect rect = RectOf(*grid, block->Cell());
    int lineTop = rect.top - blockTop + block->ContentTop(rect.bottom - rect.top);
    lines.emplace_back();
    for (LineBox* line = block->FirstLine(); line; line = line->Next()) {
      lines.back().emplace_back(lineTop, lineTop + line->Height());
      lineTop += line->Height();
    }
  }
  const int page = pageHeight > 0 ? pageHeight : std::max(blockHeight, 1);
  std::vector<size_t> next(lines.size(), 0);
  int top = 0;
  int room = firstRoom > 0 ? std::min(firstRoom, page) : page;
  for (;;) {
    Band band;
    band.lastRow = last;
    band.top = top;
    int bottom = top;       // of the lines shown
    int nextTop = INT_MAX;  // of the first line left
    bool any = false;
    for (size_t c = 0; c < lines.size(); ++c) {
      const size_t from = next[c];
      size_t to = from;
      // A line taller than a whole page still goes on a page of its own.
      while (to < lines[c].size() && (lines[c][to].second <= top + room ||
                                      (to == from && room >= page && lines[c][to].first <= top)))
        bottom = std::max(bottom, lines[c][to++].second);
      band.lines.emplace_back(static_cast<int>(from), static_cast<int>(to - from));
      any = any || to > from;
      next[c] = to;
      if (to < lines[c].size()) nextTop = std::min(nextTop, lines[c][to].first);
    }
    const bool left = nextTop != INT_MAX;
    if (!any && left && room < page) {
      // Not a line fits what is left of the first page: the block begins on the next.
      room = page;
      continue;
    }
    if (!left) {
      // The last band runs to the block's bottom, as far as the page goes.
      band.height = std::max(std::min(blockHeight - top, std::max(room, bottom - top)), bottom - top);
      bands.push_back(std::move(band));
      break;
    }
    const int after = std::min(nextTop, top + room);
    band.height = std::max(bottom, after) - top;
    bands.push_back(std::move(band));
    top = after;
    room = page;
  }
  bands.front().first = true;
  bands.back().last = true;
  return bands;
}

void CalsTableItem::PaintBand(int x, int top, int32_t row, const Band& band) {
  if (band.lastRow > row) {
    PaintSpannedBand(x, top, row, band);
    return;
  }
  OutputDevice* device = CurrentOutputDevice();
  const CalsGridLayout* grid = GridOfRow(grids_, row);
  if (!device || !grid) return;
  const int bottom = top + band.height;
  size_t c = 0;
  for (CalsCellBlock* block : grid->BlocksOfRows(row - grid->firstRow, row - grid->firstRow)) {
    CalsCell* cell = block->Cell();
    if (c >= band.lines.size()) break;
    const auto [first, count] = band.lines[c++];
    CalsCellRect rect = RectOf(*grid, cell);
    if (rect.left >= grid->kept) continue;
    const int left = x + rect.left;
    const int right = x + rect.right;
    LineBox* line = block->FirstLine();
    for (int skip = 0; line && skip < first; ++skip) line = line->Next();
    int lineTop = top;
    for (int shown = 0; line && shown < count; ++shown, line = line->Next()) {
      line->Paint(left + CalsCellBlock::LineLeft(line), lineTop, block->LineAvailable(line));
      lineTop += line->Height();
    }
    DrawCellRules(device, cell->flags, left, right, top, bottom, band.first, band.last);
  }
}

void CalsTableItem::PaintSpannedBand(int x, int top, int32_t first, const Band& band) {
  OutputDevice* device = CurrentOutputDevice();
  const CalsGridLayout* grid = GridOfRow(grids_, first);
  if (!device || !grid) return;
  const int bottom = top + band.height;
  // Where the block's top would stand.
  const int origin = top - band.top - RowTop(first);
  size_t c = 0;
  for (CalsCellBlock* block : grid->BlocksOfRows(first - grid->firstRow, band.lastRow - grid->firstRow)) {
    CalsCell* cell = block->Cell();
    if (c >= band.lines.size()) break;
    const auto [from, count] = band.lines[c++];
    const CalsCellRect rect = RectOf(*grid, cell);
    if (rect.left >= grid->kept) continue;
    const int left = x + rect.left;
    const int cellTop = origin + rect.top;
    const int cellBottom = origin + rect.bottom;
    int lineTop = cellTop + block->ContentTop(rect.bottom - rect.top);
    int index = 0;
    for (LineBox* line = block->FirstLine(); line && index < from + count; line = line->Next(), ++index) {
      if (index >= from) line->Paint(left + CalsCellBlock::LineLeft(line), lineTop, block->LineAvailable(line));
      lineTop += line->Height();
    }
    if (std::max(cellTop, top) < std::min(cellBottom, bottom)) {
      DrawCellRules(device, cell->flags, left, x + rect.right, std::max(cellTop, top), std::min(cellBottom, bottom),
                    cellTop >= top, cellBottom <= bottom);
    }
  }
}

CalsCellBlock* CalsTableItem::BlockAt(int x, int y, CalsCellRect* rect) {
  for (const CalsGridLayout& grid : grids_) {
    if (y < grid.top || y >= grid.top + grid.height) continue;
    for (const auto& block : grid.blocks) {
      CalsCellRect r = RectOf(grid, block->Cell());
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        *rect = r;
        return block.get();
      }
    }
  }
  return nullptr;
}

DisplayItem* CalsTableItem::ItemAt(int x, int y, int* outX, int* outY) {
  *outX = x;
  *outY = y;
  CalsCellRect rect{};
  CalsCellBlock* block = BlockAt(x, y, &rect);
  if (!block) return this;
  int top = rect.top + block->ContentTop(rect.bottom - rect.top);
  for (LineBox* line = block->FirstLine(); line; line = line->Next()) {
    if (y >= top && y < top + line->Height()) {
      int px = 0;
      DisplayItem* item = ItemUnder(line, x - rect.left - CalsCellBlock::LineLeft(line), block->LineAvailable(line), &px);
      if (item) {
        int py = y - top + item->Ascent() - line->Ascent() - item->BaselineShift();
        return item->ItemAt(px, py, outX, outY);
      }
      break;
    }
    top += line->Height();
  }
  *outX = x;
  *outY = y;
  return this;
}

int32_t CalsTableItem::PositionAt(int x, int y) {
  if (y < 0) return StartPos();
  CalsCellRect rect{};
  CalsCellBlock* block = BlockAt(x, y, &rect);
  if (!block) return EndPos();
  LineBox* line = block->FirstLine();
  if (!line) return block->Cell()->start;
  int top = rect.top + block->ContentTop(rect.bottom - rect.top);
  while (line->Next() && y >= top + line->Height()) {
    top += line->Height();
    line = line->Next();
  }
  int px = 0;
  int lineX = x - rect.left - CalsCellBlock::LineLeft(line);
  DisplayItem* item = ItemUnder(line, lineX, block->LineAvailable(line), &px);
  if (!item) return block->Cell()->start;
  int py = y - top + item->Ascent() - line->Ascent() - item->BaselineShift();
  if (px < 0) return item->StartPos();
  if (px >= item->Width()) return item->EndPos();
  return item->PositionAt(px, py);
}

void CalsTableItem::PointAt(int32_t position, int* x, int* y) {
  *x = 0;
  *y = 0;
  // The cell whose text range holds the position: from its start to the next cell's start.
  const CalsGridLayout* foundGrid = nullptr;
  CalsCellBlock* found = nullptr;
  CalsCellBlock* previous = nullptr;
  const CalsGridLayout* previousGrid = nullptr;
  for (const CalsGridLayout& grid : grids_) {
    for (const auto& block : grid.blocks) {
      if (previous && previous->Cell()->start <= position && position < block->Cell()->start) {
        found = previous;
        foundGrid = previousGrid;
      }
      previous = block.get();
      previousGrid = &grid;
    }
  }
  if (!found && previous && previous->Cell()->start <= position) {
    found = previous;
    foundGrid = previousGrid;
  }
  if (!found) return;
  CalsCellRect rect = RectOf(*foundGrid, found->Cell());
  *x = rect.left;
  *y = rect.top + found->ContentTop(rect.bottom - rect.top);
  LineBox* line = found->FirstLine();
  while (line && line->Next() && line->EndPos() <= position) {
    *y += line->Height();
    line = line->Next();
  }
  if (!line) return;
  int available = found->LineAvailable(line);
  *x = line->PlacedX(*x + CalsCellBlock::LineLeft(line), available);
  DisplayItem* item = line->FirstItem();
  while (item && !(item->StartPos() <= position && position < item->EndPos())) {
    *x += item->Width();
    item = item->Next();
  }
  if (!item) return;
  int px = 0;
  int py = 0;
  item->PointAt(position, &px, &py);
  *x += px;
  *y += py;
}

void CalsTableItem::PaintSelection(PaintSpan* span) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || !span || !span->range) return;
  int top = span->baseline + BaselineShift() - LaidAscent();
  int32_t tableStart = StartPos();
  RangeItem* first = span->range;
  for (const CalsGridLayout& grid : grids_) {
    // Only the rows the device shows, as Paint. Cells are not in text order everywhere: each
    // grid, and each cell that starts before the one painted last, goes back to the ranges the
    // table began with; a cell's first range is looked up in the list when the painter has one.
    const int gridTop = top + grid.top;
    const auto [firstRow, lastRow] = grid.RowsBetween(-gridTop, device->Height() - gridTop);
    RangeItem* range = first;
    int32_t lastStart = INT32_MIN;
    for (CalsCellBlock* block : grid.BlocksOfRows(firstRow, lastRow)) {
      CalsCell* cell = block->Cell();
      if (cell->start < lastStart) range = first;
      lastStart = cell->start;
      range = SeekRange(*span, range, cell->start);
      CalsCellRect rect = RectOf(grid, cell);
      int lineTop = top + rect.top + block->ContentTop(rect.bottom - rect.top);
      for (LineBox* line = block->FirstLine(); line && range; line = line->Next()) {
        range = line->PaintRanges(span->left + rect.left + CalsCellBlock::LineLeft(line), lineTop,
                                  block->LineAvailable(line), range, span->list);
        lineTop += line->Height();
      }
    }
  }
  while (first && first->End() < tableStart) first = first->NextItem();
  // What follows the table needs no range that ends inside it.
  span->range = SeekRange(*span, first, EndPos());
}

int CalsTableItem::MatchesLocate(LocateRequest& request, int x, int y) {
  if (int answer = DisplayItem::MatchesLocate(request, x, y)) return answer;
  int top = y - LaidAscent();
  for (const CalsGridLayout& grid : grids_) {
    for (const auto& block : grid.blocks) {
      CalsCellRect rect = RectOf(grid, block->Cell());
      int lineTop = top + rect.top + block->ContentTop(rect.bottom - rect.top);
      for (LineBox* line = block->FirstLine(); line; line = line->Next()) {
        if (int answer = line->FindObject(request, x + rect.left + CalsCellBlock::LineLeft(line), lineTop,
                                          block->LineAvailable(line)))
          return answer;
        lineTop += line->Height();
      }
    }
  }
  return 0;
}

DisplayItem* CalsTableItem::FindItemOfBox(LayoutBox* box, int* outX, int* outY) {
  if (DisplayItem* self = DisplayItem::FindItemOfBox(box, outX, outY)) return self;
  for (const CalsGridLayout& grid : grids_) {
    for (const auto& block : grid.blocks) {
      CalsCellRect rect = RectOf(grid, block->Cell());
      int lineTop = rect.top + block->ContentTop(rect.bottom - rect.top);
      for (LineBox* line = block->FirstLine(); line; line = line->Next()) {
        int left = line->PlacedX(rect.left + CalsCellBlock::LineLeft(line), block->LineAvailable(line));
        for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
          int ix = 0;
          int iy = 0;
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
  }
  return nullptr;
}

int CalsTableItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  (void)lineAscent, (void)lineDescent;
  int top = y - LaidAscent();
  for (const CalsGridLayout& grid : grids_) {
    for (const auto& block : grid.blocks) {
      CalsCellRect rect = RectOf(grid, block->Cell());
      int lineTop = top + rect.top + block->ContentTop(rect.bottom - rect.top);
      for (LineBox* line = block->FirstLine(); line; line = line->Next()) {
        line->PlaceItems(x + rect.left + CalsCellBlock::LineLeft(line), lineTop, block->LineAvailable(line), kind,
                         argument);
        lineTop += line->Height();
      }
    }
  }
  return 0;
}

// ---- page slices -----------------------------------------------------------------------------

namespace {

struct RowInfo {
  int height = 0;
  bool breakAfter = true;
  uint8_t section = CalsCell::kBody;
  int32_t group = 0;
};

// A TGROUP's rows: each section as a run of global rows (first -1 when empty).
struct GroupRows {
  int32_t first = -1;
  int32_t last = -1;
  int32_t sectionFirst[3] = {-1, -1, -1};
  int32_t sectionLast[3] = {-1, -1, -1};
  int sectionHeight[3] = {0, 0, 0};
  int Height() const { return sectionHeight[0] + sectionHeight[1] + sectionHeight[2]; }
};

}  // namespace

void CalsTableItem::SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) {
  // Whoever held the item hands its use to the slices.
  CountedRef<CalsTableItem> self = CountedRef<CalsTableItem>::Adopt(this);
  ListNode* const firstBefore = items.Last();
  std::vector<RowInfo> rows(static_cast<size_t>(RowCount()));
  for (const CalsGridLayout& grid : grids_) {
    for (int32_t r = 0; r < grid.grid->rows; ++r) {
      RowInfo& info = rows[static_cast<size_t>(grid.firstRow + r)];
      info.height = grid.bottom[static_cast<size_t>(r)] - grid.Top(r);
    }
    for (CalsCell* cell = grid.grid->FirstCell(); cell; cell = cell->Next()) {
      int32_t lastRow = std::min(cell->LastRow(), grid.grid->rows - 1);
      for (int32_t r = cell->row; r <= lastRow; ++r) {
        RowInfo& info = rows[static_cast<size_t>(grid.firstRow + r)];
        info.section = cell->section;
        info.group = cell->group;
        if (r < lastRow) info.breakAfter = false;
      }
    }
  }
  std::vector<GroupRows> groups;
  for (size_t r = 0; r < rows.size(); ++r) {
    const RowInfo& info = rows[r];
    if (static_cast<size_t>(info.group) >= groups.size()) groups.resize(static_cast<size_t>(info.group) + 1);
    GroupRows& group = groups[static_cast<size_t>(info.group)];
    auto row = static_cast<int32_t>(r);
    if (group.first < 0) group.first = row;
    group.last = row;
    if (group.sectionFirst[info.section] < 0) group.sectionFirst[info.section] = row;
    group.sectionLast[info.section] = row;
    group.sectionHeight[info.section] += info.height;
  }
  // Slices are cut in laid-out units: a table shrunk to the body fits more of itself on a page.
  const int page = Laid(pageHeight);
  int room = Laid(spaceLeft);
  int used = 0;
  int32_t pending = 0;  // the first row not yet in a slice
  const GroupRows* repeated = nullptr;  // whose head (and foot) the pending part repeats
  auto range = [&](int32_t first, int32_t last) {
    CalsSliceItem::Range r;
    if (first < 0 || last < first) return r;
    r.first = first;
    r.last = last;
    r.top = RowTop(first);
    r.bottom = RowBottom(last);
    return r;
  };
  auto slice = [&](int32_t through, const GroupRows* head, const GroupRows* foot) {
    CalsSliceItem::Range headRange = head ? range(head->sectionFirst[0], head->sectionLast[0]) : CalsSliceItem::Range{};
    CalsSliceItem::Range footRange = foot ? range(foot->sectionFirst[2], foot->sectionLast[2]) : CalsSliceItem::Range{};
    CalsSliceItem::Range body = range(pending, through);
    items.Append(new CalsSliceItem(self, headRange, body, footRange));
    pending = through + 1;
    used = 0;
    room = page;
  };
  int32_t previousLast = -1;
  for (size_t g = 0; g < groups.size(); ++g) {
    const GroupRows& group = groups[g];
    if (group.first < 0) continue;
    if (used + group.Height() <= room) {
      used += group.Height();
      previousLast = group.last;
      continue;
    }
    bool begins = pending >= group.first;
    if (group.sectionFirst[1] < 0) {
      if (begins) {
        slice(group.last, repeated, nullptr);
        repeated = nullptr;
      } else {
        slice(previousLast, repeated, nullptr);
        repeated = nullptr;
        --g;  // again, on a new page
        continue;
      }
      previousLast = group.last;
      continue;
    }
    int head = group.sectionHeight[0];
    int foot = group.sectionHeight[2];
    // The body's unbreakable blocks.
    std::vector<std::pair<int32_t, int>> blocks;  // last row, height
    int blockHeight = 0;
    for (int32_t r = group.sectionFirst[1]; r <= group.sectionLast[1]; ++r) {
      blockHeight += rows[static_cast<size_t>(r)].height;
      if (rows[static_cast<size_t>(r)].breakAfter || r == group.sectionLast[1]) {
        blocks.emplace_back(r, blockHeight);
        blockHeight = 0;
      }
    }
    if (!begins && used + head + foot + blocks.front().second > room) {
      slice(previousLast, repeated, nullptr);
      repeated = nullptr;
      --g;
      continue;
    }
    int taken = 0;  // body rows of this group on the current page
    for (size_t b = 0; b < blocks.size(); ++b) {
      int height = blocks[b].second;
      const int32_t blockFirst = b > 0 ? blocks[b - 1].first + 1 : group.sectionFirst[1];
      if (head + height + foot > page) {
        // Rows that no page holds with the head and foot: what is pending goes first, then the
        // rows are cut between their lines, a band a page, so no line is cut through or drawn
        // past the body.
        taken = 0;
        // The first band goes on where the page stands; every later one begins a page and
        // repeats the head above it, as the table's other pages do, where the head leaves room;
        // every band the page breaks after ends with the foot, where it leaves room beside the head.
        const bool headFits = head > 0 && 2 * head <= page;
        const bool footFits = foot > 0 && 2 * ((headFits ? head : 0) + foot) <= page;
        const CalsSliceItem::Range headRange =
            headFits ? range(group.sectionFirst[0], group.sectionLast[0]) : CalsSliceItem::Range{};
        const CalsSliceItem::Range footRange =
            footFits ? range(group.sectionFirst[2], group.sectionLast[2]) : CalsSliceItem::Range{};
        const int bandPage = page - headRange.Height() - footRange.Height();
        // The rows pending go first, on this page; the band below them takes what they leave.
        const CalsSliceItem::Range pendingHead =
            repeated ? range(repeated->sectionFirst[0], repeated->sectionLast[0]) : CalsSliceItem::Range{};
        const bool before = pending < blockFirst;
        int available = before ? room - pendingHead.Height() - range(pending, blockFirst - 1).Height() : room - used;
        // A band that begins a page repeats the head.
        bool headFirst = !before && used == 0 && room == page;
        std::vector<Band> bands = CutRows(blockFirst, blocks[b].first,
                                          available - footRange.Height() - (headFirst ? headRange.Height() : 0), bandPage);
        if (bands.empty()) continue;
        // No line went on this page after all: the page breaks before the first band.
        const bool pageBreaksBefore =
            bands.front().height > available - footRange.Height() - (headFirst ? headRange.Height() : 0);
        if (pageBreaksBefore) {
          headFirst = true;
          available = page;
        }
        if (before) slice(blockFirst - 1, repeated, pageBreaksBefore ? &group : nullptr);
        int last = 0;
        for (size_t n = 0; n < bands.size(); ++n) {
          const bool firstBand = n == 0;
          const bool lastBand = n + 1 == bands.size();
          auto* piece = new CalsSliceItem(self, firstBand && !headFirst ? CalsSliceItem::Range{} : headRange,
                                          range(blockFirst, blocks[b].first), std::move(bands[n]),
                                          lastBand ? CalsSliceItem::Range{} : footRange);
          last = firstBand ? piece->LaidHeight() + page - available : piece->LaidHeight();
          items.Append(piece);
        }
        // The rows after them go on below their last band, on the same page: no head repeated there.
        pending = blocks[b].first + 1;
        used = 0;
        room = std::max(page - last, 0);
        repeated = nullptr;
        continue;
      }
      // Every slice keeps at least one block.
      if (taken > 0 && used + head + taken + height + foot > room) {
        slice(blocks[b - 1].first, repeated, &group);
        repeated = &group;
        taken = 0;
      }
      taken += height;
    }
    used += head + taken + foot;
    previousLast = group.last;
  }
  if (pending < static_cast<int32_t>(rows.size()) || items.IsEmpty()) {
    int32_t through = static_cast<int32_t>(rows.size()) - 1;
    if (through < pending) {
      // No rows at all: one empty slice stands for the table.
      items.Append(new CalsSliceItem(self, CalsSliceItem::Range{}, CalsSliceItem::Range{}, CalsSliceItem::Range{}));
    } else {
      slice(through, repeated, nullptr);
    }
  }
  if (auto* first = static_cast<CalsSliceItem*>(firstBefore ? firstBefore->Next() : items.First())) first->SetFirst();
}

CalsSliceItem::CalsSliceItem(CountedRef<CalsTableItem> table, const Range& head, const Range& body,
                             const Range& foot)
    : DisplayItem(table->Box()), table_(std::move(table)), head_(head), body_(body), foot_(foot) {}

CalsSliceItem::CalsSliceItem(CountedRef<CalsTableItem> table, const Range& head, const Range& rows,
                             CalsTableItem::Band band, const Range& foot)
    : DisplayItem(table->Box()),
      table_(std::move(table)),
      head_(head),
      body_(rows),
      foot_(foot),
      band_(std::make_unique<CalsTableItem::Band>(std::move(band))) {}

int32_t CalsSliceItem::StartPos() { return body_.first >= 0 ? table_->RowStartPos(body_.first) : DisplayItem::StartPos(); }

int32_t CalsSliceItem::Length() {
  return std::max<int32_t>(table_->StartPos() + table_->Length() - StartPos(), 0);
}

bool CalsSliceItem::JoinLabelLine(int room) {
  if (!first_ || (band_ && !band_->first) || Width() > room) return false;
  const Range& top = head_.first >= 0 ? head_ : body_;
  if (top.first < 0) return false;
  const int baseline = table_->RowBaseline(top.first);
  if (baseline < 0) return false;
  hangAscent_ = std::min(baseline - top.top, LaidHeight());
  return true;
}

void CalsSliceItem::Paint(int x, int y) {
  int top = y - Ascent();
  CalsTableItem::PaperPaint paper(*table_, x, top, LaidHeight());
  if (head_.first >= 0) table_->PaintRows(x, top, head_.first, head_.last, head_.top);
  top += head_.Height();
  if (band_) {
    table_->PaintBand(x, top, body_.first, *band_);
    top += band_->height;
    if (foot_.first >= 0) table_->PaintRows(x, top, foot_.first, foot_.last, foot_.top);
    return;
  }
  if (body_.first >= 0) table_->PaintRows(x, top, body_.first, body_.last, body_.top);
  top += body_.Height();
  if (foot_.first >= 0) table_->PaintRows(x, top, foot_.first, foot_.last, foot_.top);
}

}  // namespace vm
