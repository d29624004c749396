// A static splitter: a fixed grid of rows and columns whose cells hold views or nested
// splitters, sized by SplitSizes. Not a window of its own: it places its panes' windows inside
// the rectangle it is given (the frame's client area, or its cell in the parent splitter).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "afx/SplitterLayout.h"
#include "gdi/Gdi.h"

namespace vm::afx {

class FrameWnd;
class View;

// The id of the first pane: a cell's id is this plus 16 x row plus column.
inline constexpr unsigned kFirstPaneId = 59648;

class SplitterWnd {
 public:
  using ViewFactory = std::function<std::unique_ptr<View>()>;

  // A splitter filling the frame's client area.
  bool CreateStatic(FrameWnd* frame, int rows, int columns, unsigned firstPaneId = kFirstPaneId);
  // A splitter nested in the cell (row, column) of parent, taking that cell's pane id.
  bool CreateStatic(SplitterWnd* parent, int row, int column, int rows, int columns);
  // Makes the view through the frame, joins it to the frame's document and puts it in the cell;
  // the initial size sets the ideal width of its column and the ideal height of its row.
  bool CreateView(int row, int column, const ViewFactory& factory, int width, int height);

  void SetColumnInfo(int column, int ideal, int minimum);
  void SetRowInfo(int row, int ideal, int minimum);
  SplitInfo ColumnInfo(int column) const;
  SplitInfo RowInfo(int row) const;
  // Lays the panes out again in the splitter's rectangle (a nested one in its cell).
  void RecalcLayout();

  int Rows() const { return static_cast<int>(rows_.size()); }
  int Columns() const { return static_cast<int>(columns_.size()); }
  View* GetPane(int row, int column) const;
  unsigned IdFromRowCol(int row, int column) const;
  // The rectangle of a cell, in the frame's client coordinates, as last laid out.
  gdi::RECT CellRect(int row, int column) const;

  // Places the splitter in a rectangle (the frame does this for the top one).
  void Place(const gdi::RECT& rect);

 private:
  struct Cell {
    View* view = nullptr;
    SplitterWnd* nested = nullptr;
    gdi::RECT rect;
  };
  bool Init(FrameWnd* frame, int rows, int columns, unsigned firstPaneId);
  Cell* CellAt(int row, int column);
  const Cell* CellAt(int row, int column) const;

  FrameWnd* frame_ = nullptr;
  SplitterWnd* parent_ = nullptr;
  int parentRow_ = 0;
  int parentColumn_ = 0;
  unsigned firstPaneId_ = kFirstPaneId;
  std::vector<SplitInfo> rows_;
  std::vector<SplitInfo> columns_;
  std::vector<Cell> cells_;
  gdi::RECT rect_;
};

}  // namespace vm::afx
