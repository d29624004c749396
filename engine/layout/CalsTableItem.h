// A CALS table as a display item: every cell's content broken into lines, the columns sized from
// their COLWIDTHs and the content, the cells painted with their rules, and the hit tests and
// positions of the views answered cell by cell. In print the item cuts itself into slices, each
// repeating its TGROUP's head rows at the top and foot rows at the bottom.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/CountedRef.h"
#include "core/NodeList.h"
#include "core/RefCounted.h"
#include "layout/DisplayItem.h"

namespace vm {

class CalsCell;
class CalsGrid;
class CalsTableBox;
class LineBox;

// One cell's lines; widths and heights in device units.
class CalsCellBlock {
 public:
  explicit CalsCellBlock(CalsCell* cell) : cell_(cell) {}

  // Breaks the cell's content for the width: the first time its boxes emit the items, later
  // the items are taken back out of the lines. The first build also sets the minimum and
  // maximum widths.
  // On paper a cell narrower than its content also cuts runs wider than the cell at character
  // boundaries (`wrapWide`), so no text passes the cell's edge.
  void BuildLines(int width, bool wrapWide = false);

  CalsCell* Cell() const { return cell_; }
  LineBox* FirstLine() const;
  int MinWidth() const { return minWidth_; }
  int MaxWidth() const { return maxWidth_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int ContentHeight() const { return contentHeight_; }
  // The lines' left edge and room inside a cell of the block's width.
  static int LineLeft(LineBox* line);
  int LineAvailable(LineBox* line) const;
  // The first line's indents (0 without lines).
  int Indents() const;
  // The offset of the first line below the cell's top in a cell of that height.
  int ContentTop(int cellHeight) const;

 private:
  CalsCell* cell_;
  NodeList lines_;
  bool built_ = false;
  int minWidth_ = 0;
  int maxWidth_ = 0;
  int width_ = 0;
  int height_ = 0;
  int contentHeight_ = 0;
};

// One grid laid out: its cell blocks, column right edges and row bottoms.
struct CalsGridLayout {
  CalsGrid* grid = nullptr;
  std::vector<std::unique_ptr<CalsCellBlock>> blocks;  // one per cell, in cell order
  int minWidth = 0;
  int maxWidth = 0;
  int width = 0;
  int height = 0;
  int top = 0;  // below the table's top
  int32_t firstRow = 0;  // the grid's first row counted over the whole table
  std::vector<int> right;
  std::vector<int> bottom;
  // On paper, the right edge of the columns shown: the columns past it did not fit even shrunk.
  int kept = INT_MAX;
  // The blocks by the row their cell begins in (cell order inside a row), and per row where its
  // blocks begin there, one more entry closing the last row: a page finds its rows' cells at once.
  std::vector<CalsCellBlock*> byRow;
  std::vector<size_t> rowStart;
  // Per row, the last row that a cell beginning in it or above it reaches: the screen finds the
  // cells that reach down into its first row without looking at those above.
  std::vector<int32_t> reach;

  // Sorts the blocks into `byRow`.
  void IndexRows();
  // The blocks of the cells that begin in the grid's rows [first, last] (clamped to the grid).
  std::span<CalsCellBlock* const> BlocksOfRows(int32_t first, int32_t last) const;
  // The grid's rows [first, last] (first > last: none) holding every cell that shows between
  // `from` and `to` below the grid's top.
  std::pair<int32_t, int32_t> RowsBetween(int from, int to) const;
  int Left(int32_t column) const { return column > 0 ? right[static_cast<size_t>(column - 1)] : 0; }
  int Top(int32_t row) const { return row > 0 ? bottom[static_cast<size_t>(row - 1)] : 0; }
};

// A cell's rectangle relative to the table's top left.
struct CalsCellRect {
  int left;
  int top;
  int right;
  int bottom;
};

class CalsTableItem : public DisplayItem, public RefCounted<CalsTableItem> {
 public:
  // Lays every grid out at the current device's width.
  explicit CalsTableItem(CalsTableBox* box);
  ~CalsTableItem() override;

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
  void FitWidth(int width) override;
  // Joins the label's line where its columns' least widths fit the room (no further shrinking).
  bool JoinLabelLine(int room) override;
  // Appends slices that fit the height left and then whole pages; the item goes to its slices
  // (the first takes over the use of whoever held the item) and is not appended itself.
  void SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) override;
  int MatchesLocate(LocateRequest& request, int x, int y) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;
  DisplayItem* FindItemOfBox(LayoutBox* box, int* outX, int* outY) override;
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;

  int MaxWidth() const { return maxWidth_; }
  bool PageWide() const { return pageWide_; }
  // Paper: a table wider than the body is laid out wider and shown shrunk to it, its smallest
  // text no smaller than kLeastPrintedPoints; columns that still do not fit are not shown.
  static constexpr int kLeastPrintedPoints = 5;
  // A laid-out length as shown (rounded up), and a shown length as laid out (rounded down).
  int Shown(int laid) const;
  int Laid(int shown) const;
  int ScaleNum() const { return scaleNum_; }
  int ScaleDen() const { return scaleDen_; }
  // The columns not shown, as "columns 31 to 40" (1-based, per TGROUP); empty when none.
  std::string LostColumns() const;
  // Says once a print job that the table lost columns (engine message 69): its title, else its
  // page and first cell's text, and the columns.
  void ReportLostColumns();
  const std::vector<CalsGridLayout>& Grids() const { return grids_; }
  CalsCellRect RectOf(const CalsGridLayout& grid, const CalsCell* cell) const;
  // The table's rows counted over every grid, and each one's top and bottom below the table's top.
  int32_t RowCount() const;
  int RowTop(int32_t row) const;
  int RowBottom(int32_t row) const;
  // The baseline of the row's first line (that of its first cell with content) below the table's
  // top; -1 when none of the cells that begin in the row holds a line.
  int RowBaseline(int32_t row) const;
  // The text position of the row's first cell (the table's start for a row without cells).
  int32_t RowStartPos(int32_t row) const;
  // Paints the cells whose first row lies in [first, last], moved up by `shift`.
  void PaintRows(int x, int top, int32_t first, int32_t last, int shift);
  // For the length of a paint from (x, top) of `height` laid-out units: the shrinking and the
  // clip at the columns shown.
  class PaperPaint;

  // A page's part of rows that cannot be parted and together are taller than a page: per cell
  // (in cell order) the first of its lines shown and how many. One row's cells show their lines
  // from the band's top. Rows a vertical span joins keep their places: the band shows the block
  // from `top` (below the block's top) down, each cell's lines that lie wholly inside it.
  struct Band {
    int height = 0;
    bool first = false;
    bool last = false;
    int32_t lastRow = -1;  // of the block, when it joins several rows
    int top = 0;
    std::vector<std::pair<int, int>> lines;
  };
  // The rows cut between their lines, a band a page: the first band takes `firstRoom`, every
  // other a page, and no line is cut through or drawn outside its band.
  std::vector<Band> CutRows(int32_t first, int32_t last, int firstRoom, int pageHeight) const;
  void PaintBand(int x, int top, int32_t row, const Band& band);

 private:
  void LayOut(int width);
  // Paper narrower than the table's least width: shrunk to show its columns' longest words
  // within the body, no further than its smallest text allows, then laid out to fit.
  void FitToPaper(int width);
  // The smallest text size of its cells, in hundredths of a point (0 without text).
  int SmallestTextSize() const;
  // Paper narrower than the table's least width: the columns share the width in proportion to
  // their natural widths (each keeping room for a character), and the cells wrap inside them.
  // With `need`, nothing is laid out: the widest of the grids' sums of least widths (each
  // column its longest word) goes there.
  void LayOutToFit(int width, int64_t* need = nullptr);
  // Breaks every cell at its columns' width and sets the row bottoms and the table's measures.
  void PlaceCells(bool wrapWide);
  std::vector<Band> CutRow(int32_t row, int firstRoom, int pageHeight) const;
  std::vector<Band> CutSpannedRows(int32_t first, int32_t last, int firstRoom, int pageHeight) const;
  void PaintSpannedBand(int x, int top, int32_t first, const Band& band);
  // The laid-out height above the line's baseline: the first row's baseline when the table hangs
  // from a label, else the whole table.
  int LaidAscent() const;
  // The cell block under the point (relative to the table's top left), with its rectangle.
  CalsCellBlock* BlockAt(int x, int y, CalsCellRect* rect);

  int width_ = 0;
  int height_ = 0;
  int minWidth_ = 0;
  int maxWidth_ = 0;
  bool pageWide_ = false;
  // Laid out to fit paper narrower than the least width.
  bool fitted_ = false;
  // Shown at scaleNum_ / scaleDen_ of its laid-out size.
  int scaleNum_ = 1;
  int scaleDen_ = 1;
  // The laid-out width shown (the columns past it are not).
  int keptWidth_ = INT_MAX;
  // A scaled paint is under way: nothing is skipped as off the device by its laid-out place.
  bool paintingScaled_ = false;
  // Stands on a label's line, its first row level with the label.
  bool hangs_ = false;
  std::vector<CalsGridLayout> grids_;
};

// A page's part of a table: its TGROUP's head rows, a run of body rows and the foot rows, each
// range of global rows (-1 when absent) with its top and bottom below the table's top.
class CalsSliceItem : public DisplayItem {
 public:
  struct Range {
    int32_t first = -1;
    int32_t last = -1;
    int top = 0;
    int bottom = 0;
    int Height() const { return first < 0 ? 0 : bottom - top; }
  };

  CalsSliceItem(CountedRef<CalsTableItem> table, const Range& head, const Range& body, const Range& foot);
  // A band of rows taller than a page, below the head rows and above the foot rows (each none
  // where the table goes on on the same page).
  CalsSliceItem(CountedRef<CalsTableItem> table, const Range& head, const Range& rows, CalsTableItem::Band band,
                const Range& foot);

  // Where the slice's own rows begin in the text (its first body row's first cell), so the pages
  // cut from one table tell their places apart; it ends where the table does.
  int32_t StartPos() override;
  int32_t Length() override;
  // Every slice after the table's first begins a line: side by side, a narrow table's pages would
  // share one. The first stands where the table stood.
  int IsBlockStart() override { return first_ ? DisplayItem::IsBlockStart() : 1; }
  void SetFirst() { first_ = true; }
  int LaidHeight() const { return head_.Height() + (band_ ? band_->height : body_.Height()) + foot_.Height(); }
  int Ascent() override { return table_->Shown(hangAscent_ >= 0 ? hangAscent_ : LaidHeight()); }
  int Descent() override { return table_->Shown(LaidHeight()) - Ascent(); }
  int Width() override { return table_->Width(); }
  // The table's first slice stays on the label's line the table stood on, its first row level
  // with the label; a later slice or band does not.
  bool JoinLabelLine(int room) override;
  void Paint(int x, int y) override;

  const Range& Head() const { return head_; }
  const Range& Body() const { return body_; }
  const Range& Foot() const { return foot_; }
  CalsTableItem* Table() const { return table_.Get(); }

 private:
  CountedRef<CalsTableItem> table_;
  Range head_;
  Range body_;
  Range foot_;
  std::unique_ptr<CalsTableItem::Band> band_;  // a band of its rows; none for whole rows
  bool first_ = false;
  int hangAscent_ = -1;  // laid out; -1 unless the slice hangs from a label
};

}  // namespace vm
