// The style-sheet table formatter.
#include "layout/StyleTableFormatter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "layout/BoxFactory.h"
#include "layout/BlockBreakBox.h"
#include "layout/StyleTableBox.h"
#include "sgml/model/ElemNode.h"
#include "style/StyleFormat.h"

namespace vm {

namespace {

// Sorts the content of a table element into cells with row and column places. BuildStyleTable
// makes the box and runs FormatPass, which takes child elements and the loose text between them in
// document order. OpenElement moves the row_ and column_ cursor and sets cell_, AddBox fills that
// cell or starts an anonymous one, and CloseElement ends it. A cell that is to reach the table's
// edge keeps a negative extraColumns until WidenCells, since the full width is known only after
// the walk.
constexpr uint8_t kRow = 4;
constexpr uint8_t kCell = 5;
constexpr uint8_t kCell1 = 6;
constexpr uint8_t kCell7 = 12;
constexpr uint8_t kPlacedCell = 13;

// A 1-based attribute number; `fallback` when absent or unreadable.
int32_t ReadNumber(const char* text, int32_t fallback) {
  if (!text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // No digits were read. Trailing text is accepted, so "3x" gives 3.
  if (end == text) return fallback;
  // The limit of 1048576 either way keeps a start plus a span well inside 32 bits.
  return static_cast<int32_t>(std::clamp<long>(value, -(1L << 20), 1L << 20));
}

}  // namespace

StyleTableFormatter::StyleTableFormatter(DisplayNode* display, StyleTableBox* box, SgmlDoc* document,
                                         CharFormat* format, ElemNode* table)
    : Formatter(display, &box->Cells(), document, format, table), box_(box), cells_(&box->Cells()) {}

StyleTableCell* StyleTableFormatter::NewCell(ElemNode* element, int32_t extraRows, int32_t extraColumns) {
  auto* cell = new StyleTableCell(element, row_, extraRows, column_, extraColumns, box_->Border());
  cells_->Append(cell);
  return cell;
}

int StyleTableFormatter::OpenElement(ElemNode* element) {
  StyleFormat* style = TopStyle();
  // Inside a CALS table of a cell the structure is that table's.
  uint8_t kind = style && IsVisible() && Output() == cells_ ? style->TableKind() : 0;
  if (kind == kRow) {
    cell_ = nullptr;
    // row_ begins at 0, so the first ROW gives row 1, and content before it lies in row 0.
    ++row_;
    column_ = 0;
  } else if (kind >= kCell && kind <= kPlacedCell) {
    // The kinds from kCell1 to kCell7 span 1 to 7 columns, so kind 8 gives 8 - 6 + 1 = 3. A kCell
    // gives -1, stored below as -2 extra columns, which marks it for WidenCells.
    int32_t columns = kind == kCell ? -1 : kind <= kCell7 ? kind - kCell1 + 1 : 1;
    int32_t rows = 1;
    if (kind == kCell) cellMet_ = true;
    if (kind == kPlacedCell) {
      int32_t start = ReadNumber(element->GetAttr("COLSTART"), 0);
      // Attributes count from 1 and column_ from 0; without a usable COLSTART the cursor stays.
      // COLSTART 3 with COLSPAN 2 gives column 2, one extra column, and 4 as the next free column.
      if (start >= 1) column_ = start - 1;
      columns = ReadNumber(element->GetAttr("COLSPAN"), 1);
      start = ReadNumber(element->GetAttr("ROWSTART"), 0);
      if (start >= 1) row_ = start - 1;
      rows = std::max(ReadNumber(element->GetAttr("ROWSPAN"), 1), 1);
    }
    // A break left over from earlier content would otherwise be put at the head of this cell by
    // AddBox.
    DropBlockBreak();
    if (!cell_ || cellFromElement_) {
      cell_ = NewCell(element, rows - 1, columns - 1);
    } else {
      // The anonymous cell of the content just before takes the element and keeps its column.
      cell_->element = element;
      cell_->row = row_;
      cell_->extraRows = rows - 1;
      cell_->extraColumns = columns - 1;
      // Undoes the step AddBox took for the anonymous cell: one begun at column 0 left column_ at
      // 1, and a two-column element taking it over must end at 2, not 3.
      column_ = cell_->column;
    }
    cellFromElement_ = true;
    // A cell still to be widened counts as one column for now, so the next cell lands right beside
    // it.
    column_ += columns < 1 ? 1 : columns;
  }
  return Formatter::OpenElement(element);
}

int StyleTableFormatter::CloseElement(ElemNode* element) {
  // Runs while cell_ is still set, so boxes added during the close go into the cell that is
  // ending.
  int answer = Formatter::CloseElement(element);
  StyleFormat* style = TopStyle();
  uint8_t kind = style && Output() == cells_ ? style->TableKind() : 0;
  if (kind >= kRow && kind <= kPlacedCell) {
    // No later box will come to this cell to bring out the pending break, so it is made into a box
    // here.
    if (cell_ && BreakPending() && IsVisible() && Output() == cells_) {
      cell_->boxes.Append(MakeBlockBreak(*BoxArenaOrNull(), static_cast<int32_t>(element->End()), CurrentFormat(),
                                         static_cast<int16_t>(std::clamp(PendingSpace(), -32768, 32767))));
    }
    if (cell_) DropBlockBreak();
    cell_ = nullptr;
  }
  return answer;
}

int StyleTableFormatter::AddBox(LayoutBox* box) {
  // Output goes elsewhere while something nested, such as a CALS table in a cell, collects its own
  // boxes.
  if (Output() != cells_) return Formatter::AddBox(box);
  if (!cell_) {
    cell_ = NewCell(StartElem(), 0, 0);
    // Lets the next cell element take this cell over instead of opening another.
    cellFromElement_ = false;
    ++column_;
  }
  if (BreakPending()) {
    // The space is clamped before narrowing to 16 bits, so 40000 becomes 32767 rather than a
    // negative number.
    cell_->boxes.Append(MakeBlockBreak(*BoxArenaOrNull(), box->Position(), CurrentFormat(),
                                       static_cast<int16_t>(std::clamp(PendingSpace(), -32768, 32767))));
    DropBlockBreak();
  }
  cell_->boxes.Append(box);
  return 1;
}

int StyleTableFormatter::FormatPass(bool) {
  ReadDisplayOptions();
  ElemNode* table = StartElem();
  if (!table || !Output()) return 0;
  // Marks the end of what has been handled. For a table from 10 to 50 with one child from 20 to
  // 30, text 10 to 20 goes first, then the child, then text 30 to 50.
  int64_t at = table->Start();
  for (ElemNode* child = table->FirstChild(); child; child = child->NextSibling()) {
    if (at < child->Start()) CharacterData(table, at, child->Start());
    Run(child);
    at = child->End();
  }
  if (at < table->End()) CharacterData(table, at, table->End());
  DropBlockBreak();
  if (cellMet_) WidenCells();
  return 0;
}

// If another row reaches column 2 and this row has two CELLs at columns 0 and 1, the second gets 2
// - 1 = 1 extra column and the first gets 0.
void StyleTableFormatter::WidenCells() {
  int32_t lastColumn = 0;
  for (StyleTableCell* cell = box_->FirstCell(); cell; cell = cell->Next())
    lastColumn = std::max(lastColumn, cell->LastColumn());
  // Per row, the cell furthest right (the first found on ties) takes the rest of the row.
  std::map<int32_t, StyleTableCell*> rightmost;
  for (StyleTableCell* cell = box_->FirstCell(); cell; cell = cell->Next()) {
    StyleTableCell*& found = rightmost[cell->row];
    if (!found || cell->column > found->column) found = cell;
  }
  for (StyleTableCell* cell = box_->FirstCell(); cell; cell = cell->Next()) {
    if (cell->extraColumns >= 0) continue;
    cell->extraColumns = rightmost[cell->row] == cell ? std::max(lastColumn - cell->column, 0) : 0;
  }
}

int BuildStyleTable(Formatter& formatter, DisplayNode* display, SgmlDoc* document, ElemNode* table, uint8_t kind) {
  Arena* arena = formatter.BoxArenaOrNull();
  // Without an arena no box is made or added, yet the answer is still 1.
  if (!arena) return 1;
  uint8_t border = kind == 2 ? 0 : StyleTableBox::kLeft | StyleTableBox::kTop | StyleTableBox::kRight |
                                       StyleTableBox::kBottom;
  auto* box = new (*arena) StyleTableBox(table, static_cast<int32_t>(table->Start()), formatter.CurrentFormat(),
                                         border);
  {
    StyleTableFormatter cells(display, box, document, formatter.CurrentFormat(), table);
    cells.FormatPass(false);
  }
  formatter.AddBox(box);
  return 1;
}

}  // namespace vm
