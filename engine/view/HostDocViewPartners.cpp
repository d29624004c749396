// The partner relation of host-connected document views: a follower names its partner window; it
// keeps its lines placed against the partner's top and, with host bit VM_VIEW_PARTNER_HITS, shows
// the partner's marks (several of them: search hits) through its boxes.
#include "view/HostDocView.h"

#include "core/OwnerList.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/NavEntryBox.h"
#include "view/HostWnd.h"
#include "view/ViewHost.h"
#include "view/ViewList.h"
#include "view/WindowMap.h"

namespace vm {

namespace {

bool HasSeveral(NodeList& marks) { return marks.First() && marks.First()->Next(); }

// Every box of the display counts the marks it shows.
void LendMarks(DisplayNode& display, NodeList& marks) {
  for (LayoutBox* box = display.FirstBox(); box; box = box->Next())
    box->Notify(0, 0, kNavCountHits, reinterpret_cast<intptr_t>(&marks));
}

}  // namespace

DocView* HostDocView::PartnerView() {
  ViewHost* views = CurrentViewHost();
  WindowMap* windows = views ? views->WindowRegistry() : nullptr;
  HostWnd* record = windows && partner_ ? windows->Find(partner_) : nullptr;
  return record ? dynamic_cast<DocView*>(record->Client()) : nullptr;
}

std::vector<HostDocView*> HostDocView::Followers() {
  std::vector<HostDocView*> followers;
  ViewHost* host = CurrentViewHost();
  ViewList* list = host ? host->DocViewList() : nullptr;
  const VmWord window = Window();
  if (!list || !window) return followers;
  for (OwnerListItem* item = list->First(); item; item = item->Next())
    if (auto* view = dynamic_cast<HostDocView*>(item); view && view != this && view->partner_ == window)
      followers.push_back(view);
  return followers;
}

void HostDocView::ApplyPartnerSelection() {
  DisplayNode* display = Display();
  DocView* partner = PartnerView();
  const bool shown = display && partner && partner->Document() == Document() && HasSeveral(partner->Marks());
  if (shown) LendMarks(*display, partner->Marks());
  SetViewBits(kPartnerShown, shown);
}

void HostDocView::UpdateFollowers(int oldState, int newState) {
  const bool several = newState & kSeveralRanges;
  const bool severalChanged = (oldState ^ newState) & kSeveralRanges;
  // A use of each while they are laid out again: a host event on the way may close one.
  std::vector<HostDocView*> followers = Followers();
  for (HostDocView* follower : followers) follower->AddRef();
  for (HostDocView* follower : followers) {
    DisplayNode* display = follower->Display();
    if (!(follower->Flags() & kShowsPartnerSelection) || !display || !follower->Device()) continue;
    if (follower->Document() == Document()) {
      if (several) LendMarks(*display, Marks());
      follower->SetViewBits(kPartnerShown, several);
      if (severalChanged)
        follower->Relayout();
      else if (ViewSurface* surface = follower->Surface())
        surface->Invalidate();
    } else if (follower->Flags() & kPartnerShown) {
      follower->SetViewBits(kPartnerShown, false);
      follower->Relayout();
    }
  }
  for (HostDocView* follower : followers) follower->Release();
}

void HostDocView::PlaceAgainstPartners() {
  if (!Display()) return;
  if (partner_) {
    DocView* partner = PartnerView();
    if (!partner || !partner->Display() || partner->Document() != Document()) return;
    auto* hostPartner = dynamic_cast<HostDocView*>(partner);
    const int32_t partnerTop = partner->FirstVisiblePos();
    if (markedPos_ != -1 && hostPartner && partnerTop == hostPartner->lastTop_) return;
    markedPos_ = -1;
    PlaceLines(1, partnerTop);
    return;
  }
  const int32_t top = FirstVisiblePos();
  for (HostDocView* follower : Followers()) {
    if (!follower->Display() || follower->Document() != Document()) continue;
    if (follower->markedPos_ != -1 && top == lastTop_) continue;
    follower->markedPos_ = -1;
    follower->PlaceLines(0, top);
  }
  if (markedPos_ != -1) PlaceLines(1, markedPos_);
}

}  // namespace vm
