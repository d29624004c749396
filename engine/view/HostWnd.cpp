// Host windows: their scroll bars, own or drawn by the host.
#include "view/HostWnd.h"

#include "view/ViewHost.h"

namespace vm {

// Keeps two scroll bars, each drawn either by the window itself or by the host, and sends every
// change to whichever owns the bar. One bit per bar records the owner and another whether it is
// shown, while the last values are kept beside them. ApplyScrollStyle sets the owners and can
// switch them later, replaying the kept values to the new owner. Destroying a record that still
// has a window tells the host.
HostWnd::~HostWnd() {
  if (!Window()) return;
  if (ViewHost* host = CurrentViewHost()) host->RaiseEvent(WindowWord(), VM_EV_WINDOW_DESTROYED, 0, 0);
}

void HostWnd::ReportBar(int bar, const BarValues& values) {
  ViewHost* host = CurrentViewHost();
  if (!host) return;
  // The record is on the stack, so the host can use the pointer only during the event. Bar 0 is
  // the vertical one, 1 the horizontal.
  VmScrollBarRecord record{bar, values.position, values.page, values.maximum};
  host->RaiseEvent(WindowWord(), VM_EV_SCROLL_BARS, reinterpret_cast<VmWord>(&record), 0);
}

void HostWnd::ShowVScroll() {
  hostBars_ |= kVBarShown;
  if (hostBars_ & kOwnVBar) OwnShowVScroll();
  // A host bar waits for its values.
}

void HostWnd::SetVScroll(int position, int page, int maximum) {
  // Kept even when the host draws the bar, so that ApplyBarOwner can pass the values on if the
  // owner changes.
  vertical_ = {position, page, maximum};
  if (hostBars_ & kOwnVBar)
    OwnSetVScroll(position, page, maximum);
  else
    ReportBar(0, vertical_);
}

void HostWnd::HideVScroll() {
  hostBars_ &= ~kVBarShown;
  if (hostBars_ & kOwnVBar)
    OwnHideVScroll();
  else
    ReportBar(0, {});
}

void HostWnd::ShowHScroll() {
  hostBars_ |= kHBarShown;
  if (hostBars_ & kOwnHBar) OwnShowHScroll();
}

void HostWnd::SetHScroll(int position, int page, int maximum) {
  horizontal_ = {position, page, maximum};
  if (hostBars_ & kOwnHBar)
    OwnSetHScroll(position, page, maximum);
  else
    ReportBar(1, horizontal_);
}

void HostWnd::HideHScroll() {
  hostBars_ &= ~kHBarShown;
  if (hostBars_ & kOwnHBar)
    OwnHideHScroll();
  else
    ReportBar(1, {});
}

void HostWnd::ApplyScrollStyle(VmWord hostFlags) {
  const bool hostV = (hostFlags & VM_VIEW_HOST_VBAR) != 0;
  const bool hostH = (hostFlags & VM_VIEW_HOST_HBAR) != 0;
  // A clear own bit already reads as host-drawn, so ApplyBarOwner would see no change and report
  // nothing to the host. The first call therefore sets up both bars explicitly, each starting out
  // empty or hidden.
  if (!(hostBars_ & kStyleApplied)) {
    hostBars_ |= kStyleApplied;
    if (hostV) {
      ReportBar(0, {});
    } else {
      hostBars_ |= kOwnVBar;
      OwnHideVScroll();
    }
    if (hostH) {
      ReportBar(1, {});
    } else {
      hostBars_ |= kOwnHBar;
      OwnHideHScroll();
    }
    return;
  }
  ApplyBarOwner(true, hostV);
  ApplyBarOwner(false, hostH);
}

void HostWnd::ApplyBarOwner(bool vertical, bool hostDraws) {
  const uint8_t own = vertical ? kOwnVBar : kOwnHBar;
  const uint8_t shown = vertical ? kVBarShown : kHBarShown;
  const BarValues& values = vertical ? vertical_ : horizontal_;
  const bool ownNow = (hostBars_ & own) != 0;
  // Nothing to do when the owner stays the same: with the own bit set and hostDraws false, both
  // sides are true.
  if (ownNow == !hostDraws) return;
  if (hostDraws) {
    hostBars_ &= ~own;
    // A hidden bar is handed over as zeros, not with its old values, which would make the host
    // show it.
    ReportBar(vertical ? 0 : 1, (hostBars_ & shown) ? values : BarValues{});
    return;
  }
  hostBars_ |= own;
  // A hidden bar changes owner only; later show and set calls reach the window's own bar through
  // the bit.
  if (!(hostBars_ & shown)) return;
  if (vertical)
    OwnSetVScroll(values.position, values.page, values.maximum);
  else
    OwnSetHScroll(values.position, values.page, values.maximum);
}

}  // namespace vm
