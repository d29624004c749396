// A style-sheet table as a display item: each cell's content as a composite item, columns sized
// between the cells' least and natural widths, cells painted with their lines, and the views'
// hit tests and positions answered cell by cell. In print it cuts itself into runs of rows.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/CountedRef.h"
#include "core/RefCounted.h"
#include "layout/CompositeItem.h"

namespace vm {

class StyleTableBox;
class StyleTableCell;

// One cell's content, laid out unbroken at first, then fitted to its columns.
class StyleTableCellItem : public CompositeItem {
 public:
  StyleTableCellItem(StyleTableBox* box, StyleTableCell* cell);

  int Ascent() override { return height_; }
  int Descent() override { return 0; }
  int Width() override { return width_; }
  void* RefObject() override;

  StyleTableCell* Cell() const { return cell_; }
  int MinWidth() override { return minWidth_; }
  int NaturalWidth() const { return naturalWidth_; }
  // The lines' extent as broken now.
  int ContentWidth() { return CompositeItem::Width(); }
  int ContentHeight() { return CompositeItem::Ascent(); }
  void Place(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // The cell's place among the table's used column and row boundaries (see StyleTableItem).
  int32_t Column() const { return column_; }
  int32_t LastColumn() const { return lastColumn_; }
  int32_t Row() const { return row_; }
  int32_t LastRow() const { return lastRow_; }
  void SetGrid(int32_t column, int32_t lastColumn, int32_t row, int32_t lastRow) {
    column_ = column;
    lastColumn_ = lastColumn;
    row_ = row;
    lastRow_ = lastRow;
  }

 private:
  StyleTableCell* cell_;
  int32_t column_ = 0;
  int32_t lastColumn_ = 0;
  int32_t row_ = 0;
  int32_t lastRow_ = 0;
  int minWidth_ = 0;
  int naturalWidth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

class StyleTableItem : public DisplayItem, public RefCounted<StyleTableItem> {
 public:
  explicit StyleTableItem(StyleTableBox* box);
  ~StyleTableItem() override;

  int32_t Length() override;
  int32_t PositionAt(int x, int y) override;
  void PointAt(int32_t position, int* x, int* y) override;
  // On paper a table shrunk to the body answers its shown size. A table that hangs from a label
  // stands on the line's baseline with its first row's.
  int Ascent() override { return Shown(LaidAscent()); }
  int Descent() override { return Shown(height_) - Ascent(); }
  int Width() override { return Shown(std::min(width_, keptWidth_)); }
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  int MinWidth() override { return minWidth_; }
  // Between the least and the natural width, each column growing by its share. On paper
  // narrower than the least width the table is laid out at it and shown shrunk to the body, its
  // smallest text no smaller than kLeastPrintedPoints; the columns that still do not fit are
  // not shown, and the print job is told.
  void FitWidth(int width) override;
  static constexpr int kLeastPrintedPoints = 5;
  // A laid-out length as shown (rounded up), and a shown length as laid out (rounded down).
  int Shown(int laid) const;
  int Laid(int shown) const;
  // Shrinking and the clip at the columns shown, for the length of a paint whose table top is
  // at (x, top) on the device (laid-out lengths from there on).
  class PaperPaint;
  // Joins the label's line where its columns' least widths fit the room.
  bool JoinLabelLine(int room) override;
  // The baseline of the first line of the topmost row with one (that of its first cell with
  // lines) below the table's top; -1 when none of its cells holds a line.
  int FirstRowBaseline() const;
  // Appends runs of rows that fit the height left and then whole pages; cuts only between rows
  // no cell spans, and every run keeps at least one row.
  void SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;
  DisplayItem* FindItemOfBox(LayoutBox* box, int* outX, int* outY) override;
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;

  // Columns and rows count only the boundaries some cell starts or ends at: a column or row no
  // cell begins or ends in has no width or height anyway, and a cell placed at row 30000 or
  // spanning 99999 columns must not make the grid that large.
  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int MaxWidth() const { return maxWidth_; }
  // The laid-out width of the columns shown.
  int KeptWidth() const { return std::min(width_, keptWidth_); }
  const std::vector<int>& ColumnEdges() const { return edges_; }
  const std::vector<int>& RowTops() const { return tops_; }
  // The document's row number (from 0) where a grid row starts; Rows() gives the row after the last.
  int32_t DocumentRow(int32_t gridRow) const { return rowStarts_[static_cast<size_t>(gridRow)]; }
  const std::vector<std::unique_ptr<StyleTableCellItem>>& Cells() const { return cells_; }
  // The cell's rectangle from the table's top left: left, top, right, bottom.
  void RectOf(const StyleTableCellItem& cell, int* left, int* top, int* right, int* bottom) const;
  // Paints the cells whose first row lies in [first, last] with the table's top at `top`.
  void PaintRows(int x, int top, int32_t first, int32_t last);
  // The grid rows [first, last] (first > last: none) holding every cell that shows between
  // `from` and `to` below the table's top.
  std::pair<int32_t, int32_t> RowsBetween(int from, int to) const;
  uint8_t Border() const { return border_; }

 private:
  // The laid-out height above the line's baseline: the first row's baseline when the table
  // hangs from a label, else the whole table.
  int LaidAscent() const;
  void PlaceCellsOnGrid();
  void LayOutFromCells();
  void LayOutColumns(int width);
  void FitToPaper(int width);
  // The smallest text size of its cells, in hundredths of a point (0 without text).
  int SmallestTextSize() const;
  // Says once a print job which columns are not shown.
  void ReportLostColumns();
  StyleTableCellItem* CellAt(int x, int y, int* left, int* top);
  // The cells whose first row lies in [first, last], in the table's cell order.
  std::vector<StyleTableCellItem*> CellsOfRows(int32_t first, int32_t last) const;

  std::vector<std::unique_ptr<StyleTableCellItem>> cells_;
  // The cells in the order of their last column, and of their last row.
  std::vector<StyleTableCellItem*> byLastColumn_;
  std::vector<StyleTableCellItem*> byLastRow_;
  // The cells' places in `cells_` by the row they begin in, per row where its cells begin there
  // (one more entry closing the last row), and per row the last row that a cell beginning in it
  // or above reaches: a paint finds the cells of the rows it shows at once.
  std::vector<size_t> byFirstRow_;
  std::vector<size_t> rowStart_;
  std::vector<int32_t> reach_;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int minWidth_ = 0;
  int maxWidth_ = 0;
  int width_ = 0;
  int height_ = 0;
  // Stands on a label's line, its first row level with the label.
  bool hangs_ = false;
  uint8_t border_ = 0;
  // Shown at scaleNum_ / scaleDen_ of its laid-out size; the laid-out width shown (the columns
  // past it are not).
  int scaleNum_ = 1;
  int scaleDen_ = 1;
  int keptWidth_ = INT_MAX;
  // A scaled paint is under way: nothing is skipped as off the device by its laid-out place.
  bool paintingScaled_ = false;
  std::vector<int> columnMin_;
  std::vector<int> columnMax_;
  std::vector<int> edges_;  // columns + 1 left edges
  std::vector<int> tops_;   // rows + 1 tops
  std::vector<int32_t> rowStarts_;  // rows + 1 document rows
};

// A run of a style table's rows on one page; each after the first starts a line of its own, the
// first stands where the table stood.
class StyleTableRowItem : public DisplayItem {
 public:
  StyleTableRowItem(CountedRef<StyleTableItem> table, int32_t first, int32_t last, bool lastSlice);

  int IsBlockStart() override { return first_ == 0 ? DisplayItem::IsBlockStart() : 1; }
  int Ascent() override;
  int Descent() override;
  // The first run stays on the label's line the table stood on, its first row level with the
  // label.
  bool JoinLabelLine(int room) override;
  int Width() override { return table_->Width(); }
  void Paint(int x, int y) override;
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;

  // The slice's first and last row as the document numbers them (from 0).
  int32_t First() const { return table_->DocumentRow(first_); }
  int32_t Last() const { return table_->DocumentRow(last_ + 1) - 1; }
  bool IsLastSlice() const { return lastSlice_; }

 private:
  // The slice's first row's top, and the table's, when the slice's baseline is at y.
  int SliceTop(int y);
  int TableTop(int y);
  // The slice's cells and the rules across its top and bottom, from the table's top.
  void PaintSliceRows(int x, int tableTop);

  CountedRef<StyleTableItem> table_;
  int32_t first_;
  int32_t last_;
  bool lastSlice_;
  int hangAscent_ = -1;  // -1 unless the run hangs from a label
};

}  // namespace vm
