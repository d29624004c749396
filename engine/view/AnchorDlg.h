// The annotation and follow-link dialogs as the engine context keeps them while they are open:
// each shows an anchor (none while a new one is still to be made) of a web, and is a member of
// one of the context's lists of open dialogs from its creation until its controller goes.
#pragma once

#include <algorithm>
#include <vector>

#include "layout/WebFace.h"
#include "view/Dlg.h"

namespace vm {

class AnchorDlg;
class WebAnchor;

class OpenDlgList {
 public:
  OpenDlgList() = default;
  ~OpenDlgList();
  OpenDlgList(const OpenDlgList&) = delete;
  OpenDlgList& operator=(const OpenDlgList&) = delete;

  // In the order they entered.
  const std::vector<AnchorDlg*>& Members() const { return members_; }

 private:
  friend class AnchorDlg;
  std::vector<AnchorDlg*> members_;
};

class AnchorDlg : public Dlg {
 public:
  ~AnchorDlg() override { Leave(); }

  void Enter(OpenDlgList& list) {
    Leave();
    list_ = &list;
    list.members_.push_back(this);
  }
  void Leave() {
    if (!list_) return;
    auto& members = list_->members_;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    list_ = nullptr;
  }

  virtual WebAnchor* Anchor() const = 0;
  virtual WebFace* Web() const = 0;
  // Whether the dialog's web is open for editing (no web: not).
  bool WebIsEditing() const {
    WebFace* web = Web();
    return web && web->IsEditing();
  }
  // Shows again whether the web is open for editing, and what that allows.
  virtual void UpdateWebState() = 0;

 private:
  friend class OpenDlgList;
  OpenDlgList* list_ = nullptr;
};

inline OpenDlgList::~OpenDlgList() {
  for (AnchorDlg* member : members_) member->list_ = nullptr;
}

}  // namespace vm
