// DTD and document loads and closing a document's views.
#include "api/DocLoads.h"

#include <algorithm>
#include <vector>

#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "layout/DisplayNode.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "core/Reentry.h"
#include "view/DocView.h"
#include "view/OpenDocView.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"

namespace vm {

VmWord LoadDtdHandle(ExtId* entity, bool prolog, VmParseProc progress, VmWord userData) {
  CountedRef<DtdSnapshot> snapshot;
  {
    HostSgmlParser parser(progress, userData, nullptr, nullptr);
    if (prolog) {
      parser.ParseDoc(entity, true);
    } else {
      parser.ParseDtd(entity, true);
    }
    if (!parser.StopFlag() && parser.GetDtd() && parser.Document())
      snapshot = MakeCounted<DtdSnapshot>(entity, *parser.GetDtd(), *parser.Document());
  }
  return snapshot ? GetCurrentHost()->Handles().RegisterDtd(snapshot.Get()) : 0;
}

// Not through the host's document loader: its event 5 serves the engine's own loads, and a host
// answering it with a load export would come back here.
VmWord LoadDocHandle(ExtId* entity, VmWord dtd, VmParseProc progress, VmWord userData) {
  HostContext& host = *GetCurrentHost();
  DocLoader* loader = host.GetDocLoader();
  CountedRef<SgmlDoc> doc;
  // A document being unloaded is no answer: its handle would die as the unload ends.
  if (EntityResource* found = loader ? FindOpenResource(*loader, entity) : nullptr) {
    doc = CountedRef<SgmlDoc>::Share(static_cast<SgmlDoc*>(found));
  } else {
    // A value that is no live HDTD gives a plain parse.
    CountedRef<DtdSnapshot> snapshot =
        CountedRef<DtdSnapshot>::Share(host.Handles().LookupDtdHandle(HandleFromWord(dtd)));
    CountedRef<Dtd> boundDtd;
    CountedRef<SgmlDoc> boundDoc;
    if (snapshot) {
      snapshot->ResetElemFlags();
      boundDtd = MakeCounted<SnapshotDtd>(snapshot.Get());
      boundDoc = MakeCounted<SnapshotDoc>(entity, snapshot.Get());
    }
    {
      HostSgmlParser parser(progress, userData, boundDtd.Get(), boundDoc.Get());
      // The parser holds its own uses: a failed document goes with it.
      boundDtd.Reset();
      boundDoc.Reset();
      parser.ParseDoc(entity, false);
      if (!parser.StopFlag()) doc = CountedRef<SgmlDoc>::Share(parser.Document());
    }
    if (doc) {
      host.DocumentLoaded(doc.Get());
      if (loader) loader->Prepend(doc.Get());
    }
  }
  // The entry takes a use of its own; the load's goes with doc.
  return doc ? host.Handles().RegisterDoc(doc.Get()) : 0;
}

int CloseDocViews(HostContext& host, SgmlDoc* document) {
  int count = 0;
  // Asked again after each event: the host may close or open views while it hears of one. A
  // view already closed is not counted twice, even if its display came back.
  std::vector<DocView*> closed;
  for (;;) {
    DocView* showing = nullptr;
    for (DocView* view : host.Views().DocViews()) {
      // A print job's view keeps its display: the job holds the document until it ends.
      DisplayNode* display = view->Display();
      if (display && display->Kind() == DisplayKind::kPrintJob) continue;
      if (view->Document() == document &&
          std::find(closed.begin(), closed.end(), view) == closed.end()) {
        showing = view;
        break;
      }
    }
    if (!showing) break;
    closed.push_back(showing);
    VmWord window = showing->Window();
    showing->SetDisplayAt(nullptr, 0, false);
    ++count;
    if (window) host.RaiseEvent(window, VM_EV_VIEW_CHANGED, 0, 0);
  }
  for (TreeView* tree : host.Views().TreeViews()) {
    if (tree->Document() == document) tree->DetachFromWindow();
  }
  EmptyOpeningViewsOf(document);
  return count;
}

void MarkDocViewsClosing(HostContext& host, SgmlDoc* document) {
  for (DocView* view : host.Views().DocViews()) {
    DisplayNode* display = view->Display();
    if (view->Document() == document && !(display && display->Kind() == DisplayKind::kPrintJob))
      MarkClosing(view);
  }
  for (TreeView* tree : host.Views().TreeViews())
    if (tree->Document() == document) MarkClosing(tree);
}

}  // namespace vm
