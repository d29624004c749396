// The base of the views' interface: a list dialog with no views deletes the list it was given.
#include "view/ViewServices.h"

#include "view/ChoiceList.h"

namespace vm {

int ViewServices::RunListDlg(VmWord, ChoiceList* choices) {
  delete choices;
  return 0;
}

}  // namespace vm
