// The window side of what a view is shown on: showing and raising, repainting, the tick timer,
// the scroll bars, the mouse cursor, the palette users and the renderers placed on it, and the
// one view attached to it. Its drawing side is its canvas (an OutputDevice); ViewWnd is both.
//
// Every operation is the surface's to answer: a surface that forgets one does not compile.
#pragma once

#include "core/Closable.h"
#include "core/OwnerList.h"
#include "layout/DeviceRenderer.h"

namespace vm {

class OutputDevice;
class View;

class ViewSurface : public Closable {
 public:
  ViewSurface() = default;
  ViewSurface(const ViewSurface&) = delete;
  ViewSurface& operator=(const ViewSurface&) = delete;
  // Deletes the renderers still placed on the surface.
  virtual ~ViewSurface();

  // What the attached view draws on.
  virtual OutputDevice& Canvas() = 0;
  virtual void Show(int flag) = 0;
  virtual int IsDrawable() = 0;
  // Repaints the whole surface.
  virtual void Invalidate() = 0;
  virtual void BringToFront() = 0;
  virtual void SetTickTimer(int on) = 0;
  virtual void ShowVScroll() = 0;
  virtual void SetVScroll(int position, int page, int maximum) = 0;
  virtual void HideVScroll() = 0;
  virtual void ShowHScroll() = 0;
  virtual void SetHScroll(int position, int page, int maximum) = 0;
  virtual void HideHScroll() = 0;
  // The mouse cursor of the hit kind over the item at x (width wide, height high) on line y.
  virtual void SetHitCursor(int x, int y, int width, int hitKind, int height) = 0;
  // The renderer's palette joins or leaves the surface's.
  virtual void AddPaletteUser(DeviceRenderer* renderer) = 0;
  virtual void RemovePaletteUser(DeviceRenderer* renderer) = 0;

  // The attached view, or none. The view links itself in and out.
  View* Client() const { return client_; }
  void SetClient(View* client) { client_ = client; }
  // The attached view's kind; 0 without one.
  int ClientKind() const;
  // The view is let go and hears OnDeviceGone (when the outermost engine frame returns, if a
  // host call is under way); both bars are hidden and the surface repainted.
  void DetachClient();
  // The view hears OnDeviceGone at once: a surface going away itself.
  void DetachClientNow();
  // Views let go whose OnDeviceGone still waits: they use the surface until they have heard it.
  int LeavingClients() const { return leavingClients_; }
  // The surface takes the renderer (placing it last) and tells its palette and view.
  void AttachRenderer(DeviceRenderer* renderer);
  // The surface gives the renderer back to the caller.
  void DetachRenderer(DeviceRenderer* renderer);
  DeviceRenderer* FirstRenderer() const { return static_cast<DeviceRenderer*>(renderers_.First()); }

 private:
  View* client_ = nullptr;
  int leavingClients_ = 0;
  OwningList renderers_;
};

}  // namespace vm
