// The list dialog and the wide list dialog.
#include "view/ListDlg.h"

#include <algorithm>

namespace vm {

// A null list becomes an empty one, so the other methods can use choices_ unchecked.
ListDlg::ListDlg(ChoiceList* choices)
    : choices_(choices ? choices : new ChoiceList()) {}

std::optional<std::string> ListDlg::Caption() { return choices_->Caption(); }

// Walks the links from the first entry: index 2 takes two steps, and running off the end gives
// null.
ChoiceItem* ListDlg::ItemAt(int index) const {
  if (index < 0) return nullptr;
  ChoiceItem* item = choices_->FirstItem();
  for (int i = 0; item && i < index; ++i) item = ChoiceList::NextItem(item);
  return item;
}

int ListDlg::Init() {
  for (ChoiceItem* item = choices_->FirstItem(); item; item = ChoiceList::NextItem(item))
    ListAdd(kListRowsId, item->Describe());
  EnableItem(kDlgIdOk, false);
  FocusItem(kListRowsId);
  return 1;
}

int ListDlg::Command(int id, int code, int* result) {
  if (id == kDlgIdOk) {
    // With no row selected nothing is chosen, yet the dialog still ends with OK.
    if (ChoiceItem* item = ItemAt(ListCurSel(kListRowsId))) item->Choose();
    *result = kDlgResultOk;
    return 0;
  }
  if (id == kDlgIdCancel) {
    *result = kDlgResultCancel;
    return 0;
  }
  if (id == kListRowsId && code == kDlgNotifySelChange) {
    // OK follows the selection both ways: enabled with a row, disabled again when none is left.
    EnableItem(kDlgIdOk, ListCurSel(kListRowsId) >= 0);
  } else if (id == kListRowsId && code == kDlgNotifyDoubleClick) {
    // Choosing may open other windows over this one: the list comes back on top and stays.
    if (ChoiceItem* item = ItemAt(ListCurSel(kListRowsId))) {
      item->Choose();
      BringToTop();
    }
  }
  return 1;
}

// The base fills the rows first, then each entry is measured in the list's own text. Entries 40
// and 90 wide with an "X" of 8 give an extent of 98; an empty list gives 8.
int WideListDlg::Init() {
  ListDlg::Init();
  int widest = 0;
  for (ChoiceItem* item = Choices().FirstItem(); item; item = ChoiceList::NextItem(item))
    widest = std::max(widest, ItemTextWidth(kListRowsId, item->Describe()));
  ListSetHorizontalExtent(kListRowsId, widest + ItemTextWidth(kListRowsId, "X"));
  return 1;
}

}  // namespace vm
