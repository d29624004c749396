// The host context's dialogs, anchors, web notifications, link sources and history steps: the
// host hears of each first (the web and anchor notifications, the note, link, attribute and
// link-target dialogs, VM_EV_MARKS_CHANGED, VM_EV_DOC_CACHE_CHANGED, VM_EV_HISTORY_STATE,
// VM_EV_GOTO_ANCHOR and VM_EV_DIALOG_CREATED), then the engine does its own work.
#include "context/HostContext.h"

#include <memory>
#include <string>
#include <vector>

#include "context/HandleRegistry.h"
#include "context/NavHistory.h"
#include "layout/DisplayNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "view/ChoiceList.h"
#include "view/DocView.h"
#include "web/Web.h"
#include "layout/WebAnchor.h"

namespace vm {

namespace {

// Turns engine callbacks into host events and falls back to the EngineApp behaviour when the host
// answers 0, where a dialog or jump can be answered at all. Objects travel as registry handles
// held by ScopedHandle, usually given back before the engine's own work starts. A pending link
// source, a text range or a graphic region, is kept with a reference between the call that sets it
// and the LinkTo call that consumes it. History steps run with the view's window set as the event
// window.
constexpr bool kLinkNotify = true;

VmWord WindowOf(DocView* view) { return view ? view->Window() : 0; }

// The choices' descriptions as a null-terminated array of texts, alive as long as this object.
class ChoiceTexts {
 public:
  // All copies are made before the first pointer is taken: growing copies_ may move the strings,
  // and a short string's characters move with it. Two choices give three pointers, the last null;
  // a null list gives just the null.
  explicit ChoiceTexts(const ChoiceList* choices) {
    for (ChoiceItem* item = choices ? choices->FirstItem() : nullptr; item;
         item = ChoiceList::NextItem(item))
      copies_.push_back(item->Describe());
    for (std::string& copy : copies_) pointers_.push_back(copy.data());
    pointers_.push_back(nullptr);
  }
  VmWord Address() { return reinterpret_cast<VmWord>(pointers_.data()); }

 private:
  std::vector<std::string> copies_;
  std::vector<char*> pointers_;
};

}  // namespace

int HostContext::ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, const char* name) {
  ScopedHandle handle(*handles_, handles_->RegisterAnchor(anchor));
  VmWord answer = RaiseEvent(0, VM_EV_NOTE_DIALOG, handle.Handle(), 0);
  // The handle is given back before the engine's dialog runs, so it is not held for as long as
  // that dialog stays open.
  handle.Unlock();
  if (answer != 0) return 1;
  return EngineApp::ShowNoteDlgForAnchor(owner, anchor, name);
}

int HostContext::ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) {
  ScopedHandle handle(*handles_, handles_->RegisterAnchor(anchor));
  VmWord answer = RaiseEvent(0, VM_EV_LINK_DIALOG, handle.Handle(), 0);
  handle.Unlock();
  if (answer != 0) return 1;
  return EngineApp::ShowLinkDlgForAnchor(owner, anchor);
}

int HostContext::ShowElementAttrs(VmWord owner, DocView* view, SgmlDoc* document,
                                  ElemNode* element, ChoiceList* choices) {
  // Owned here until the list dialog takes it, so an unwinding host call cannot leak it.
  std::unique_ptr<ChoiceList> list(choices);
  ScopedHandle tag(*handles_, handles_->RegisterTag(document, element));
  VmWord answer = RaiseEvent(WindowOf(view), VM_EV_SHOW_ATTRIBUTES, tag.Handle(), 0);
  tag.Unlock();
  // A nonzero answer means the host dealt with it, and the list is freed here; on 0 release()
  // passes ownership to RunListDlg.
  return answer == 0 ? RunListDlg(owner, list.release()) : 1;
}

int HostContext::ChooseLinkTarget(VmWord owner, DocView* view, SgmlDoc* document,
                                  ElemNode* element, ChoiceList* choices) {
  std::unique_ptr<ChoiceList> list(choices);
  VmWord answer = 0;
  {
    // The texts and the tag must outlive the event, since the host reads them by address; the
    // block ends both before the list dialog opens.
    ChoiceTexts texts(list.get());
    ScopedHandle tag(*handles_, handles_->RegisterTag(document, element));
    answer = RaiseEvent(WindowOf(view), VM_EV_CHOOSE_LINK_TARGET, tag.Handle(), texts.Address());
  }
  return answer == 0 ? RunListDlg(owner, list.release()) : 1;
}

int HostContext::GotoAnchor(DocView* view, WebAnchor* source, WebAnchor* target) {
  VmWord answer = 0;
  {
    // A missing end of the jump goes to the host as handle 0 instead of being registered.
    ScopedHandle from(*handles_, source ? handles_->RegisterAnchor(source) : 0);
    ScopedHandle to(*handles_, target ? handles_->RegisterAnchor(target) : 0);
    answer = RaiseEvent(WindowOf(view), VM_EV_GOTO_ANCHOR, from.Handle(), to.Handle());
  }
  if (answer != 0) return 1;
  return EngineApp::GotoAnchor(view, source, target);
}

void HostContext::OnWebEditBegin(Web* web) {
  ScopedHandle handle(*handles_, handles_->RegisterWeb(web));
  RaiseEvent(0, VM_EV_WEB_EDIT_BEGIN, handle.Handle(), 0);
}

void HostContext::RefreshDlgsOfWeb(Web* web) {
  {
    ScopedHandle handle(*handles_, handles_->RegisterWeb(web));
    // The host hears of the finished edit, and the handle is given back, before the engine
    // refreshes its dialogs.
    RaiseEvent(0, VM_EV_WEB_EDIT_END, handle.Handle(), 0);
  }
  EngineApp::RefreshDlgsOfWeb(web);
}

void HostContext::OnDocCacheChanged(DocCache*) { RaiseEvent(0, VM_EV_DOC_CACHE_CHANGED, 0, 0); }

// Drops the registry's entries for the web and its anchors, then closes the engine's dialogs. The
// anchors go without an event of their own; the web's removal is reported even if the host held no
// handle to it.
void HostContext::CloseDlgsOfWeb(Web* web) {
  bool handedOut = false;
  // The host may register or unlock handles during an event, so the walk starts again after
  // each removal.
  for (HandleEntry* entry = handles_->First(); entry;) {
    // The web is compared through its WebFace base, because a base's address can differ from that
    // of the whole object.
    bool isWeb = entry->Kind() == HandleKind::kWeb && entry->Object() == static_cast<WebFace*>(web);
    // The kind is tested first: the cast to WebAnchor is valid for anchor entries only.
    bool isAnchor = entry->Kind() == HandleKind::kAnchor &&
                    static_cast<WebAnchor*>(entry->Object())->Web() == web;
    if (!isWeb && !isAnchor) {
      entry = handles_->Next();
      continue;
    }
    handles_->Remove(entry);
    // The entry is out of the registry but still owned here, so its number can be read for the
    // event.
    std::unique_ptr<HandleEntry> removed(entry);
    if (isWeb) {
      handedOut = true;
      RaiseEvent(0, VM_EV_WEB_REMOVED, removed->Number(), 0);
    }
    removed.reset();
    entry = handles_->First();
  }
  if (!handedOut) {
    // No entry of the web was found, so a temporary handle carries the event.
    ScopedHandle handle(*handles_, handles_->RegisterWeb(web));
    RaiseEvent(0, VM_EV_WEB_REMOVED, handle.Handle(), 0);
  }
  EngineApp::CloseDlgsOfWeb(web);
}

void HostContext::CloseDlgsOfAnchor(WebAnchor* anchor) {
  // Unlike a web's removal, an anchor's is reported only if the host already has a handle for it.
  if (HandleEntry* entry = handles_->FindByObject(anchor)) {
    ScopedHandle web(*handles_, handles_->RegisterWeb(anchor->Web()));
    handles_->Remove(entry);
    std::unique_ptr<HandleEntry> removed(entry);
    RaiseEvent(0, VM_EV_ANCHOR_DELETED, removed->Number(), web.Handle());
  }
  EngineApp::CloseDlgsOfAnchor(anchor);
}

void HostContext::CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second) {
  HandleEntry* a = first ? handles_->FindByObject(first) : nullptr;
  HandleEntry* b = second ? handles_->FindByObject(second) : nullptr;
  // Puts a known handle first: if only the second anchor has one, say 12, the event carries 12 and
  // 0. With neither known, no event is raised.
  if (!a) std::swap(a, b);
  if (a) RaiseEvent(0, VM_EV_LINK_CHANGED, a->Number(), b ? b->Number() : 0);
  EngineApp::CloseDlgsOfAnchors(first, second);
}

// Clears both kinds of source. The setters call this first and then set at most one pointer, so a
// range and a region are never pending together.
void HostContext::DropLinkSource() {
  if (linkSourceDoc_) linkSourceDoc_->Release();
  if (linkSourceEntity_) linkSourceEntity_->Release();
  linkSourceDoc_ = nullptr;
  linkSourceEntity_ = nullptr;
}

void HostContext::SetLinkSourceRange(SgmlDoc* document, int32_t start, int32_t end) {
  DropLinkSource();
  if (!document) return;
  // The reference keeps the document alive until the link is made or another source replaces it.
  document->AddRef();
  linkSourceDoc_ = document;
  linkSourceStart_ = start;
  linkSourceEnd_ = end;
}

void HostContext::SetLinkSourceRegion(ExtId* entity, int16_t left, int16_t top, int16_t width,
                                      int16_t height) {
  DropLinkSource();
  if (!entity) return;
  entity->AddRef();
  linkSourceEntity_ = entity;
  linkRegionLeft_ = left;
  linkRegionTop_ = top;
  linkRegionWidth_ = width;
  linkRegionHeight_ = height;
}

// Uses up the pending source, whether or not an anchor results; a second call without a new source
// returns null.
WebAnchor* HostContext::MakeSourceAnchor(Web* web) {
  WebAnchor* anchor = nullptr;
  if (linkSourceDoc_) {
    anchor =
        web->AddTextAnchor(linkSourceDoc_, linkSourceStart_, linkSourceEnd_ - linkSourceStart_);
  } else if (linkSourceEntity_) {
    anchor = web->AddGraphicAnchor(linkSourceEntity_, linkRegionLeft_, linkRegionTop_,
                                   linkRegionWidth_, linkRegionHeight_, 0);
  }
  DropLinkSource();
  return anchor;
}

// Returns 0 when no source was pending or an anchor could not be made. The end is turned into a
// length: 120 to 150 becomes 30.
int HostContext::LinkToRange(Web* web, SgmlDoc* document, int32_t start, int32_t end) {
  WebAnchor* source = MakeSourceAnchor(web);
  if (!source) return 0;
  WebAnchor* target = web->AddTextAnchor(document, start, end - start);
  if (!target) return 0;
  web->AddLink(source, target, kLinkNotify);
  return 1;
}

int HostContext::LinkToRegion(Web* web, ExtId* entity, int16_t left, int16_t top, int16_t width,
                              int16_t height) {
  WebAnchor* source = MakeSourceAnchor(web);
  if (!source) return 0;
  WebAnchor* target = web->AddGraphicAnchor(entity, left, top, width, height, 0);
  if (!target) return 0;
  web->AddLink(source, target, kLinkNotify);
  return 1;
}

void HostContext::ReportHistoryState() {
  int bits = 0;
  // Back counts 2 and forward 1, so both give 3 and a missing history gives 0.
  if (navHistory_) bits = (navHistory_->CanBack() ? 2 : 0) | (navHistory_->CanForward() ? 1 : 0);
  if (bits == historyBits_) return;
  // Stored before the event, so a nested call made while the host handles it sees the new state
  // and does not report it twice.
  historyBits_ = bits;
  RaiseEvent(0, VM_EV_HISTORY_STATE, bits, 0);
}

namespace {

// The view's window is the history's event window for the length of one step.
class SteppingWindow {
 public:
  SteppingWindow(HostNavHistory& history, DocView* view) : history_(history) {
    history_.SetEventWindow(WindowOf(view));
  }
  // Runs on every way out of the step, an exception included, so no later event goes to a stale
  // window.
  ~SteppingWindow() { history_.SetEventWindow(0); }
  SteppingWindow(const SteppingWindow&) = delete;
  SteppingWindow& operator=(const SteppingWindow&) = delete;

 private:
  HostNavHistory& history_;
};

}  // namespace

// Needs navHistory_ to be set and to be a HostNavHistory. The place being left, its entity and
// first visible position, is read before the step moves the view; without a view it is null and 0.
int HostContext::HistoryBack(DocView* view) {
  auto& history = static_cast<HostNavHistory&>(*navHistory_);
  ExtId* id = nullptr;
  int32_t position = 0;
  if (view) {
    DisplayNode* display = view->Display();
    SgmlDoc* document = display ? display->Document() : nullptr;
    id = document ? document->Entity() : nullptr;
    position = view->FirstVisiblePos();
  }
  SteppingWindow stepping(history, view);
  return history.Back(id, position);
}

int HostContext::HistoryForward(DocView* view) {
  auto& history = static_cast<HostNavHistory&>(*navHistory_);
  SteppingWindow stepping(history, view);
  return history.Forward();
}

}  // namespace vm
