// The style-sheet table box: its cells answer for the text and pictures inside the table.
#include "layout/StyleTableBox.h"

#include "layout/StyleTableItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

bool Overlaps(LayoutBox* box, int32_t from, int32_t to) {
  int32_t start = box->Position();
  int32_t length = box->TextLength();
  if (length <= 0) return start >= from && start < to;
  return start < to && start + length > from;
}

template <typename Visit>
void EachCellBox(StyleTableCell* first, Visit visit) {
  for (StyleTableCell* cell = first; cell; cell = cell->Next())
    for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
      if (!visit(box)) return;
}

}  // namespace

int32_t StyleTableBox::TextLength() { return static_cast<int32_t>(table_->End()) - Position(); }

LayoutBox* StyleTableBox::OwnerOf(ElemNode* element) {
  LayoutBox* owner = nullptr;
  EachCellBox(FirstCell(), [&](LayoutBox* box) {
    owner = box->OwnerOf(element);
    return owner == nullptr;
  });
  return owner;
}

void StyleTableBox::EmitItems(NodeList& items) { items.Append(new StyleTableItem(this)); }

int32_t StyleTableBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t length = 0;
  EachCellBox(FirstCell(), [&](LayoutBox* box) {
    if (Overlaps(box, from, to)) length += box->TextLengthIn(from, to);
    return true;
  });
  return length;
}

void StyleTableBox::CopyText(int32_t from, int32_t to, char* out) {
  EachCellBox(FirstCell(), [&](LayoutBox* box) {
    if (!Overlaps(box, from, to)) return true;
    box->CopyText(from, to, out);
    out += box->TextLengthIn(from, to);
    return true;
  });
}

int StyleTableBox::Notify(int x, int y, int kind, intptr_t argument) {
  if (kind != 15) return 0;
  int answer = 0;
  EachCellBox(FirstCell(), [&](LayoutBox* box) {
    answer += box->Notify(x, y, kind, argument);
    return true;
  });
  return answer;
}

}  // namespace vm
