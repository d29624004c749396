// A table of the CALS model as the formatter leaves it: grids of columns and rows, each cell
// with its place, spans, alignment and rules, and the boxes of its content. Counts and text
// positions are 32-bit: parts lists pass 32,767 rows, and documents pass 16 MB.
#pragma once

#include <cstdint>
#include <vector>

#include "core/NodeList.h"
#include "layout/TableBox.h"

namespace vm {

class ElemNode;

// One entry in a grid; owns the boxes of its content (arena boxes: the list runs their
// destructors).
class CalsCell : public ListNode {
 public:
  // Flags: bits 0-1 alignment (0 none, 1 left, 2 right, 3 centre), vertical alignment, and the
  // rules on the cell's sides.
  static constexpr uint8_t kAlignMask = 0x03;
  static constexpr uint8_t kAlignLeft = 1;
  static constexpr uint8_t kAlignRight = 2;
  static constexpr uint8_t kAlignCenter = 3;
  static constexpr uint8_t kMiddle = 0x04;
  static constexpr uint8_t kBottom = 0x08;
  static constexpr uint8_t kLeftRule = 0x10;
  static constexpr uint8_t kRightRule = 0x20;
  static constexpr uint8_t kTopRule = 0x40;
  static constexpr uint8_t kBottomRule = 0x80;
  // Section kinds.
  static constexpr uint8_t kHead = 0;
  static constexpr uint8_t kBody = 1;
  static constexpr uint8_t kFoot = 2;

  CalsCell(int32_t column, int32_t extraColumns, int32_t row, int32_t extraRows, uint8_t flags,
           int32_t start, int32_t group, uint8_t section)
      : column(column), extraColumns(extraColumns), row(row), extraRows(extraRows), flags(flags),
        start(start), group(group), section(section) {}
  ~CalsCell() override { boxes.DeleteAll(); }

  LayoutBox* FirstBox() const { return static_cast<LayoutBox*>(boxes.First()); }
  CalsCell* Next() const { return static_cast<CalsCell*>(ListNode::Next()); }
  int32_t LastColumn() const { return column + extraColumns; }
  int32_t LastRow() const { return row + extraRows; }

  int32_t column;
  int32_t extraColumns;
  int32_t row;
  int32_t extraRows;
  uint8_t flags;
  int32_t start;
  int32_t group;  // 0 for the table's first TGROUP
  uint8_t section;
  NodeList boxes;
};

// The columns of a TGROUP (or of a head or foot with COLSPECs of its own) and the
// cells placed in them.
class CalsGrid : public ListNode {
 public:
  explicit CalsGrid(int32_t columns)
      : columns(columns), cumulativeFixed(columns, 0), cumulativeStars(columns, 0),
        nominalRight(columns, 0) {}
  ~CalsGrid() override { cells.DeleteAll(); }

  CalsCell* FirstCell() const { return static_cast<CalsCell*>(cells.First()); }
  CalsGrid* Next() const { return static_cast<CalsGrid*>(ListNode::Next()); }
  int32_t TotalFixed() const { return columns > 0 ? cumulativeFixed.back() : 0; }
  int32_t TotalStars() const { return columns > 0 ? cumulativeStars.back() : 0; }

  NodeList cells;  // CalsCell, in creation order
  int32_t columns;
  int32_t rows = 0;
  // Per column, cumulative through it: fixed width (tenths of a point), proportional units
  // (tenths of a star), and the nominal right edge (points).
  std::vector<int32_t> cumulativeFixed;
  std::vector<int32_t> cumulativeStars;
  std::vector<int32_t> nominalRight;
};

class CalsTableBox : public TableBox {
 public:
  CalsTableBox(ElemNode* table, int32_t position, CharFormat* format, bool pageWide);
  ~CalsTableBox() override;

  void EmitItems(NodeList& items) override;

  bool PageWide() const { return pageWide_; }
  CalsGrid* FirstGrid() const { return static_cast<CalsGrid*>(grids_.First()); }
  int32_t GridCount() const { return gridCount_; }
  int32_t GroupCount() const { return groupCount_; }
  // The builder's: grids join in the order head grid, TGROUP grid, foot grid of each TGROUP.
  void AppendGrid(CalsGrid* grid);
  void InsertGridBefore(CalsGrid* at, CalsGrid* grid);
  void CountGroup() { ++groupCount_; }

 protected:
  void VisitCellBoxes(const std::function<bool(LayoutBox*)>& visit) const override;

 private:
  bool pageWide_;
  int32_t groupCount_ = 0;
  int32_t gridCount_ = 0;
  NodeList grids_;
};

}  // namespace vm
