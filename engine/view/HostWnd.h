// The engine's record of one host window: a window device whose scroll bars are either the
// window's own or drawn by the host on the engine's request (event 42).
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "view/ViewWnd.h"

namespace vm {

class HostWnd : public ViewWnd {
 public:
  // Bits of HostBars().
  static constexpr uint8_t kOwnVBar = 0x01;
  static constexpr uint8_t kVBarShown = 0x02;
  static constexpr uint8_t kOwnHBar = 0x04;
  static constexpr uint8_t kHBarShown = 0x08;
  static constexpr uint8_t kStyleApplied = 0x10;

  explicit HostWnd(wnd::WindowHandle window) : ViewWnd(window) {}
  // Raises event 50 for the window, so the host's handlers registered for it go too.
  ~HostWnd() override;

  // Hands the bars to the host or takes them back as the host flag word says (VM_VIEW_HOST_VBAR,
  // VM_VIEW_HOST_HBAR).
  void ApplyScrollStyle(VmWord hostFlags);

  void ShowVScroll() override;
  void SetVScroll(int position, int page, int maximum) override;
  void HideVScroll() override;
  void ShowHScroll() override;
  void SetHScroll(int position, int page, int maximum) override;
  void HideHScroll() override;

  uint8_t HostBars() const { return hostBars_; }
  // The window as a host sees it.
  VmWord WindowWord() const { return static_cast<VmWord>(Window()); }

 private:
  struct BarValues {
    int position = 0;
    int page = 0;
    int maximum = 0;
  };
  // Event 42 for a bar drawn by the host; all three values 0 hide it.
  void ReportBar(int bar, const BarValues& values);
  void ApplyBarOwner(bool vertical, bool hostDraws);

  uint8_t hostBars_ = 0;
  BarValues vertical_;
  BarValues horizontal_;
};

}  // namespace vm
