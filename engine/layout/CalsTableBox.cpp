// The CALS table box: its cells answer for the text and the pictures inside the table.
#include "layout/CalsTableBox.h"

#include "layout/CalsTableItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

// Holds a table's grids and presents the whole table to the line as a single item. The builder
// adds grids through AppendGrid and InsertGridBefore, which keep gridCount_ in step with the list;
// the box owns them and deletes them with itself.
CalsTableBox::CalsTableBox(ElemNode* table, int32_t position, CharFormat* format, bool pageWide)
    : TableBox(table, position, format), pageWide_(pageWide) {}

CalsTableBox::~CalsTableBox() { grids_.DeleteAll(); }

void CalsTableBox::AppendGrid(CalsGrid* grid) {
  grids_.Append(grid);
  ++gridCount_;
}

void CalsTableBox::InsertGridBefore(CalsGrid* at, CalsGrid* grid) {
  grids_.InsertBefore(at, grid);
  ++gridCount_;
}

void CalsTableBox::VisitCellBoxes(const std::function<bool(LayoutBox*)>& visit) const {
  for (CalsGrid* grid = FirstGrid(); grid; grid = grid->Next())
    for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next())
      for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
        if (!visit(box)) return;
}

void CalsTableBox::EmitItems(NodeList& items) { items.Append(new CalsTableItem(this)); }

}  // namespace vm
