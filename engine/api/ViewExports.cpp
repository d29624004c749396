// The window and view family of exports: attaching host windows, opening, configuring,
// commanding, refreshing and closing their views, the entry queries of navigator views, and the
// window procedure services.
#include <cstdint>

#include "VmExportBodies.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Reentry.h"
#include "layout/DisplayNode.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayRoot.h"
#include "layout/LayoutBox.h"
#include "layout/NavDisplay.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/HostView.h"
#include "view/HostWnd.h"
#include "view/TreeView.h"
#include "view/View.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"
#include "web/TagCursor.h"
#include "wnd/Window.h"

namespace vm {
namespace {

// Dereferences the current host with no null test, so a host has to be current before anything
// that reaches this runs.
HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

// Flag words, messages and codes are 32-bit values; a host's word beyond that range fails.
bool Fits32(VmWord value) { return value >= 0 && value <= static_cast<VmWord>(UINT32_MAX); }

// A zero window, a window with no record and a record with no client all come back as null, so
// callers need just one test. The lookup does not create a record; in this group VmAttachWindow
// does that.
View* ViewOf(VmWord window) {
  HostWnd* record = window ? Host().Windows().Find(window) : nullptr;
  return record ? record->Client() : nullptr;
}

// The element a start HTAG names: its element, or at a gap the element the gap lies in.
ElemNode* StartElementOf(VmHTag tag, SgmlDoc* document) {
  // Word 0 means the host named no tag, so the registry is not asked. A cursor on another document
  // is refused, because the element goes to a view of `document` and must belong to it.
  TagCursor* cursor = tag ? Handles().LookupTagHandle(HandleFromWord(tag)) : nullptr;
  if (!cursor || cursor->Document() != document) return nullptr;
  return cursor->OnGap() ? cursor->Parent() : cursor->Current();
}

// A zero or unknown handle gives 0, the start of the document, so a missing position tag needs no
// special case in VmOpenDocView.
int32_t PositionOf(VmHTag tag) {
  TagCursor* cursor = tag ? Handles().LookupTagHandle(HandleFromWord(tag)) : nullptr;
  return cursor ? static_cast<int32_t>(cursor->StartOffset()) : 0;
}

// The document view of the window when it shows a navigator display.
DocView* NavigatorViewOf(VmHWnd window) {
  // A result other than null also promises a display: QueryNavEntry and VmNavExpandEntry follow
  // view->Display() without testing it and rely on this check.
  DocView* view = Host().Views().FindDocView(window);
  DisplayNode* display = view ? view->Display() : nullptr;
  return display && display->Kind() == DisplayKind::kNavigator ? view : nullptr;
}

// Offers the notification to the display's boxes in order: 1 ends with success, -1 with
// failure, anything else goes on.
bool QueryNavEntry(DocView& view, int code, NavEntryQuery& query) {
  // Lives until the function returns, so the notifications of the whole walk run inside the view's
  // scope, whichever return ends it.
  ScopedDocView current(&view);
  for (LayoutBox* box = view.Display()->FirstBox(); box; box = box->Next()) {
    // The address of the query travels as an integer, and a box writes its answer into that same
    // object. This is why callers read query.entry and the counts after the call.
    const int answer = box->Notify(0, 0, code, reinterpret_cast<intptr_t>(&query));
    if (answer == 1) return true;
    if (answer == -1) return false;
  }
  // Reached when no box answered 1 or -1, or when the display has no boxes; both count as failure.
  return false;
}

// Called only after a query has succeeded, so a failed call leaves the host's variables as they
// were. Each pointer may be null on its own.
void StoreEntry(const NavEntryQuery& query, VmWord* flagsOut, VmWord* levelOut,
                VmWord* countOut) {
  if (flagsOut) *flagsOut = query.flags;
  if (levelOut) *levelOut = query.level;
  if (countOut) *countOut = query.hitCount;
}

// The cursor of an HTAG at an element of the view's own document, or none.
TagCursor* EntryCursor(DocView& view, VmHTag tag) {
  // The callers use Current() as the entry, so a cursor on a gap is refused here, as is one on a
  // document this view does not show.
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  if (!cursor || cursor->OnGap() || cursor->Document() != view.Document()) return nullptr;
  return cursor;
}

// The shared body of the locate, parent, first child, previous and next exports, which differ only
// in `code`. It moves the host's own cursor instead of registering a new handle: after a 1 the
// same tag word names the entry found, and after a 0 the cursor has not moved.
VmWord MoveToEntry(VmHWnd window, VmHTag tag, int code, VmWord* flagsOut, VmWord* levelOut,
                   VmWord* countOut) {
  DocView* view = NavigatorViewOf(window);
  TagCursor* cursor = view ? EntryCursor(*view, tag) : nullptr;
  if (!cursor) return 0;
  NavEntryQuery query{};
  // The entry field works in both directions: going in it names the element to start from, coming
  // back it names the one found. A box that answers 1 without changing it therefore reports the
  // start element itself.
  query.entry = cursor->Current();
  // A query answered with success but with a null entry still fails, since the cursor would have
  // nothing to move to.
  if (!QueryNavEntry(*view, code, query) || !query.entry) return 0;
  cursor->SetNode(query.entry);
  StoreEntry(query, flagsOut, levelOut, countOut);
  return 1;
}

VmWord RunViewCommand(DocView& view, VmWord code) {
  // A view without a document refuses every command, which also lets the bottom command use
  // `document` untested.
  SgmlDoc* document = view.Document();
  if (!document) return 0;
  ScopedDocView current(&view);
  switch (code) {
    case VM_VIEWCMD_TOP:
      view.GotoPos(0);
      return 1;
    case VM_VIEWCMD_PAGE_UP:
      view.OnScroll(false, kScrollPageBack, 0);
      return 1;
    case VM_VIEWCMD_LINE_UP:
      view.OnScroll(false, kScrollLineBack, 0);
      return 1;
    case VM_VIEWCMD_LINE_DOWN:
      view.OnScroll(false, kScrollLineOn, 0);
      return 1;
    case VM_VIEWCMD_PAGE_DOWN:
      view.OnScroll(false, kScrollPageOn, 0);
      return 1;
    case VM_VIEWCMD_BOTTOM:
      // The bottom is the end offset of the root element. A document without a root goes to 0, the
      // same place as the top command.
      view.GotoPos(document->Root() ? document->Root()->End() : 0);
      return 1;
    case VM_VIEWCMD_FIRST_HIT:
      // The four hit commands pass on the view's own answer, while the moving commands above
      // answer 1 however far the view really moved.
      return view.FirstHit();
    case VM_VIEWCMD_PREV_HIT:
      return view.PrevHit();
    case VM_VIEWCMD_NEXT_HIT:
      return view.NextHit();
    case VM_VIEWCMD_LAST_HIT:
      return view.LastHit();
    default:
      return 0;
  }
}

}  // namespace
}  // namespace vm

namespace vm::exports {

// Attaching twice is harmless: a window that has a record gets the same one back. The word
// returned is the record's address, not a handle of the registry, so the handle lookups do not
// apply to it.
VmWord VmAttachWindow(VmHWnd window) {
  WindowMap& windows = Host().Windows();
  HostWnd* record = windows.Find(window);
  if (!record) record = windows.FindOrCreate(window, 0, 1);
  return reinterpret_cast<VmWord>(record);
}

VmWord VmOpenDocView(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                     VmHTag startTag, VmHTag positionTag, VmWord hostFlags) {
  // Tested before anything is looked up or made, so a bad flag word or window leaves whatever the
  // window shows in place.
  if (!Fits32(hostFlags) || !wnd::IsWindow(window)) return 0;
  HostContext& host = Host();
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  // A document being unloaded is shown no more: the view opens empty, as for a bad handle.
  if (document && IsClosing(document)) document = nullptr;
  // Opening a view can run host code, which may unload the document. This reference keeps the
  // object alive until the function returns.
  CountedRef<SgmlDoc> held = CountedRef<SgmlDoc>::Share(document);
  // The navigator is chosen first because the style sheet depends on it: NavigatorSheet takes the
  // navigator together with the sheet chosen from `ssh`. Without a document both stay null.
  Navigator* navigator = document ? host.ChooseNavigator(document, nav) : nullptr;
  StyleSheet* sheet =
      document ? host.NavigatorSheet(navigator, host.ChooseStyleSheet(document, ssh)) : nullptr;
  // The view is made even for a bad document: the window then shows an empty view.
  DocView* view = host.Views().OpenDocViewInWindow(
      window, document, sheet, navigator, partner, StartElementOf(startTag, document),
      document ? PositionOf(positionTag) : 0, hostFlags);
  // A host event while the view opened may have closed it again, or destroyed its window.
  return view && document && !IsClosing(view) && wnd::IsWindow(window) ? 1 : 0;
}

VmWord VmOpenTreeView(VmHWnd window, VmHDoc doc, VmHTag tag, VmWord mode, VmWord hostFlags) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  // Unlike VmOpenDocView, a bad or closing document opens nothing here, and the window keeps what
  // it shows.
  if (!document || IsClosing(document) || !Fits32(hostFlags)) return 0;
  // Holds the document through the opening of the tree, for the same reason as in VmOpenDocView.
  CountedRef<SgmlDoc> held = CountedRef<SgmlDoc>::Share(document);
  TreeView* tree = Host().Views().OpenTreeViewInWindow(window, document, StartElementOf(tag, document),
                                                       mode, hostFlags);
  return tree ? 1 : 0;
}

VmWord VmGetViewFlags(VmHWnd window) {
  // The cast gives null both for a missing view and for a view that is no HostView. A 0 can thus
  // mean no such view or a view whose flags are 0.
  auto* view = dynamic_cast<HostView*>(ViewOf(window));
  return view ? view->HostFlags() : 0;
}

VmWord VmSetViewFlags(VmHWnd window, VmWord hostFlags) {
  HostWnd* record = window ? Host().Windows().Find(window) : nullptr;
  if (!record || !Fits32(hostFlags)) return 0;
  // Applied to the window's record before the view is looked at, so the scroll style takes effect
  // even where the call then answers 0 for want of a HostView.
  record->ApplyScrollStyle(hostFlags);
  auto* view = dynamic_cast<HostView*>(record->Client());
  if (!view) return 0;
  view->SetHostFlags(hostFlags);
  // Read back from the view, so the host sees the flags the view now holds and need not assume
  // they equal the word it passed.
  return view->HostFlags();
}

VmWord VmCloseView(VmHWnd window) {
  HostWnd* record = window ? Host().Windows().Find(window) : nullptr;
  if (!record) return 0;
  // Read before DetachClient, since afterwards the record no longer has the client whose kind
  // selects the event.
  const int kind = record->ClientKind();
  record->DetachClient();
  // Raised after the detaching, so a handler that asks about the window finds the old view gone.
  // Only document and graphic views raise an event here. The answer is 1 for any window with a
  // record, whatever it showed.
  if (kind == static_cast<int>(ViewKind::kDocument))
    Host().RaiseEvent(window, VM_EV_VIEW_CHANGED, 0, 0);
  else if (kind == static_cast<int>(ViewKind::kGraphic))
    Host().RaiseEvent(window, VM_EV_GRAPHIC_VIEW_CHANGED, 0, 0);
  return 1;
}

VmWord VmViewCommand(VmHWnd window, VmWord command) {
  if (!Fits32(command)) return 0;
  HostContext& host = Host();
  DocView* view = host.Views().FindDocView(window);
  // The history commands come before the null test on purpose: they are passed on even when the
  // window has no document view, and the host context decides what a null view means.
  if (command == VM_VIEWCMD_HISTORY_BACK) return host.HistoryBack(view);
  if (command == VM_VIEWCMD_HISTORY_FORWARD) return host.HistoryForward(view);
  if (!view) return 0;
  // The answer is kept aside, not returned at once, because the view has to be looked at again
  // after the command has run.
  const VmWord answer = RunViewCommand(*view, command);
  // Moving tells the host (events 0, 26 and 42): a handler may have closed the view, or its
  // document's views.
  return IsClosing(view) || view->StoppedShowing() ? 0 : answer;
}

VmWord VmGetViewKind(VmHWnd window) {
  View* view = ViewOf(window);
  // The codes for the host are 1 for a document, 2 for a navigator, 3 for a graphic, 4 for a tree
  // and 5 for an overview; 0 is everything else. A missing view is read as kNone and lands in the
  // default case.
  switch (view ? static_cast<ViewKind>(view->Kind()) : ViewKind::kNone) {
    case ViewKind::kDocument: {
      DisplayNode* display = static_cast<DocView*>(view)->Display();
      // A view without a display borrows kPrintJob simply because neither test below matches it,
      // so the answer becomes 0.
      DisplayKind kind = display ? display->Kind() : DisplayKind::kPrintJob;
      if (kind == DisplayKind::kNode || kind == DisplayKind::kDocument) return 1;
      return kind == DisplayKind::kNavigator ? 2 : 0;
    }
    case ViewKind::kGraphic:
      return 3;
    case ViewKind::kTree:
      return 4;
    case ViewKind::kOverview:
      return 5;
    default:
      return 0;
  }
}

// Does nothing for a window without a document view, and has no answer to tell the host so.
void VmRefreshView(VmHWnd window) {
  if (DocView* view = Host().Views().FindDocView(window)) view->Relayout();
}

// A 1 says that the document and a display root were found and the request was passed on; it does
// not say that any view shows the document.
VmWord VmRefreshDocViews(VmHDoc doc) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  DisplayRoot* root = Host().Displays().Root();
  if (!document || !root) return 0;
  root->RelayoutDocViews(document);
  return 1;
}

VmWord VmRefreshSshViews(VmHSsh ssh) {
  StyleSheet* sheet = Handles().LookupSshHandle(HandleFromWord(ssh));
  DisplayRoot* root = Host().Displays().Root();
  if (!sheet || !root) return 0;
  // Goes through the display root, so the caller names the sheet and no window. Sheet and
  // navigator changes ask for a reformat, where VmRefreshDocViews asks for a new layout.
  root->ReformatStyleSheetUsers(sheet);
  return 1;
}

VmWord VmRefreshNavViews(VmHNav nav) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  DisplayRoot* root = Host().Displays().Root();
  if (!navigator || !root) return 0;
  root->ReformatNavigatorUsers(navigator);
  return 1;
}

VmWord VmWindowProc(VmHWnd window, VmWord message, VmWord wparam, VmWord lparam) {
  if (!Fits32(message)) return 0;
  VmWord result = 0;
  // The return value of the hook decides, not `result`: a message handled with result 0 is still
  // handled and must not reach the default procedure as well.
  if (HookWindowMessage(window, static_cast<unsigned>(message), wparam, lparam, &result))
    return result;
  return wnd::DefWindowProc(window, static_cast<unsigned>(message), static_cast<uintptr_t>(wparam),
                            lparam);
}

// Offers the message to the same hook as VmWindowProc but does not fall back on the default
// procedure. The answer tells whether the message was handled, its result goes through
// `resultOut`, and a host that gets 0 passes the message on itself.
VmWord VmHookWindowMessage(VmHWnd window, VmWord message, VmWord wparam, VmWord lparam,
                           VmWord* resultOut) {
  if (!Fits32(message)) return 0;
  return HookWindowMessage(window, static_cast<unsigned>(message), wparam, lparam, resultOut);
}

VmWord VmNavFirstEntry(VmHWnd window, VmWord* flagsOut, VmWord* levelOut, VmWord* countOut) {
  DocView* view = NavigatorViewOf(window);
  if (!view) return 0;
  // The entry goes in empty. VmNavLocateEntry sends the same code with an element filled in, so
  // the empty entry is what marks a question for the first one.
  NavEntryQuery query{};
  if (!QueryNavEntry(*view, kNavQueryEntry, query) || !query.entry) return 0;
  StoreEntry(query, flagsOut, levelOut, countOut);
  // The one navigator query here that registers a tag. The other queries move that tag, so a host
  // starts with this call and carries the handle on.
  return Handles().RegisterTag(view->Document(), query.entry);
}

VmWord VmNavLocateEntry(VmHWnd window, VmHTag tag, VmWord* flagsOut, VmWord* levelOut,
                        VmWord* countOut) {
  // The cursor moves to whatever entry the display answers with, which need not be the element it
  // was on.
  return MoveToEntry(window, tag, kNavQueryEntry, flagsOut, levelOut, countOut);
}

VmWord VmNavParentEntry(VmHWnd window, VmHTag tag, VmWord* flagsOut, VmWord* levelOut,
                        VmWord* countOut) {
  return MoveToEntry(window, tag, kNavQueryParent, flagsOut, levelOut, countOut);
}

VmWord VmNavFirstChildEntry(VmHWnd window, VmHTag tag, VmWord* flagsOut, VmWord* levelOut,
                            VmWord* countOut) {
  return MoveToEntry(window, tag, kNavQueryFirstChild, flagsOut, levelOut, countOut);
}

VmWord VmNavPrevEntry(VmHWnd window, VmHTag tag, VmWord* flagsOut, VmWord* levelOut,
                      VmWord* countOut) {
  return MoveToEntry(window, tag, kNavQueryPrev, flagsOut, levelOut, countOut);
}

// A host can repeat this with one tag until it answers 0; the tag then still names the last entry
// reached.
VmWord VmNavNextEntry(VmHWnd window, VmHTag tag, VmWord* flagsOut, VmWord* levelOut,
                      VmWord* countOut) {
  return MoveToEntry(window, tag, kNavQueryNext, flagsOut, levelOut, countOut);
}

VmWord VmNavExpandEntry(VmHWnd window, VmHTag tag, VmWord expand, VmWord repaint) {
  DocView* view = NavigatorViewOf(window);
  if (!view) return 0;
  bool answered = false;
  // A bad tag skips the notification but not the repaint below, so the view can be laid out again
  // even when the answer is 0.
  if (TagCursor* cursor = EntryCursor(*view, tag)) {
    ScopedDocView current(view);
    const int code = expand ? kNavExpand : kNavCollapse;
    // Any non-zero answer ends this walk and counts as answered, unlike QueryNavEntry, where -1
    // means failure. The boxes get the element itself here, not a query record.
    for (LayoutBox* box = view->Display()->FirstBox(); box && !answered; box = box->Next())
      answered = box->Notify(0, 0, code, reinterpret_cast<intptr_t>(cursor->Current())) != 0;
  }
  // Kept separate from the change, so a host can expand several entries with `repaint` 0 and pay
  // for one layout on the last.
  if (repaint) view->Relayout();
  return answered ? 1 : 0;
}

}  // namespace vm::exports
