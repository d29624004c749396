// The style-sheet table box: its cells answer for the text and pictures inside the table.
#include "layout/StyleTableBox.h"

#include "layout/StyleTableItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

void StyleTableBox::VisitCellBoxes(const std::function<bool(LayoutBox*)>& visit) const {
  for (StyleTableCell* cell = FirstCell(); cell; cell = cell->Next())
    for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
      if (!visit(box)) return;
}

void StyleTableBox::EmitItems(NodeList& items) { items.Append(new StyleTableItem(this)); }

}  // namespace vm
