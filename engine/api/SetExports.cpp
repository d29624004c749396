// The set family of exports: selection sets (text ranges of one document) and tag sets (elements
// of one document), filled from queries, by hand or from a navigator's marks, walked by the host
// and shown as marks in a document view.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "VmExportBodies.h"
#include "context/DocSelSet.h"
#include "context/DocTagSet.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/NavEntryBox.h"
#include "search/RangeItem.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

SgmlDoc* DocOf(VmHDoc doc) { return Handles().LookupDocHandle(HandleFromWord(doc)); }
DocSelSet* SelSetOf(VmHSelSet set) { return Handles().LookupSelSetHandle(HandleFromWord(set)); }
DocTagSet* TagSetOf(VmHTagSet set) { return Handles().LookupTagSetHandle(HandleFromWord(set)); }

// The element at the cursor when it is one of the set's document; none at a gap.
ElemNode* MemberElement(const DocTagSet& set, VmHTag tag) {
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  if (!cursor || cursor->Document() != set.Document()) return nullptr;
  return cursor->Current();
}

TagSetEntry* FindEntry(const TagSet& tags, const ElemNode* element) {
  for (TagSetEntry* entry = tags.First(); entry; entry = tags.Next(entry)) {
    if (entry->Element() == element) return entry;
  }
  return nullptr;
}

// One more lock on a handle for the length of a host call, so that a procedure that unlocks
// or clears it cannot end it under the caller; the lock goes with the scope.
class HandleHold {
 public:
  explicit HandleHold(VmWord handle) : handle_(HandleFromWord(handle)) {
    HandleEntry* entry = Handles().Lookup(handle_);
    if (!entry || entry->Locks() == HandleEntry::kMaxLocks) handle_ = 0;
    if (entry && handle_) entry->AddLock();
  }
  ~HandleHold() {
    if (handle_) Handles().Unlock(handle_);
  }
  HandleHold(const HandleHold&) = delete;
  HandleHold& operator=(const HandleHold&) = delete;

 private:
  uint32_t handle_;
};

// Offers the notification to every box of the view's display, as the current view.
void NotifyBoxes(DocView& view, int code, void* argument) {
  ScopedDocView current(&view);
  for (LayoutBox* box = view.Display()->FirstBox(); box; box = box->Next())
    box->Notify(0, 0, code, reinterpret_cast<intptr_t>(argument));
}

// Drops each unflagged entry unless a flagged one follows it within its element: an unflagged
// entry stays only as the container of a flagged one.
void PruneMarkedTags(TagSet& tags) {
  auto endOf = [](const TagSetEntry* entry) {
    return entry->Second() ? entry->Second()->End() : 0u;
  };
  for (TagSetEntry* entry = tags.First(); entry;) {
    TagSetEntry* next = tags.Next(entry);
    if (!entry->Flag()) {
      bool contains = false;
      for (TagSetEntry* after = next; after && endOf(after) <= endOf(entry) && !contains;
           after = tags.Next(after))
        contains = after->Flag() != 0;
      if (!contains) tags.Remove(entry);
    }
    entry = next;
  }
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmNewSelSet(VmHDoc doc) {
  SgmlDoc* document = DocOf(doc);
  return document ? Handles().RegisterSelSet(std::make_unique<DocSelSet>(document)) : 0;
}

VmWord VmQuerySelSet(VmHDoc doc, const char* query, VmWord flags) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(DocOf(doc));
  if (!document) return 0;
  auto set = std::make_unique<DocSelSet>(document.Get());
  if (query && document->Root())
    SearchDoc(query, *document, document->Root(), set->Ranges(), static_cast<int>(flags));
  return Handles().RegisterSelSet(std::move(set));
}

VmWord VmAddSelSetRange(VmHSelSet selSet, VmWord start, VmWord length) {
  DocSelSet* set = SelSetOf(selSet);
  if (!set || start < 0 || length < 0 || start > INT32_MAX - length) return 0;
  // An overlapping range is left out; the host still hears 1.
  RangeListInsert(set->Ranges(), static_cast<int32_t>(start), static_cast<int32_t>(start + length));
  return 1;
}

VmWord VmStepSelSet(VmHSelSet selSet, VmWord stepCode, VmWord* startOut, VmWord* lengthOut) {
  DocSelSet* set = SelSetOf(selSet);
  if (!set) return 0;
  RangeItem* current = set->Current();
  switch (stepCode) {
    case 0: current = set->Ranges().FirstItem(); break;
    case 1: current = current ? current->PrevItem() : nullptr; break;
    case 3: current = current ? current->NextItem() : nullptr; break;
    case 4: current = set->Ranges().LastItem(); break;
    default: break;
  }
  set->SetCurrent(current);
  if (!current) return 0;
  if (startOut) *startOut = current->Start();
  if (lengthOut) *lengthOut = current->End() - current->Start();
  return 1;
}

VmWord VmEnumSelSet(VmHSelSet selSet, VmWord backwards, VmEnumProc proc, VmWord userData) {
  DocSelSet* set = SelSetOf(selSet);
  if (!set || !proc) return 0;
  // The ranges as they are now: the procedure may change or clear the set.
  std::vector<VmRangeRecord> ranges;
  for (RangeItem* item = set->Ranges().FirstItem(); item; item = item->NextItem())
    ranges.push_back({item->Start(), item->End() - item->Start()});
  if (backwards) std::reverse(ranges.begin(), ranges.end());
  HandleHold hold(selSet);
  for (const VmRangeRecord& range : ranges) {
    VmRangeRecord record = range;
    const VmRangeRecord* address = &record;
    if (VmWord answer = CallHostProcedure(proc, reinterpret_cast<VmWord>(address), userData))
      return answer;
  }
  return 0;
}

VmWord VmShowSelSet(VmHWnd window, VmHSelSet selSet) {
  DocView* view = window ? Host().Views().FindDocView(window) : nullptr;
  if (!view || !view->Document() || !view->Display()) return 0;
  HeldDocView hold(view);
  DocSelSet* set = SelSetOf(selSet);
  const bool marks = set && set->Document() == view->Document() && set->Ranges().FirstItem();
  RangeList none;
  NotifyBoxes(*view, kNavCountHits, marks ? &set->Ranges() : &none);
  if (view->SetPartnerShown(marks) && view->Device()) view->Relayout();
  if (view->Device() && view->Surface()) view->Surface()->Invalidate();
  return 1;
}

VmWord VmNewTagSet(VmHDoc doc) {
  SgmlDoc* document = DocOf(doc);
  return document ? Handles().RegisterTagSet(std::make_unique<DocTagSet>(document)) : 0;
}

VmWord VmQueryTagSet(VmHDoc doc, const char* query, VmWord flags) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(DocOf(doc));
  if (!document || !document->Root() || !query) return 0;
  RangeList hits;
  SearchDoc(query, *document, document->Root(), hits, static_cast<int>(flags));
  auto set = std::make_unique<DocTagSet>(document.Get());
  for (RangeItem* hit = hits.FirstItem(); hit; hit = hit->NextItem()) {
    if (ElemNode* element = hit->Element()) set->Tags().Append(element, element, 1);
  }
  return set->Tags().IsEmpty() ? 0 : Handles().RegisterTagSet(std::move(set));
}

VmWord VmClearTagSet(VmHTagSet tagSet) {
  DocTagSet* set = TagSetOf(tagSet);
  if (!set) return 0;
  set->Tags().Clear();
  return 1;
}

VmWord VmGetTagSetCount(VmHTagSet tagSet) {
  DocTagSet* set = TagSetOf(tagSet);
  return set ? set->Tags().Count() : 0;
}

VmWord VmAddToTagSet(VmHTagSet tagSet, VmHTag tag) {
  DocTagSet* set = TagSetOf(tagSet);
  ElemNode* element = set ? MemberElement(*set, tag) : nullptr;
  if (!element) return 0;
  TagSet& tags = set->Tags();
  // In order of start; equal starts keep the order they were added in.
  for (TagSetEntry* entry = tags.First(); entry; entry = tags.Next(entry)) {
    if (entry->Element() == element) return 0;
    if (entry->Element()->Start() > element->Start()) {
      tags.InsertBefore(entry, element, element, 1);
      return 1;
    }
  }
  tags.Append(element, element, 1);
  return 1;
}

VmWord VmRemoveFromTagSet(VmHTagSet tagSet, VmHTag tag) {
  DocTagSet* set = TagSetOf(tagSet);
  ElemNode* element = set ? MemberElement(*set, tag) : nullptr;
  TagSetEntry* entry = element ? FindEntry(set->Tags(), element) : nullptr;
  if (!entry) return 0;
  set->Tags().Remove(entry);
  return 1;
}

VmWord VmIsInTagSet(VmHTagSet tagSet, VmHTag tag) {
  DocTagSet* set = TagSetOf(tagSet);
  ElemNode* element = set ? MemberElement(*set, tag) : nullptr;
  return element && FindEntry(set->Tags(), element) ? 1 : 0;
}

VmWord VmEnumTagSet(VmHTagSet tagSet, VmEnumProc proc, VmWord userData) {
  DocTagSet* set = TagSetOf(tagSet);
  if (!set || !proc) return 0;
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(set->Document());
  // The elements as they are now: the procedure may change, clear or unlock the set. The
  // document's use keeps them valid.
  std::vector<ElemNode*> elements;
  for (TagSetEntry* entry = set->Tags().First(); entry; entry = set->Tags().Next(entry))
    elements.push_back(entry->Element());
  HandleHold hold(tagSet);
  uint32_t tag = Handles().RegisterTag(document.Get(), nullptr);
  VmWord answer = 0;
  for (ElemNode* element : elements) {
    // The procedure may have unlocked the cursor: the walk goes on with a new one.
    if (TagCursor* cursor = Handles().LookupTagHandle(tag))
      cursor->SetNode(element);
    else
      tag = Handles().RegisterTag(document.Get(), element);
    if ((answer = CallHostProcedure(proc, VmWord{tag}, userData))) break;
  }
  Handles().Unlock(tag);
  return answer;
}

VmWord VmGetMarkedTagSet(VmHWnd window) {
  DocView* view = window ? Host().Views().FindDocView(window) : nullptr;
  if (!view || !view->Document() || !view->Display()) return 0;
  HeldDocView hold(view);
  auto set = std::make_unique<DocTagSet>(view->Document());
  {
    ScopedDocView current(view);
    for (LayoutBox* box = view->Display()->FirstBox(); box; box = box->Next()) {
      if (box->Notify(0, 0, kNavCollectTags, reinterpret_cast<intptr_t>(&set->Tags()))) break;
    }
  }
  TagSet& tags = set->Tags();
  if (tags.IsEmpty()) return 0;
  PruneMarkedTags(tags);
  if (tags.IsEmpty()) {
    ElemNode* root = set->Document()->Root();
    tags.Append(root, root, 1);
  }
  return Handles().RegisterTagSet(std::move(set));
}

}  // namespace vm::exports
