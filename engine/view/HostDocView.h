// The document view on a host window: a ScreenDocView that takes its flags from the host's flag
// word, reports its top position after painting (event 0), its content size (event 27) and the
// state of its selection (event 24), and remembers the partner window whose view follows it.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/ViewTexts.h"
#include "view/HostView.h"
#include "view/ScreenDocView.h"

namespace vm {

class HostDocView : public ScreenDocView, public HostView, public ViewTexts {
 public:
  // On the window's record (flags 0x2A), with the host's bars and flags applied.
  HostDocView(wnd::WindowHandle window, VmWord hostFlags);

  VmWord HostFlags() const override { return hostFlags_; }
  void SetHostFlags(VmWord flags) override;
  VmWord HostOptions() override { return hostFlags_; }
  bool AcceptsJumps() override { return !(hostFlags_ & VM_VIEW_NO_JUMPS); }
  vm::Navigator* Navigator() override;

  void OnPaint() override;
  void OnContentFits(int width, int height) override;
  void OnSelectionChanged() override;
  void SetDisplayAt(DisplayNode* display, int32_t position, bool layout) override;
  // The partner window's document view, when it shows the same document and has several marks,
  // lends them to this view's boxes (kPartnerShown set); else kPartnerShown is cleared.
  void ApplyPartnerSelection() override;
  // The host first (VM_EV_NAV_ENTRY_ACTIVATED); else the partner window's view when its own
  // display covers the position; else the place is shown on behalf of this window.
  void Jump(ElemNode* element, ElemNode* target, int32_t position) override;

  // Links and places (HostDocViewEvents): places are shown on behalf of the window; an element's
  // activation is the host's (VM_EV_ELEMENT_ACTIVATED); a reference asks the host
  // (VM_EV_SHOW_TARGET) before it is shown; a link element asks the host (VM_EV_TYPED_LINK) before
  // the engine's handling.
  void ShowPosition(SgmlDoc* document, ElemNode* element, SgmlDoc* target, int32_t position,
                    int32_t length, int flags) override;
  int ActivateLink(SgmlDoc* document, ElemNode* element) override;
  void OpenReference(SgmlDoc* document, ElemNode* element, SgmlDoc* target, int32_t position,
                     int32_t length) override;
  void ShowDocPosition(SgmlDoc* document, int32_t position, int32_t length) override;
  int ActivateLinkElement(ElemNode* element, const LinkRule* rule) override;
  // The host is asked first (VM_EV_GRAPHIC_ACTIVATED); 1 when it handled the click.
  int ActivateGraphic(ExtId* entity) override;
  // Shown through the host's graphic window, and the display in a view the host gives.
  int ShowGraphic(ExtId* entity, const GraphicRegion* region) override;
  void OpenDisplay(SgmlDoc* document, ElemNode* element, DisplayNode* display, int32_t position,
                   int force) override;

  // Generated text asks the host with this window as the event's object (VM_EV_ELEMENT_TEXT,
  // VM_EV_ENTITY_TEXT); the window and the partner window answer their codes.
  std::optional<std::string> ElementText(ElemNode* element, const char* key) override;
  std::optional<std::string> EntityText(TextMark* mark, const char* key) override;
  VmWord QueryText(int code, const char* text) override;

  VmWord Partner() const { return partner_; }
  void SetPartner(VmWord window) { partner_ = window; }
  // The next paint reports the top position whatever it is.
  void ForgetReportedTop() { lastTop_ = -1; }
  // The top the host has been told of; the next paint reports only a different one.
  void SetReportedTop(int32_t top) { lastTop_ = top; }
  int32_t MarkedPos() const { return markedPos_; }
  // The partner window's document view, or none.
  DocView* PartnerView();

  // The view flags a host flag word sets.
  static uint16_t ViewFlagsOf(VmWord hostFlags);

  // Selection states reported to the host.
  static constexpr int kOneRange = 1;  // one mark, or a highlighted region without marks
  static constexpr int kSeveralRanges = 2;

 private:
  // Partners (HostDocViewPartners): the listed host views whose partner is this window; a change
  // of the selection state handed on to those that show the partner's marks; lines placed
  // against the partner's (or the followers' against this view's) top before a paint.
  std::vector<HostDocView*> Followers();
  void UpdateFollowers(int oldState, int newState);
  void PlaceAgainstPartners();

  VmWord hostFlags_ = 0;
  VmWord partner_ = 0;
  int32_t lastTop_ = -1;
  int32_t lastOffset_ = 0;
  int32_t markedPos_ = -1;
  int selState_ = 0;
};

}  // namespace vm
