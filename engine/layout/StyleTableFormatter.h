// The formatter of a style-sheet table: it walks the table element's content and collects the
// boxes into the cells of a StyleTableBox. ROW starts the next row; CELL, CELL-1 to CELL-7 and
// SQ-TBLCELL open cells; content outside any cell element forms cells of its own, and content
// just before a cell element joins that cell.
#pragma once

#include <cstdint>

#include "layout/Formatter.h"

namespace vm {

class StyleTableBox;
class StyleTableCell;

class StyleTableFormatter : public Formatter {
 public:
  // Formats the table element's content (its style is in `format`) into the box's cells.
  StyleTableFormatter(DisplayNode* display, StyleTableBox* box, SgmlDoc* document, CharFormat* format,
                      ElemNode* table);

  int OpenElement(ElemNode* element) override;
  int CloseElement(ElemNode* element) override;
  // Walks the table's children and the text between them; then widens each row's last "CELL"
  // to the table's last column.
  int FormatPass(bool withBreaks) override;
  int AddBox(LayoutBox* box) override;

 private:
  StyleTableCell* NewCell(ElemNode* element, int32_t extraRows, int32_t extraColumns);
  void WidenCells();

  StyleTableBox* box_;
  NodeList* cells_;
  StyleTableCell* cell_ = nullptr;
  int32_t row_ = 0;
  int32_t column_ = 0;
  bool cellFromElement_ = false;
  bool cellMet_ = false;
  ElemNode* opening_ = nullptr;
};

// Makes the table's box, formats its content and adds the box to the formatter's output (TBL-NL
// has no lines, every other kind lines around the table and each cell). Answers 1.
int BuildStyleTable(Formatter& formatter, DisplayNode* display, SgmlDoc* document, ElemNode* table, uint8_t kind);

}  // namespace vm
