// The CALS table box: its cells answer for the text and the pictures inside the table.
#include "layout/CalsTableBox.h"

#include "layout/CalsTableItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// A box takes part in copying [from, to) when its text meets the range; a box without text
// (a break) when it stands inside it.
bool Overlaps(LayoutBox* box, int32_t from, int32_t to) {
  int32_t start = box->Position();
  int32_t length = box->TextLength();
  if (length <= 0) return start >= from && start < to;
  return start < to && start + length > from;
}

template <typename Visit>
void EachCellBox(CalsGrid* first, Visit visit) {
  for (CalsGrid* grid = first; grid; grid = grid->Next())
    for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next())
      for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
        if (!visit(box)) return;
}

}  // namespace

CalsTableBox::CalsTableBox(ElemNode* table, int32_t position, CharFormat* format, bool pageWide)
    : LayoutBox(position, format), table_(table), pageWide_(pageWide) {}

CalsTableBox::~CalsTableBox() { grids_.DeleteAll(); }

void CalsTableBox::AppendGrid(CalsGrid* grid) {
  grids_.Append(grid);
  ++gridCount_;
}

void CalsTableBox::InsertGridBefore(CalsGrid* at, CalsGrid* grid) {
  grids_.InsertBefore(at, grid);
  ++gridCount_;
}

int32_t CalsTableBox::TextLength() { return static_cast<int32_t>(table_->End()) - Position(); }

LayoutBox* CalsTableBox::OwnerOf(ElemNode* element) {
  LayoutBox* owner = nullptr;
  EachCellBox(FirstGrid(), [&](LayoutBox* box) {
    owner = box->OwnerOf(element);
    return owner == nullptr;
  });
  return owner;
}

void CalsTableBox::EmitItems(NodeList& items) { items.Append(new CalsTableItem(this)); }

int32_t CalsTableBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t length = 0;
  EachCellBox(FirstGrid(), [&](LayoutBox* box) {
    if (Overlaps(box, from, to)) length += box->TextLengthIn(from, to);
    return true;
  });
  return length;
}

void CalsTableBox::CopyText(int32_t from, int32_t to, char* out) {
  EachCellBox(FirstGrid(), [&](LayoutBox* box) {
    if (!Overlaps(box, from, to)) return true;
    box->CopyText(from, to, out);
    out += box->TextLengthIn(from, to);
    return true;
  });
}

int CalsTableBox::Notify(int x, int y, int kind, intptr_t argument) {
  // Only "a graphic was replaced" concerns the boxes inside the cells.
  if (kind != 15) return 0;
  int answer = 0;
  EachCellBox(FirstGrid(), [&](LayoutBox* box) {
    answer += box->Notify(x, y, kind, argument);
    return true;
  });
  return answer;
}

}  // namespace vm
