// The follow-link dialog.
#include "view/LinkDlg.h"

#include "layout/WebAnchor.h"
#include "view/NoteDlg.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

ViewHost* Host() { return CurrentViewHost(); }

}  // namespace

LinkDlg::LinkDlg(WebAnchor* anchor) : anchor_(anchor) {
  // Stays empty without an anchor or a web. The pointers are kept as collected and not refreshed
  // later.
  if (WebFace* web = Web()) targets_ = web->CollectLinkEnds(anchor);
}

WebFace* LinkDlg::Web() const { return anchor_ ? anchor_->Web() : nullptr; }

// Row n of the list stands for targets_[n], so Init() must add the rows in vector order. A
// negative selection or one past the end gives null, which callers take as nothing selected.
WebAnchor* LinkDlg::SelectedTarget() {
  const int selected = ListCurSel(kLinkTargets);
  return selected >= 0 && selected < static_cast<int>(targets_.size())
             ? targets_[static_cast<size_t>(selected)]
             : nullptr;
}

void LinkDlg::UpdateWebState() {
  ViewHost* host = Host();
  const bool open = WebIsEditing();
  if (host) SetItemText(kLinkWebState, host->InterfaceText(open ? kTextWebOpen : kTextWebClosed));
  const bool selected = SelectedTarget() != nullptr;
  // Unlinking changes the web, so it needs editing as well as a selection; following needs only
  // the selection.
  EnableItem(kLinkUnlink, selected && open);
  EnableItem(kLinkFollow, selected);
}

int LinkDlg::Init() {
  SetItemText(kLinkSourceName, anchor_ ? anchor_->GetName() : std::string());
  WebFace* web = Web();
  // A missing web and a web without a name both leave the field empty.
  std::optional<std::string> webName = web ? web->GetName() : std::nullopt;
  SetItemText(kLinkWebName, webName ? *webName : std::string());
  for (WebAnchor* target : targets_) ListAdd(kLinkTargets, target->GetName());
  UpdateWebState();
  FocusItem(kLinkTargets);
  return 1;
}

void LinkDlg::FollowSelected() {
  WebAnchor* target = SelectedTarget();
  if (ViewHost* host = Host(); host && target) host->GotoAnchor(anchor_, target);
}

// Returning 0 ends the dialog with *result; returning 1 keeps it open and leaves *result unset.
int LinkDlg::Command(int id, int code, int* result) {
  const bool open = WebIsEditing();
  switch (id) {
    case kDlgIdOk:
      *result = kDlgResultOk;
      return 0;
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    case kLinkRemove:
      // The web closes the anchor's dialogs, this one included, before the anchor goes.
      if (open && anchor_) anchor_->Remove();
      return 1;
    // Ends with the partner result instead of opening the other dialog here, as the links button
    // of NoteDlg does when the link count is not one.
    case kLinkNotes:
      *result = kDlgResultPartner;
      return 0;
    case kLinkLocate:
      if (anchor_) anchor_->Locate(nullptr);
      return 1;
    case kLinkTargets:
      if (code == kDlgNotifySelChange) UpdateWebState();
      if (code == kDlgNotifyDoubleClick) FollowSelected();
      return 1;
    case kLinkFollow:
      FollowSelected();
      return 1;
    // A target can be selected only if the constructor found a web to collect from.
    case kLinkUnlink:
      // Each removed link closes the dialogs of its two anchors, this one included.
      if (WebAnchor* target = SelectedTarget(); open && target) Web()->RemoveLinks(anchor_, target);
      return 1;
    default:
      return 1;
  }
}

}  // namespace vm
