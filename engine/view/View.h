// What a surface shows: the operations a surface and its window hand to the view attached to
// it. Document, graphic, tree and overview views derive from it. The view draws on the surface's
// canvas (Device()) and asks the surface for window matters (Surface()).
//
// A view and its surface link both ways while both live: the constructor attaches the view (the
// caller has detached any other first) and the destructor lets go of the surface.
#pragma once

#include "core/Closable.h"
#include "layout/OutputDevice.h"
#include "view/ViewSurface.h"

namespace vm {

// The kinds of View::Kind.
enum class ViewKind : int { kNone = 0, kDocument = 1, kGraphic = 2, kTree = 3, kOverview = 4 };

// Codes of View::OnScroll.
inline constexpr int kScrollPageBack = 0;
inline constexpr int kScrollLineBack = 1;
inline constexpr int kScrollLineOn = 2;
inline constexpr int kScrollPageOn = 3;
inline constexpr int kScrollThumb = 4;  // the thumb at 0..8192 (vertical) or the bar's scale

class View : public Closable {
 public:
  explicit View(ViewSurface* surface);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  virtual void OnSize() {}
  virtual void OnPaint() {}
  virtual void OnRendererAttached(DeviceRenderer* renderer) { (void)renderer; }
  virtual void OnRendererDetached(DeviceRenderer* renderer) { (void)renderer; }
  // True when every paint covers the whole surface before drawing on it, so what an earlier
  // paint left there never shows.
  virtual bool PaintsWholeDevice() const { return false; }
  virtual void OnMouseMove(int x, int y) { (void)x, (void)y; }
  virtual void OnLButtonDown(int x, int y, int shift) { (void)x, (void)y, (void)shift; }
  virtual void OnLButtonUp(int x, int y) { (void)x, (void)y; }
  virtual void OnLButtonDblClk(int x, int y) { (void)x, (void)y; }
  // Non-zero when handled; the host shows its own menu otherwise.
  virtual int OnRButtonDown(int x, int y) { (void)x, (void)y; return 0; }
  virtual int OnRButtonUp(int x, int y) { (void)x, (void)y; return 0; }
  virtual void OnKey(unsigned virtualKey) { (void)virtualKey; }
  virtual void OnScroll(bool horizontal, int code, int thumb) { (void)horizontal, (void)code, (void)thumb; }
  virtual void OnTick() {}
  virtual void OnWheel(int lines, int ctrl, int x, int y) { (void)lines, (void)ctrl, (void)x, (void)y; }
  virtual void OnAutoScroll(int dx, int dy) { (void)dx, (void)dy; }
  // The surface goes away; the base deletes the view.
  virtual void OnDeviceGone();
  virtual int Kind() { return static_cast<int>(ViewKind::kNone); }

  // The canvas and the surface, none once the surface is gone.
  OutputDevice* Device() const { return device_; }
  ViewSurface* Surface() const { return surface_; }

 protected:
  // The link is dropped once the surface is gone.
  void ForgetDevice() {
    device_ = nullptr;
    surface_ = nullptr;
  }

 private:
  ViewSurface* surface_;
  OutputDevice* device_;
};

}  // namespace vm
