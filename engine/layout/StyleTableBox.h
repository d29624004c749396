// A table whose structure the style sheet gives (TABLE values TBL, TBL-NL, ROW, CELL, CELL-n,
// SQ-TBLCELL) as the formatter leaves it: cells in creation order, each with its place, spans and
// the boxes of its content. Counts are 32-bit.
#pragma once

#include <cstdint>

#include "core/NodeList.h"
#include "layout/TableBox.h"

namespace vm {

class ElemNode;

class StyleTableCell : public ListNode {
 public:
  StyleTableCell(ElemNode* element, int32_t row, int32_t extraRows, int32_t column, int32_t extraColumns,
                 uint8_t border)
      : element(element), row(row), extraRows(extraRows), column(column), extraColumns(extraColumns),
        border(border) {}
  ~StyleTableCell() override { boxes.DeleteAll(); }

  LayoutBox* FirstBox() const { return static_cast<LayoutBox*>(boxes.First()); }
  StyleTableCell* Next() const { return static_cast<StyleTableCell*>(ListNode::Next()); }
  int32_t LastColumn() const { return column + (extraColumns > 0 ? extraColumns : 0); }
  int32_t LastRow() const { return row + extraRows; }

  ElemNode* element;  // the cell element, or the element current when an anonymous cell began
  int32_t row;
  int32_t extraRows;
  int32_t column;
  // Negative: a "CELL" still to be widened to the table's last column.
  int32_t extraColumns;
  uint8_t border;
  NodeList boxes;
};

class StyleTableBox : public TableBox {
 public:
  // Border bits.
  static constexpr uint8_t kLeft = 1;
  static constexpr uint8_t kTop = 2;
  static constexpr uint8_t kRight = 4;
  static constexpr uint8_t kBottom = 8;

  StyleTableBox(ElemNode* table, int32_t position, CharFormat* format, uint8_t border)
      : TableBox(table, position, format), border_(border) {}
  ~StyleTableBox() override { cells_.DeleteAll(); }

  void EmitItems(NodeList& items) override;

  uint8_t Border() const { return border_; }
  NodeList& Cells() { return cells_; }
  StyleTableCell* FirstCell() const { return static_cast<StyleTableCell*>(cells_.First()); }

 protected:
  void VisitCellBoxes(const std::function<bool(LayoutBox*)>& visit) const override;

 private:
  uint8_t border_;
  NodeList cells_;
};

}  // namespace vm
