/*
 * Arranges view windows in a grid that can hold further grids. The top splitter registers itself
 * with the frame, a nested one with a free cell of its parent, and views then fill the remaining
 * cells. Place turns a rectangle into cell rectangles, moves the windows and descends into nested
 * splitters. Views, nested splitters and parents are held as plain pointers, so they must stay
 * alive while a layout can reach them.
 */
#include "afx/SplitterWnd.h"

#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/View.h"
#include "wnd/Window.h"

namespace vm::afx {

// Succeeds once per splitter: a filled cells_ marks it as set up. The limit of 16 columns keeps
// the ids of one row from running into the next, since rows are 16 ids apart.
bool SplitterWnd::Init(FrameWnd* frame, int rows, int columns, unsigned firstPaneId) {
  if (!frame || rows < 1 || columns < 1 || rows > 16 || columns > 16 || !cells_.empty())
    return false;
  frame_ = frame;
  firstPaneId_ = firstPaneId;
  rows_.assign(static_cast<size_t>(rows), {});
  columns_.assign(static_cast<size_t>(columns), {});
  cells_.assign(static_cast<size_t>(rows * columns), {});
  return true;
}

bool SplitterWnd::CreateStatic(FrameWnd* frame, int rows, int columns, unsigned firstPaneId) {
  if (!Init(frame, rows, columns, firstPaneId)) return false;
  frame->SetRootSplitter(this);
  return true;
}

bool SplitterWnd::CreateStatic(SplitterWnd* parent, int row, int column, int rows, int columns) {
  if (!parent) return false;
  // A parent that was never set up has no cells, so CellAt gives null and the call fails.
  Cell* cell = parent->CellAt(row, column);
  if (!cell || cell->view || cell->nested) return false;
  if (!Init(parent->frame_, rows, columns, parent->IdFromRowCol(row, column))) return false;
  parent_ = parent;
  parentRow_ = row;
  parentColumn_ = column;
  cell->nested = this;
  return true;
}

bool SplitterWnd::CreateView(int row, int column, const ViewFactory& factory, int width,
                             int height) {
  Cell* cell = CellAt(row, column);
  if (!cell || cell->view || cell->nested || !factory || !frame_) return false;
  std::unique_ptr<View> made = factory();
  // On failure the unique_ptr destroys the view, and the cell and sizes stay as they were.
  if (!made || !made->Create(frame_->Window(), IdFromRowCol(row, column))) return false;
  View* view = frame_->AdoptView(std::move(made));
  if (Document* document = frame_->CreationDocument()) document->AddView(view);
  cell->view = view;
  // Only the ideal changes, so a minimum set earlier survives; a later view in the same column or
  // row replaces the ideal.
  columns_[static_cast<size_t>(column)].ideal = width;
  rows_[static_cast<size_t>(row)].ideal = height;
  return true;
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (column >= 0 && column < Columns()) columns_[static_cast<size_t>(column)] = {ideal, minimum};
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row >= 0 && row < Rows()) rows_[static_cast<size_t>(row)] = {ideal, minimum};
}

SplitInfo SplitterWnd::ColumnInfo(int column) const {
  return column >= 0 && column < Columns() ? columns_[static_cast<size_t>(column)] : SplitInfo{};
}

SplitInfo SplitterWnd::RowInfo(int row) const {
  return row >= 0 && row < Rows() ? rows_[static_cast<size_t>(row)] : SplitInfo{};
}

void SplitterWnd::RecalcLayout() {
  if (parent_) {
    // A nested splitter takes its cell as the parent last laid it out; the parent itself is not
    // laid out again.
    rect_ = parent_->CellRect(parentRow_, parentColumn_);
  }
  Place(rect_);
}

void SplitterWnd::Place(const gdi::RECT& rect) {
  rect_ = rect;
  std::vector<int> widths = SplitSizes(columns_, rect.right - rect.left);
  std::vector<int> heights = SplitSizes(rows_, rect.bottom - rect.top);
  int y = rect.top;
  for (int row = 0; row < Rows(); ++row) {
    int x = rect.left;
    int height = heights[static_cast<size_t>(row)];
    for (int column = 0; column < Columns(); ++column) {
      int width = widths[static_cast<size_t>(column)];
      Cell* cell = CellAt(row, column);
      cell->rect = {x, y, x + width, y + height};
      if (cell->view) wnd::MoveWindow(cell->view->Window(), x, y, width, height, true);
      if (cell->nested) cell->nested->Place(cell->rect);
      x += width + kSplitterBar;
    }
    y += height + kSplitterBar;
  }
  // Nested splitters share the frame, so one pass notifies it once per splitter, inner ones first.
  if (frame_) frame_->PanesPlaced();
}

View* SplitterWnd::GetPane(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->view : nullptr;
}

unsigned SplitterWnd::IdFromRowCol(int row, int column) const {
  // From the default first id, row 2, column 3 gives 59648 + 32 + 3 = 59683.
  return firstPaneId_ + 16u * static_cast<unsigned>(row) + static_cast<unsigned>(column);
}

gdi::RECT SplitterWnd::CellRect(int row, int column) const {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->rect : gdi::RECT{};
}

SplitterWnd::Cell* SplitterWnd::CellAt(int row, int column) {
  if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return nullptr;
  return &cells_[static_cast<size_t>(row * Columns() + column)];
}

const SplitterWnd::Cell* SplitterWnd::CellAt(int row, int column) const {
  return const_cast<SplitterWnd*>(this)->CellAt(row, column);
}

}  // namespace vm::afx
