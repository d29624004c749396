#include "layout/TableBox.h"

#include "layout/GraphicReplaced.h"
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

}  // namespace

int32_t TableBox::TextLength() { return static_cast<int32_t>(table_->End()) - Position(); }

LayoutBox* TableBox::OwnerOf(ElemNode* element) {
  LayoutBox* owner = nullptr;
  VisitCellBoxes([&](LayoutBox* box) {
    owner = box->OwnerOf(element);
    return owner == nullptr;
  });
  return owner;
}

int32_t TableBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t length = 0;
  VisitCellBoxes([&](LayoutBox* box) {
    if (Overlaps(box, from, to)) length += box->TextLengthIn(from, to);
    return true;
  });
  return length;
}

void TableBox::CopyText(int32_t from, int32_t to, char* out) {
  VisitCellBoxes([&](LayoutBox* box) {
    if (!Overlaps(box, from, to)) return true;
    box->CopyText(from, to, out);
    out += box->TextLengthIn(from, to);
    return true;
  });
}

int TableBox::Notify(int x, int y, int kind, intptr_t argument) {
  if (kind != kNotifyGraphicReplaced) return 0;
  int answer = 0;
  VisitCellBoxes([&](LayoutBox* box) {
    answer += box->Notify(x, y, kind, argument);
    return true;
  });
  return answer;
}

}  // namespace vm
