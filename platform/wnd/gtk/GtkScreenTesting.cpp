// GDK events built by hand and handed to GTK's dispatch.
#include "wnd/gtk/GtkScreenTesting.h"

#include <gtk/gtk.h>

#include "wnd/gtk/GtkWindowBackend.h"

namespace vm::wnd::gtk {

namespace {

// Builds GDK events in memory for a window's drawing area or scroll bars, so the handlers of
// GtkWindowBackend run before the call returns. Button and wheel events for the area go through
// Dispatch and GTK's main dispatch; those for a bar are emitted as signals on the bar itself.
// ScreenBackend supplies the widgets, so without an installed back end the simulations answer
// false. The pointer device is attached to the events because GTK 3 expects input events to name
// one.
GdkDevice* Pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

// Fills what every pointer event needs and dispatches it; the event owns a use of the window.
void Dispatch(GdkEvent* event, GdkWindow* window) {
  event->any.window = GDK_WINDOW(g_object_ref(window));
  event->any.send_event = FALSE;
  gdk_event_set_device(event, Pointer());
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Null without a back end, without a record for the window, or before the area is realized, since
// there is then no GdkWindow to address an event to.
GdkWindow* AreaWindow(WindowHandle window) {
  GtkWindowBackend* backend = ScreenBackend();
  GtkWidget* area = backend ? backend->DrawingArea(window) : nullptr;
  return area && gtk_widget_get_realized(area) ? gtk_widget_get_window(area) : nullptr;
}

GtkWidget* Bar(WindowHandle window, int bar) {
  GtkWindowBackend* backend = ScreenBackend();
  return backend ? backend->ScrollBar(window, bar) : nullptr;
}

}  // namespace

bool SimulateButton(WindowHandle window, ScreenButton kind, int button, int x, int y, uint32_t timeMs) {
  GdkWindow* target = AreaWindow(window);
  if (!target) return false;
  // GDK reports a double click as an extra event after the second plain press, and OnButton drops
  // those extras. To make the model see a double click a test sends two kPress events;
  // kDoublePress alone adds no press.
  GdkEventType type = GDK_BUTTON_PRESS;
  if (kind == ScreenButton::kDoublePress) type = GDK_2BUTTON_PRESS;
  if (kind == ScreenButton::kTriplePress) type = GDK_3BUTTON_PRESS;
  if (kind == ScreenButton::kRelease) type = GDK_BUTTON_RELEASE;
  GdkEvent* event = gdk_event_new(type);
  event->button.x = x;
  event->button.y = y;
  int originX = 0;
  int originY = 0;
  // Root coordinates are the area's screen origin plus the point: an origin of (100, 50) and a
  // point of (5, 7) give (105, 57).
  gdk_window_get_origin(target, &originX, &originY);
  event->button.x_root = originX + x;
  event->button.y_root = originY + y;
  event->button.button = static_cast<guint>(button);
  event->button.time = timeMs;
  Dispatch(event, target);
  return true;
}

namespace {

bool SimulateScroll(WindowHandle window, GdkScrollDirection direction, double deltaY) {
  GdkWindow* target = AreaWindow(window);
  if (!target) return false;
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.direction = direction;
  // OnScroll looks at the delta only for GDK_SCROLL_SMOOTH, so SimulateWheel passes 0.
  event->scroll.delta_y = deltaY;
  event->scroll.x = 5;
  event->scroll.y = 5;
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(target, &originX, &originY);
  // OnScroll hands on the root position, not x and y, so the point (5, 5) of the area has to be
  // converted to the screen.
  event->scroll.x_root = originX + 5;
  event->scroll.y_root = originY + 5;
  Dispatch(event, target);
  return true;
}

}  // namespace

bool SimulateWheel(WindowHandle window, bool up) {
  return SimulateScroll(window, up ? GDK_SCROLL_UP : GDK_SCROLL_DOWN, 0);
}

bool SimulateSmoothWheel(WindowHandle window, double deltaY) {
  return SimulateScroll(window, GDK_SCROLL_SMOOTH, deltaY);
}

bool SimulateScrollBar(WindowHandle window, int bar, ScreenScroll scroll, double value) {
  GtkWidget* widget = Bar(window, bar);
  if (!widget) return false;
  GtkScrollType type = GTK_SCROLL_NONE;
  switch (scroll) {
    case ScreenScroll::kStepBackward: type = GTK_SCROLL_STEP_BACKWARD; break;
    case ScreenScroll::kStepForward: type = GTK_SCROLL_STEP_FORWARD; break;
    case ScreenScroll::kPageBackward: type = GTK_SCROLL_PAGE_BACKWARD; break;
    case ScreenScroll::kPageForward: type = GTK_SCROLL_PAGE_FORWARD; break;
    case ScreenScroll::kStart: type = GTK_SCROLL_START; break;
    case ScreenScroll::kEnd: type = GTK_SCROLL_END; break;
    case ScreenScroll::kJump: type = GTK_SCROLL_JUMP; break;
  }
  gboolean handled = FALSE;
  // GTK emits this signal before it moves the slider. OnChangeValue answers TRUE, which ends the
  // emission there and keeps the range from setting the value itself.
  g_signal_emit_by_name(widget, "change-value", type, value, &handled);
  return handled;
}

bool SimulateScrollBarRelease(WindowHandle window, int bar) {
  GtkWidget* widget = Bar(window, bar);
  if (!widget || !gtk_widget_get_realized(widget)) return false;
  // Straight to the bar: a range takes its events through a window of its own.
  GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
  event->button.button = 1;
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  gdk_event_set_device(event, Pointer());
  gboolean handled = FALSE;
  g_signal_emit_by_name(widget, "button-release-event", event, &handled);
  gdk_event_free(event);
  // True means the release was delivered. The signal's own answer is no use here, since
  // OnBarRelease returns FALSE even when it ends a drag.
  return true;
}

// Answers -1 when there is no such bar. During a drag this is the slider's own position, fraction
// included, not the model's.
double ScrollBarValue(WindowHandle window, int bar) {
  GtkWidget* widget = Bar(window, bar);
  return widget ? gtk_adjustment_get_value(gtk_range_get_adjustment(GTK_RANGE(widget))) : -1;
}

}  // namespace vm::wnd::gtk
