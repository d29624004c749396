// The widgets behind the model's windows: a drawing area per client area, with a scroll bar right
// and below in a 2 x 2 grid; top-level windows in a GtkWindow, children over their parent's area.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "wnd/Backend.h"

namespace vm::wnd::gtk {

class GtkWindowBackend : public Backend {
 public:
  GtkWindowBackend();
  ~GtkWindowBackend() override;

  void WindowCreated(WindowHandle window) override;
  void WindowDestroyed(WindowHandle window) override;
  void WindowMoved(WindowHandle window) override;
  void ImageChanged(WindowHandle window) override;
  void WorkPending() override;
  void ScrollBarChanged(WindowHandle window, int bar) override;
  void CursorChanged(const sys::Cursor* cursor) override;
  int ScrollBarWidth() const override { return barWidth_; }

  // The top-level window's GtkWindow holds more widgets than its area; its size is the screen's.
  bool LetScreenSize(WindowHandle window);
  GtkWidget* TopWidget(WindowHandle window) const;
  GtkWidget* DrawingArea(WindowHandle window) const;
  GtkWidget* Widget(WindowHandle window) const;
  GtkWidget* ScrollBar(WindowHandle window, int bar) const;
  int DrawCount(WindowHandle window) const;

 private:
  struct Widgets;
  Widgets* Find(WindowHandle window) const;
  void SyncBar(WindowHandle window, int bar);
  void ApplyCursor();
  GdkCursor* CursorFor(const sys::Cursor* cursor);
  static gboolean RunPendingWork(gpointer self);

  static gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data);
  static void OnAllocate(GtkWidget* area, GdkRectangle* allocation, gpointer data);
  static gboolean OnButton(GtkWidget* area, GdkEventButton* event, gpointer data);
  static gboolean OnMotion(GtkWidget* area, GdkEventMotion* event, gpointer data);
  static gboolean OnScroll(GtkWidget* area, GdkEventScroll* event, gpointer data);
  static gboolean OnKey(GtkWidget* area, GdkEventKey* event, gpointer data);
  static gboolean OnFocus(GtkWidget* area, GdkEventFocus* event, gpointer data);
  static gboolean OnDelete(GtkWidget* top, GdkEvent* event, gpointer data);
  static gboolean OnConfigure(GtkWidget* top, GdkEventConfigure* event, gpointer data);
  static void OnDestroy(GtkWidget* widget, gpointer data);
  static gboolean OnChangeValue(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer data);
  static gboolean OnBarRelease(GtkWidget* bar, GdkEventButton* event, gpointer data);

  std::map<WindowHandle, std::unique_ptr<Widgets>> widgets_;
  std::map<const sys::Cursor*, GdkCursor*> cursors_;
  WindowHandle pointerWindow_ = 0;
  guint workSource_ = 0;
  int barWidth_ = 16;
};

// The back end Init installed; null before.
GtkWindowBackend* ScreenBackend();

}  // namespace vm::wnd::gtk
