// The follow-link dialog: lists the other ends of an anchor's links and follows, unlinks or
// removes them.
#pragma once

#include <vector>

#include "view/AnchorDlg.h"

namespace vm {

enum LinkDlgItem : int {
  kLinkWebState = 101,
  kLinkWebName = 102,
  kLinkSourceName = 103,
  kLinkRemove = 104,
  kLinkNotes = 105,
  kLinkLocate = 106,
  kLinkTargets = 107,
  kLinkFollow = 108,
  kLinkUnlink = 109,
};

class LinkDlg : public AnchorDlg {
 public:
  // The link ends are collected now, in the web's order.
  explicit LinkDlg(WebAnchor* anchor);

  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kLink; }
  int Init() override;
  int Command(int id, int code, int* result) override;
  WebAnchor* Anchor() const override { return anchor_; }
  WebFace* Web() const override;
  void UpdateWebState() override;

 private:
  WebAnchor* SelectedTarget();
  void FollowSelected();

  WebAnchor* anchor_;
  std::vector<WebAnchor*> targets_;
};

}  // namespace vm
