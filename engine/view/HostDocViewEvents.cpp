// The host-connected document view's links, places and pictures: each asks the host through its event
// first, and shows places on behalf of the view's window.
#include "view/HostDocView.h"

#include "core/Atom.h"
#include "core/Reentry.h"
#include "layout/PictureHost.h"
#include "sgml/model/LinkRuleTable.h"
#include "view/ViewPlaces.h"

namespace vm {

// Routes links, references, pictures and generated text from the view to the host services, with
// the view's window named as the origin. Where an event is raised first, a nonzero answer means
// the host has dealt with the click and the default action is skipped. Calls that can run host
// handlers mostly hold the view meanwhile, and without a host service each method does nothing or
// returns its empty answer, except that a link element is still followed.
void HostDocView::ShowPosition(SgmlDoc* document, ElemNode* element, SgmlDoc* target,
                               int32_t position, int32_t length, int flags) {
  if (ViewPlaces* places = CurrentViewPlaces())
    places->ShowRangeInView(Window(), document, element, target, position, length, flags, 0);
}

int HostDocView::ActivateLink(SgmlDoc* document, ElemNode* element) {
  ViewPlaces* places = CurrentViewPlaces();
  if (!places) return 0;
  // The host's handler may close this view.
  HeldDocView hold(this);
  // The host's word is reduced to 0 or 1, so a large value is not cut down in the conversion to
  // int.
  return places->RaiseTagEvent(Window(), VM_EV_ELEMENT_ACTIVATED, document, element, 0) != 0;
}

void HostDocView::OpenReference(SgmlDoc* document, ElemNode* element, SgmlDoc* target,
                                int32_t position, int32_t length) {
  ViewPlaces* places = CurrentViewPlaces();
  if (!places) return;
  HeldDocView hold(this);
  // Read before the event, so both calls name the same window whatever the handler does to the
  // view.
  const VmWord window = Window();
  if (places->RaiseShowTargetEvent(window, document, element, target, position, length)) return;
  places->ShowRangeInView(window, document, element, target, position, length, 0, 4);
}

void HostDocView::ShowDocPosition(SgmlDoc* document, int32_t position, int32_t length) {
  // There is no source document or element here, only the place to show.
  if (ViewPlaces* places = CurrentViewPlaces())
    places->ShowRangeInView(Window(), nullptr, nullptr, document, position, length, 0, 5);
}

int HostDocView::ActivateLinkElement(ElemNode* element, const LinkRule* rule) {
  ViewPlaces* places = CurrentViewPlaces();
  if (places && rule) {
    // The hold spans the event and the Device() check after it, so the view can still be asked
    // whether it was closed.
    HeldDocView hold(this);
    const char* attribute = rule->Condition() ? rule->Condition()->Text() : nullptr;
    // The record lives on this stack frame and only borrows the rule's strings, so it is valid
    // only until RaiseTagEvent returns. A rule without a condition passes 0 as its attribute.
    VmTypedLinkRecord record{reinterpret_cast<VmWord>(attribute), reinterpret_cast<VmWord>(rule->TypeText()),
                             reinterpret_cast<VmWord>(rule->ValueText())};
    if (places->RaiseTagEvent(Window(), VM_EV_TYPED_LINK, Document(), element,
                              reinterpret_cast<VmWord>(&record)))
      return 1;
    // A host that closed the view has nothing left to show the link in.
    if (!Device()) return 1;
  }
  // Reached when the host declined and the view is still open, and also, with no event raised,
  // when there is no places service or no rule.
  return FollowLinkElement(element, rule);
}

int HostDocView::ActivateGraphic(ExtId* entity) {
  PictureHost* host = CurrentPictureHost();
  if (!host) return 0;
  // The host's handler may close this view.
  HeldDocView hold(this);
  return host->RaiseGraphicActivated(Window(), entity) != 0 ? 1 : 0;
}

int HostDocView::ShowGraphic(ExtId* entity, const GraphicRegion* region) {
  PictureHost* host = CurrentPictureHost();
  if (!host) return 0;
  HeldDocView hold(this);
  return host->ShowGraphicInWindow(Window(), Document(), entity, region);
}

void HostDocView::OpenDisplay(SgmlDoc* document, ElemNode* element, DisplayNode* display,
                              int32_t position, int force) {
  PictureHost* host = CurrentPictureHost();
  if (!host) return;
  HeldDocView hold(this);
  // The display is handed to the host's window handling; this view's own display is not replaced
  // here.
  host->OpenDisplayInWindow(Window(), document, element, display, position, force);
}

std::optional<std::string> HostDocView::ElementText(ElemNode* element, const char* key) {
  ViewPlaces* places = CurrentViewPlaces();
  // A closing view asks the host nothing; the caller gets no value, just as when there is no
  // places service.
  if (!places || IsClosing(this)) return std::nullopt;
  HeldDocView hold(this);
  return places->AskElementText(Window(), Document(), element, key);
}

std::optional<std::string> HostDocView::EntityText(TextMark* mark, const char* key) {
  ViewPlaces* places = CurrentViewPlaces();
  if (!places || IsClosing(this)) return std::nullopt;
  HeldDocView hold(this);
  return places->AskEntityText(Window(), mark, key);
}

VmWord HostDocView::QueryText(int code, const char*) {
  // Other codes answer 0, which is also the answer for the partner code while no partner is set.
  if (code == kQueryWindow) return Window();
  if (code == kQueryPartnerWindow) return partner_;
  return 0;
}

}  // namespace vm
