// The position family of exports: a window's document view read and moved (visible range, top,
// current element), searched and marked, its selection read and set, and what lies under a point.
// Every export finds the window's document view; a window without one gives the failure value.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VmExportBodies.h"
#include "api/DocRangeCheck.h"
#include "api/WindowGraphicView.h"
#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/EntryGuard.h"
#include "core/PagedText.h"
#include "core/Reentry.h"
#include "layout/DisplayItem.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutDocument.h"
#include "layout/WebAnchor.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/HostWnd.h"
#include "view/WindowMap.h"
#include "layout/Hotspot.h"
#include "view/HostDocView.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

DocView* DocViewOf(VmHWnd window) { return window ? Host().Views().FindDocView(window) : nullptr; }

// The window's document view when it shows a display (and so a document).
DocView* ShowingViewOf(VmHWnd window) {
  DocView* view = DocViewOf(window);
  return view && view->Display() && view->Document() ? view : nullptr;
}

// After a host call: whether a handler closed the view, or its document's views.
bool Ended(DocView* view) { return IsClosing(view) || view->StoppedShowing(); }

GraphicView* GraphicViewOf(VmWord window) { return GraphicViewOfWindow(Host(), window); }

VmWord TagOf(SgmlDoc* document, ElemNode* element) {
  return document && element ? Handles().RegisterTag(document, element) : 0;
}

RangeList& MarksOf(DocView& view) { return static_cast<RangeList&>(view.Marks()); }

void Repaint(DocView& view) {
  if (ViewSurface* surface = view.Surface()) surface->Invalidate();
}

// The item under a window point and the point relative to it; inside: the point lies within
// the item's width and height.
struct PointHit {
  DisplayItem* item = nullptr;
  int x = 0;
  int y = 0;
  bool inside = false;
};

PointHit HitAt(DocView& view, VmWord x, VmWord y) {
  PointHit hit;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return hit;
  hit.item = view.ItemAtPoint(static_cast<int>(x), static_cast<int>(y), &hit.x, &hit.y, true);
  hit.inside = hit.item && hit.x >= 0 && hit.x <= hit.item->Width() && hit.y >= 0 &&
               hit.y <= hit.item->Ascent() + hit.item->Descent();
  return hit;
}

// The boxes whose text makes up the one selected range [a, b), and its length; none when no box
// holds it. Sizing steps back over a box that starts exactly at a too, so that the size is never
// smaller than the copy needs.
struct SelectionBoxes {
  LayoutBox* first = nullptr;
  LayoutBox* last = nullptr;
  int64_t length = 0;
};

SelectionBoxes BoxesOfRange(DisplayNode& display, int32_t a, int32_t b, bool sizing) {
  SelectionBoxes boxes;
  LayoutBox* box = display.FirstBox();
  LayoutBox* previous = nullptr;
  while (box && box->Position() < a) {
    previous = box;
    box = box->Next();
  }
  if (previous && (!box || box->Position() > a || sizing)) box = previous;
  while (box && box->Position() == a && box->IsBlockStart() && box->Next()) box = box->Next();
  if (!box || box->Position() >= b) return boxes;
  LayoutBox* last = box;
  while (last->Next() && last->Position() + last->TextLength() < b) last = last->Next();
  while (last->Next() && last->Next()->Position() + last->Next()->TextLength() == b) last = last->Next();
  boxes.first = box;
  boxes.last = last;
  for (LayoutBox* each = box;; each = each->Next()) {
    boxes.length += each->TextLengthIn(a, b);
    if (each == last) break;
  }
  return boxes;
}

// The one selected range of the view, or none.
RangeItem* OneRange(DocView& view) {
  RangeItem* first = MarksOf(view).FirstItem();
  return first && !first->NextItem() ? first : nullptr;
}

// The mark's text, as the document's text holds it.
std::string MarkText(SgmlDoc& document, const TextMark& mark) {
  const int32_t start = static_cast<int32_t>(mark.Position());
  const int32_t end = static_cast<int32_t>(mark.End());
  if (end <= start) return std::string();
  return std::string(document.Text()->DupText(start, end, false).get(), static_cast<size_t>(end - start));
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmGetViewRootTag(VmHWnd window) {
  DocView* view = ShowingViewOf(window);
  return view ? TagOf(view->Document(), view->Display()->Element()) : 0;
}

VmWord VmGetFirstVisibleTag(VmHWnd window) {
  DocView* view = ShowingViewOf(window);
  return view ? TagOf(view->Document(), view->Document()->ElemAt(view->FirstVisiblePos())) : 0;
}

VmWord VmGetLastVisibleTag(VmHWnd window) {
  DocView* view = ShowingViewOf(window);
  if (!view) return 0;
  // The visible range ends after its last character: the element shown last holds the
  // character before that end (at the document's end the end itself is in no element).
  const int32_t first = view->FirstVisiblePos();
  const int32_t last = std::max(first, view->LastVisiblePos() - 1);
  return TagOf(view->Document(), view->Document()->ElemAt(last));
}

VmWord VmGetVisibleRange(VmHWnd window, VmWord* positionOut, VmWord* lengthOut) {
  DocView* view = ShowingViewOf(window);
  if (!view || !positionOut || !lengthOut) return 0;
  const int32_t first = view->FirstVisiblePos();
  *positionOut = first;
  *lengthOut = view->LastVisiblePos() - first;
  return 1;
}

VmWord VmGetCurrentTag(VmHWnd window) {
  DocView* view = ShowingViewOf(window);
  return view ? TagOf(view->Document(), view->CurrentElement()) : 0;
}

VmWord VmShowTagInView(VmHWnd window, VmHTag tag, VmWord makeCurrent, VmWord scroll, VmWord mark) {
  DocView* view = ShowingViewOf(window);
  if (!view) return 0;
  auto* hostView = dynamic_cast<HostDocView*>(view);
  TagCursor* cursor = tag ? Handles().LookupTagHandle(HandleFromWord(tag)) : nullptr;
  if (cursor && cursor->Document() == view->Document()) {
    const int32_t p = static_cast<int32_t>(cursor->StartOffset());
    auto scrollStep = [view, p] {
      if (p < view->FirstVisiblePos() || p > view->LastVisiblePos()) view->GotoPos(p);
    };
    // Moving records history (event 26) and laying out asks the host for texts: a handler that
    // closes the view ends the call.
    if (scroll) scrollStep();
    if (Ended(view)) return 0;
    if (mark) {
      view->PlaceLines(18, p);
      view->Relayout();
      if (scroll) scrollStep();
      if (Ended(view)) return 0;
    }
    // Making the element current and asking for a repaint call no host: the view is still open.
    if (makeCurrent) {
      if (hostView) hostView->SetReportedTop(p);
      view->PlaceLines(1, p);
    }
    Repaint(*view);
    return 1;
  }
  if (!tag && makeCurrent) {
    if (hostView) hostView->SetReportedTop(-1);
    view->PlaceLines(1, -1);
    Repaint(*view);
    return 1;
  }
  return 0;
}

VmWord VmScrollToHandle(VmHWnd window, VmHandle handle) {
  DocView* view = ShowingViewOf(window);
  if (!view || !handle) return 0;
  const uint32_t number = HandleFromWord(handle);
  if (TagCursor* cursor = Handles().LookupTagHandle(number)) {
    if (cursor->Document() != view->Document()) return 0;
    view->GotoPos(static_cast<int32_t>(cursor->StartOffset()));
    return 1;
  }
  if (HandleEntry* entry = Handles().LookupKind(number, HandleKind::kAnchor)) {
    int32_t start = 0;
    int32_t length = 0;
    if (!static_cast<WebAnchor*>(entry->Object())->ResolveIn(view->Document(), &start, &length)) return 0;
    view->GotoPos(start);
    return 1;
  }
  return 0;
}

VmWord VmScrollToPos(VmHWnd window, VmWord position) {
  DocView* view = ShowingViewOf(window);
  if (!view || !CheckDocRange(*view->Document(), position, 0)) return 0;
  view->GotoPos(static_cast<int32_t>(position));
  return 1;
}

VmWord VmFindText(VmHWnd window, const char* query, VmWord flags) {
  DocView* view = ShowingViewOf(window);
  if (!view || flags < 0 || flags > INT32_MAX) return 0;
  if (!query) {
    view->ClearSelection();
    view->ClearHilite();
    return 0;
  }
  const VmWord found = view->FindText(query, static_cast<int>(flags));
  // Moving to the hit records history (event 26): a handler may have closed the view.
  return Ended(view) ? 0 : found;
}

VmWord VmMarkQuery(VmHWnd window, const char* query, VmWord flags) {
  DocView* view = ShowingViewOf(window);
  if (!view || flags < 0 || flags > INT32_MAX) return 0;
  RangeList hits;
  int count = 0;
  if (query) {
    ScopedDocView current(view);
    count = SearchDoc(query, *view->Document(), view->Display()->Element(), hits, static_cast<int>(flags));
  }
  if (count < 2) hits.DeleteAll();
  view->ShowHits(hits);
  return count < 2 ? 0 : count;
}

VmWord VmMarkBetweenPis(VmHWnd window, const char* startText, const char* endText) {
  DocView* view = ShowingViewOf(window);
  if (!view || !startText || !endText) return 0;
  SgmlDoc& document = *view->Document();
  RangeList& marks = MarksOf(*view);
  marks.DeleteAll();
  view->ClearHilite();
  int count = 0;
  int64_t open = -1;
  for (const TextMark* mark = document.Marks().First(); mark; mark = mark->NextMark()) {
    if (mark->Kind() != TextMark::kContentPi) continue;
    // Whole texts: a long instruction never matches a start text it only begins with.
    const std::string text = MarkText(document, *mark);
    if (open < 0 && text == startText) {
      open = mark->End();
    } else if (open >= 0 && text == endText) {
      RangeListAdd(marks, static_cast<int32_t>(open), static_cast<int32_t>(mark->Position()));
      open = -1;
      ++count;
    }
  }
  Repaint(*view);
  view->OnSelectionChanged();
  return count;
}

VmWord VmClearSelection(VmHWnd window) {
  DocView* view = DocViewOf(window);
  if (!view) return 0;
  view->ClearSelection();
  view->ClearHilite();
  return 1;
}

VmWord VmSelectRange(VmHWnd window, VmWord position, VmWord length) {
  DocView* view = ShowingViewOf(window);
  if (!view || !CheckDocRange(*view->Document(), position, length)) return 0;
  view->SelectRange(static_cast<int32_t>(position), static_cast<int32_t>(position + length));
  return 1;
}

VmWord VmAddSelRange(VmHWnd window, VmWord position, VmWord length) {
  DocView* view = ShowingViewOf(window);
  if (!view || !CheckDocRange(*view->Document(), position, length)) return 0;
  RangeList& marks = MarksOf(*view);
  const bool fewBefore = !marks.FirstItem() || !marks.FirstItem()->NextItem();
  const auto start = static_cast<int32_t>(position);
  const auto end = static_cast<int32_t>(position + length);
  if (!RangeListInsert(marks, start, end)) return 0;
  view->RepaintRange(start, end);
  if (fewBefore) view->OnSelectionChanged();
  // The change tells the host (events 24 and 15): a handler may have closed the view.
  return Ended(view) ? 0 : 1;
}

VmWord VmGetSelTextSize(VmHWnd window) {
  DocView* view = ShowingViewOf(window);
  RangeItem* range = view ? OneRange(*view) : nullptr;
  if (!range) return 0;
  ScopedDocView current(view);
  ScopedLayoutDocument reading(view->Document());
  SelectionBoxes boxes = BoxesOfRange(*view->Display(), range->Start(), range->End(), true);
  return boxes.length + 1;
}

VmWord VmGetSelText(VmHWnd window, char* buffer, VmWord size) {
  DocView* view = ShowingViewOf(window);
  RangeItem* range = view ? OneRange(*view) : nullptr;
  if (!range || !buffer || size < 1) return 0;
  ScopedDocView current(view);
  ScopedLayoutDocument reading(view->Document());
  const int32_t a = range->Start();
  const int32_t b = range->End();
  SelectionBoxes boxes = BoxesOfRange(*view->Display(), a, b, false);
  if (size < boxes.length + 1) return 0;
  char* out = buffer;
  for (LayoutBox* box = boxes.first; box; box = box->Next()) {
    box->CopyText(a, b, out);
    out += box->TextLengthIn(a, b);
    if (box == boxes.last) break;
  }
  *out = '\0';
  return out - buffer;
}

VmWord VmEnumSelRanges(VmHWnd window, VmEnumProc proc, VmWord userData) {
  DocView* view = DocViewOf(window);
  if (!view || !proc) return 0;
  // The procedure may clear the selection or close the view: the ranges are copied first, a
  // range gone meanwhile is skipped and a closed view ends the walk. The marks are looked at
  // again only after the host entered the engine, so a walk that calls nothing back stays
  // linear however many ranges it hands over.
  auto rangesOf = [](DocView& shown) {
    std::vector<VmRangeRecord> ranges;
    for (RangeItem* range = MarksOf(shown).FirstItem(); range; range = range->NextItem())
      ranges.push_back({range->Start(), range->End() - range->Start()});
    return ranges;
  };
  auto before = [](const VmRangeRecord& a, const VmRangeRecord& b) {
    return a.start != b.start ? a.start < b.start : a.length < b.length;
  };
  const std::vector<VmRangeRecord> ranges = rangesOf(*view);
  std::vector<VmRangeRecord> stillMarked;  // sorted; meaningful once `reentered`
  bool reentered = false;
  uint64_t seen = FramesEntered();
  for (size_t at = 0; at < ranges.size(); ++at) {
    if (IsClosing(view)) break;
    if (FramesEntered() != seen) {
      stillMarked = rangesOf(*view);
      std::sort(stillMarked.begin(), stillMarked.end(), before);
      reentered = true;
      seen = FramesEntered();
    }
    if (reentered && !std::binary_search(stillMarked.begin(), stillMarked.end(), ranges[at], before)) continue;
    VmRangeRecord record = ranges[at];
    if (VmWord answer = CallHostProcedure(proc, reinterpret_cast<VmWord>(&record), userData))
      return answer;
  }
  return 0;
}

VmWord VmTagAtPoint(VmHWnd window, VmWord x, VmWord y) {
  if (GraphicView* graphic = GraphicViewOf(window)) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return 0;
    // Only a hotspot of a document's element names one.
    Hotspot* hotspot = graphic->HotspotAt(static_cast<int>(x), static_cast<int>(y), true);
    return hotspot && hotspot->Document() && hotspot->Element() ? TagOf(hotspot->Document(), hotspot->Element()) : 0;
  }
  if (TreeView* tree = Host().Views().FindTreeView(window)) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return 0;
    TreeView::Hit hit = tree->NodeAt(static_cast<int>(x), static_cast<int>(y));
    return hit.element ? TagOf(tree->Document(), hit.element) : 0;
  }
  DocView* view = ShowingViewOf(window);
  if (!view) return 0;
  ScopedDocView current(view);
  PointHit hit = HitAt(*view, x, y);
  if (!hit.inside) return 0;
  SgmlDoc* document = view->Document();
  return TagOf(document, document->ElemAt(hit.item->PositionAt(hit.x, hit.y)));
}

VmWord VmPosAtPoint(VmHWnd window, VmWord x, VmWord y) {
  DocView* view = ShowingViewOf(window);
  if (!view) return -1;
  ScopedDocView current(view);
  PointHit hit = HitAt(*view, x, y);
  return hit.inside ? hit.item->PositionAt(hit.x, hit.y) : -1;
}

VmWord VmEntAtPoint(VmHWnd window, VmWord x, VmWord y) {
  DocView* view = ShowingViewOf(window);
  if (!view) return 0;
  ScopedDocView current(view);
  PointHit hit = HitAt(*view, x, y);
  if (!hit.inside) return 0;
  TextMark* mark = view->Document()->FindMarkAt(hit.item->StartPos());
  if (!mark || mark->Kind() != TextMark::kEntityRef ||
      static_cast<int64_t>(mark->Position()) != hit.item->StartPos())
    return 0;
  Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
  ExtId* id = entity ? entity->GetExtId() : nullptr;
  return id ? Handles().RegisterEnt(id) : 0;
}

VmWord VmActivateAtPoint(VmHWnd window, VmWord x, VmWord y) {
  DocView* view = ShowingViewOf(window);
  if (!view) return 0;
  ScopedDocView current(view);
  PointHit hit = HitAt(*view, x, y);
  return hit.item ? hit.item->Notify(hit.x, hit.y, 0, 0, 3, 0) : 0;
}

VmWord VmSelectAtPoint(VmHWnd window, VmWord x, VmWord y, VmWord mode) {
  DocView* view = ShowingViewOf(window);
  if (!view || mode < 0 || mode > 2) return 0;
  {
    ScopedDocView current(view);
    if (mode == 0) {
      for (LayoutBox* box = view->Display()->FirstBox(); box; box = box->Next()) box->Notify(0, 0, 5, 0);
    } else {
      PointHit hit = HitAt(*view, x, y);
      if (!hit.item) return 0;
      hit.item->Notify(hit.x, hit.y, 0, 0, mode == 1 ? 5 : 4, 0);
    }
  }
  Repaint(*view);
  return 1;
}

}  // namespace vm::exports
