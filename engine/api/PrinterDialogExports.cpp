// The print and printer selection dialogs a host asks for.
#include <memory>

#include "VmExportBodies.h"
#include "context/DocTagSet.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "layout/DisplayNode.h"
#include "layout/TagSet.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/PrintDlg.h"
#include "view/PrintLoop.h"
#include "view/ViewFactory.h"

namespace vm::exports {

// 0 without a document view in the window (and while pages print: the dialog's Print would start a
// second loop); else 1 whatever the dialog answers. A tag set of the view's document is what
// "Print Selection Only" prints.
VmWord VmPrintDialog(VmHWnd owner, VmHWnd window, VmHTagSet tagSet) {
  HostContext& host = *GetCurrentHost();
  DocView* view = host.Views().FindDocView(window);
  SgmlDoc* document = view ? view->Document() : nullptr;
  if (!document || PrintLoopRunning()) return 0;
  std::unique_ptr<TagSet> selection;
  DocTagSet* set = tagSet ? host.Handles().LookupTagSetHandle(HandleFromWord(tagSet)) : nullptr;
  if (set && set->Document() == document && !set->Tags().IsEmpty()) selection = CopyTagSet(set->Tags());
  DisplayNode* display = view->Display();
  StyleSheet* sheet = display ? display->StyleSheet() : nullptr;
  const VmWord dialogOwner = host.GetDlgOwner(owner);
  host.RunDlg(dialogOwner, host.NewPrintDocDlg(document, sheet ? sheet->Entity() : nullptr, std::move(selection),
                                               display ? display->Options() : 0, dialogOwner));
  return 1;
}

void VmPrinterSetupDialog(VmHWnd parent) {
  HostContext* host = GetCurrentHost();
  const auto owner = static_cast<VmWord>(parent);
  host->RunDlg(owner, new PrnSetupDlg([host, owner](Dlg* dialog) { return host->RunDlg(owner, dialog); }));
}

}  // namespace vm::exports
