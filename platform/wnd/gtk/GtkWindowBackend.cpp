// The GTK widgets behind the model's windows, and their events turned into model input.
#include "wnd/gtk/GtkWindowBackend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/Gdi.h"
#include "wnd/Capture.h"
#include "wnd/Cursor.h"
#include "wnd/Input.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"

namespace vm::wnd::gtk {

// Keeps a small tree of GTK widgets for each model window and carries traffic both ways between
// them. Signals from the widgets become Input calls to the model, and the model's Backend calls
// move, show and redraw the widgets. The two sides are kept from nesting by one idle source:
// handlers call WorkPending, and RunPendingWork later reports new sizes and pumps the messages.
// Signal handlers get a raw pointer to this record, so WindowDestroyed disconnects them before the
// record is freed. A handler that calls into the model may lose its record on the way, and
// afterwards uses only the back end and the window handle.
struct GtkWindowBackend::Widgets {
  GtkWindowBackend* owner = nullptr;
  WindowHandle window = 0;
  GtkWidget* top = nullptr;  // the GtkWindow of a top-level window
  GtkWidget* grid = nullptr;
  GtkWidget* overlay = nullptr;
  GtkWidget* area = nullptr;
  GtkWidget* fixed = nullptr;  // where child windows sit, over the area
  // Indexed by kSbHorz and kSbVert.
  GtkWidget* bars[2] = {};
  // Set by a slider jump and cleared at the button release; while set, SyncBar leaves that bar's
  // adjustment alone.
  bool dragging[2] = {};
  // Set by whichever side starts the destruction, so the other does not start it again.
  bool dying = false;
  bool allocationPending = false;
  int allocatedWidth = 0;
  int allocatedHeight = 0;
  // The rectangle last applied by WindowMoved; left at -1 marks a top-level window not yet seen
  // there.
  gdi::RECT placed{-1, -1, -1, -1};
  int draws = 0;
  bool screenSized = false;  // the GtkWindow holds more than the area: the screen sizes it
};

namespace {

// GDK gives the state from just before the event, so on a press the bit of that button is not yet
// set, and on a release it still is.
uintptr_t KeyState(guint state) {
  uintptr_t keys = 0;
  if (state & GDK_SHIFT_MASK) keys |= kMkShift;
  if (state & GDK_CONTROL_MASK) keys |= kMkControl;
  if (state & GDK_BUTTON1_MASK) keys |= kMkLButton;
  if (state & GDK_BUTTON2_MASK) keys |= kMkMButton;
  if (state & GDK_BUTTON3_MASK) keys |= kMkRButton;
  return keys;
}

int BarOf(GtkWidget* const bars[2], GtkRange* range) {
  return GTK_WIDGET(range) == bars[kSbVert] ? kSbVert : kSbHorz;
}

}  // namespace

// ScrollBarWidth needs an answer before there is a real bar, so a scroll bar that is never shown
// to the user is measured for it.
GtkWindowBackend::GtkWindowBackend() {
  // Measured inside a window, where the theme styles it as it will be shown.
  GtkWidget* holder = gtk_offscreen_window_new();
  GtkWidget* probe = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
  gtk_container_add(GTK_CONTAINER(holder), probe);
  gtk_widget_show_all(holder);
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(probe, &minimum, &natural);
  // 16 stands in when the theme reports no width; RunPendingWork replaces the value once a visible
  // bar has been laid out.
  barWidth_ = natural > 0 ? natural : 16;
  gtk_widget_destroy(holder);
}

GtkWindowBackend::~GtkWindowBackend() {
  // The idle source carries a raw pointer to this object and would run on it after it is gone.
  if (workSource_) g_source_remove(workSource_);
  // The map holds one reference to each cursor, and CursorFor never stores a null one.
  for (auto& [cursor, gdkCursor] : cursors_) g_object_unref(gdkCursor);
}

// The pointer is good until WindowDestroyed runs for that window, so look it up again after
// anything that may run window code.
GtkWindowBackend::Widgets* GtkWindowBackend::Find(WindowHandle window) const {
  auto found = widgets_.find(window);
  return found == widgets_.end() ? nullptr : found->second.get();
}

// Only the resize in WindowMoved is switched off; moves and visibility still follow the model.
bool GtkWindowBackend::LetScreenSize(WindowHandle window) {
  Widgets* w = Find(window);
  if (!w || !w->top) return false;
  w->screenSized = true;
  return true;
}

GtkWidget* GtkWindowBackend::TopWidget(WindowHandle window) const {
  const Widgets* w = Find(window);
  return w ? w->top : nullptr;
}

GtkWidget* GtkWindowBackend::DrawingArea(WindowHandle window) const {
  const Widgets* w = Find(window);
  return w ? w->area : nullptr;
}

GtkWidget* GtkWindowBackend::Widget(WindowHandle window) const {
  const Widgets* w = Find(window);
  return w ? w->grid : nullptr;
}

GtkWidget* GtkWindowBackend::ScrollBar(WindowHandle window, int bar) const {
  const Widgets* w = Find(window);
  // The bar number is checked before it is used as an index, so other numbers answer null.
  return w && (bar == kSbHorz || bar == kSbVert) ? w->bars[bar] : nullptr;
}

int GtkWindowBackend::DrawCount(WindowHandle window) const {
  const Widgets* w = Find(window);
  return w ? w->draws : 0;
}

// Builds the grid with the area and its overlay at (0, 0), the vertical bar to the right and the
// horizontal one below, then hangs it into the parent's fixed or a new GtkWindow. The handlers
// keep the record's address, which does not change when the unique_ptr moves into the map.
void GtkWindowBackend::WindowCreated(WindowHandle window) {
  auto owned = std::make_unique<Widgets>();
  Widgets* w = owned.get();
  w->owner = this;
  w->window = window;
  w->grid = gtk_grid_new();
  w->overlay = gtk_overlay_new();
  w->area = gtk_drawing_area_new();
  w->fixed = gtk_fixed_new();
  gtk_widget_set_hexpand(w->overlay, TRUE);
  gtk_widget_set_vexpand(w->overlay, TRUE);
  gtk_container_add(GTK_CONTAINER(w->overlay), w->area);
  gtk_overlay_add_overlay(GTK_OVERLAY(w->overlay), w->fixed);
  // The fixed covers the whole area; without pass-through it would take the pointer events meant
  // for the area beneath it.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(w->overlay), w->fixed, TRUE);
  gtk_grid_attach(GTK_GRID(w->grid), w->overlay, 0, 0, 1, 1);
  w->bars[kSbVert] = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
  w->bars[kSbHorz] = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
  gtk_grid_attach(GTK_GRID(w->grid), w->bars[kSbVert], 1, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(w->grid), w->bars[kSbHorz], 0, 1, 1, 1);
  for (GtkWidget* bar : w->bars) {
    // Hidden until the model shows the bar.
    gtk_widget_set_no_show_all(bar, TRUE);
    g_signal_connect(bar, "change-value", G_CALLBACK(OnChangeValue), w);
    g_signal_connect(bar, "button-release-event", G_CALLBACK(OnBarRelease), w);
  }

  // A drawing area neither takes focus nor asks for input events by default, so without these two
  // calls the key, button and scroll handlers below would stay silent.
  gtk_widget_set_can_focus(w->area, TRUE);
  gtk_widget_add_events(w->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                     GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(w->area, "draw", G_CALLBACK(OnDraw), w);
  g_signal_connect(w->area, "size-allocate", G_CALLBACK(OnAllocate), w);
  g_signal_connect(w->area, "button-press-event", G_CALLBACK(OnButton), w);
  g_signal_connect(w->area, "button-release-event", G_CALLBACK(OnButton), w);
  g_signal_connect(w->area, "motion-notify-event", G_CALLBACK(OnMotion), w);
  g_signal_connect(w->area, "scroll-event", G_CALLBACK(OnScroll), w);
  g_signal_connect(w->area, "key-press-event", G_CALLBACK(OnKey), w);
  g_signal_connect(w->area, "key-release-event", G_CALLBACK(OnKey), w);
  g_signal_connect(w->area, "focus-in-event", G_CALLBACK(OnFocus), w);
  g_signal_connect(w->area, "focus-out-event", G_CALLBACK(OnFocus), w);

  WindowHandle parent = GetParent(window);
  // A child style alone is not enough: if the parent has no record here, the window gets a
  // GtkWindow of its own.
  Widgets* parentWidgets = (GetWindowStyle(window) & kWsChild) ? Find(parent) : nullptr;
  gdi::RECT rect;
  GetWindowRect(window, &rect);
  if (parentWidgets) {
    gtk_fixed_put(GTK_FIXED(parentWidgets->fixed), w->grid, rect.left, rect.top);
    g_signal_connect(w->grid, "destroy", G_CALLBACK(OnDestroy), w);
  } else {
    w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w->top), GetWindowText(window).c_str());
    // GTK reads a default size of -1 as unset, so an empty or inverted rectangle asks for 1
    // instead.
    gtk_window_set_default_size(GTK_WINDOW(w->top), std::max(1, rect.right - rect.left),
                                std::max(1, rect.bottom - rect.top));
    gtk_window_move(GTK_WINDOW(w->top), rect.left, rect.top);
    gtk_container_add(GTK_CONTAINER(w->top), w->grid);
    g_signal_connect(w->top, "delete-event", G_CALLBACK(OnDelete), w);
    g_signal_connect(w->top, "configure-event", G_CALLBACK(OnConfigure), w);
    g_signal_connect(w->top, "destroy", G_CALLBACK(OnDestroy), w);
  }
  // Shows the contents only. A GtkWindow stays hidden until WindowMoved finds kWsVisible, and the
  // bars stay out through no-show-all.
  gtk_widget_show_all(w->grid);
  widgets_[window] = std::move(owned);
}

void GtkWindowBackend::WindowDestroyed(WindowHandle window) {
  auto found = widgets_.find(window);
  if (found == widgets_.end()) return;
  std::unique_ptr<Widgets> w = std::move(found->second);
  // The record leaves the map before any widget is destroyed, so a lookup made during the
  // destruction finds nothing. The local pointer keeps it alive until the end of this method.
  widgets_.erase(found);
  if (pointerWindow_ == window) pointerWindow_ = 0;
  // A widget someone else still holds must not call back with the record gone.
  for (GtkWidget* widget : {w->top, w->grid, w->area, w->bars[kSbHorz], w->bars[kSbVert]}) {
    if (widget) g_signal_handlers_disconnect_by_data(widget, w.get());
  }
  // When OnDestroy led here GTK is already taking the widget down, and destroying it a second time
  // is skipped.
  if (!w->dying) {
    w->dying = true;
    gtk_widget_destroy(w->top ? w->top : w->grid);
  }
}

void GtkWindowBackend::OnDestroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  if (w->dying) return;
  // Destroyed from outside (a window manager, a container going away): the model follows, and
  // the record goes with it, so nothing here touches w afterwards.
  w->dying = true;
  ScreenWindowGone(w->window);
}

// Brings the widgets in line with the model's rectangle and visible style, calling GTK only for
// what differs. A top-level window is compared with the size GTK reports, a child with the
// rectangle applied last.
void GtkWindowBackend::WindowMoved(WindowHandle window) {
  Widgets* w = Find(window);
  if (!w) return;
  gdi::RECT rect;
  GetWindowRect(window, &rect);
  bool visible = (GetWindowStyle(window) & kWsVisible) != 0;
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  if (w->top) {
    int shownWidth = 0;
    int shownHeight = 0;
    gtk_window_get_size(GTK_WINDOW(w->top), &shownWidth, &shownHeight);
    // A size that came from the screen in the first place already matches and is not sent back as
    // a new resize.
    if (!w->screenSized && (width != shownWidth || height != shownHeight) && width > 0 &&
        height > 0) {
      gtk_window_resize(GTK_WINDOW(w->top), width, height);
    }
    // The first call only records the position, since WindowCreated has already moved the window.
    // With 100 recorded as left, a later rectangle at 120 does move it.
    if (w->placed.left != -1 && (rect.left != w->placed.left || rect.top != w->placed.top)) {
      gtk_window_move(GTK_WINDOW(w->top), rect.left, rect.top);
    }
    w->placed = rect;
    if (visible != gtk_widget_get_visible(w->top)) gtk_widget_set_visible(w->top, visible);
    return;
  }
  Widgets* parent = Find(GetParent(window));
  if (parent && (rect.left != w->placed.left || rect.top != w->placed.top)) {
    gtk_fixed_move(GTK_FIXED(parent->fixed), w->grid, rect.left, rect.top);
  }
  // The starting rectangle of four -1 values has width and height 0, so a first size of 200 x 100
  // counts as a change and 0 x 0 does not.
  if (width != w->placed.right - w->placed.left || height != w->placed.bottom - w->placed.top) {
    gtk_widget_set_size_request(w->grid, std::max(width, 0), std::max(height, 0));
  }
  w->placed = rect;
  // A child given no room (a pane its splitter hides) is not shown: its scroll bars' own least
  // size would otherwise draw it as a strip, and its allocation would size the model back up.
  if (width <= 0 || height <= 0) visible = false;
  if (visible != gtk_widget_get_visible(w->grid)) gtk_widget_set_visible(w->grid, visible);
}

// Only marks the area for redrawing; OnDraw fetches the image when GTK paints the next frame.
void GtkWindowBackend::ImageChanged(WindowHandle window) {
  if (Widgets* w = Find(window)) gtk_widget_queue_draw(w->area);
}

// Requests made before the idle pass share one source. Its priority comes to 110, ahead of GDK's
// redraw at 120, as smaller numbers run first.
void GtkWindowBackend::WorkPending() {
  if (workSource_) return;
  // Before GTK's own redraw, so a WM_PAINT lands in the frame being drawn.
  workSource_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 10, RunPendingWork, this, nullptr);
}

gboolean GtkWindowBackend::RunPendingWork(gpointer data) {
  auto* self = static_cast<GtkWindowBackend*>(data);
  // Cleared before the work, so a WorkPending call made during the pass adds a new source; this
  // one ends with the return value.
  self->workSource_ = 0;
  // Handles are gathered first and looked up again below, because taking a new size may change the
  // map or remove a window.
  std::vector<WindowHandle> resized;
  for (auto& [window, w] : self->widgets_) {
    if (w->allocationPending) resized.push_back(window);
    // A bar in a window can come out wider or narrower than the one measured alone.
    GtkWidget* bar = w->bars[kSbVert];
    int width = gtk_widget_get_visible(bar) ? gtk_widget_get_allocated_width(bar) : 0;
    // A width of 1 is what GTK reports for a widget it has not laid out yet, so it is no
    // measurement.
    if (width > 1) self->barWidth_ = width;
  }
  for (WindowHandle window : resized) {
    Widgets* w = self->Find(window);
    if (!w) continue;
    w->allocationPending = false;
    SetClientSizeFromScreen(window, w->allocatedWidth, w->allocatedHeight);
  }
  // Comes after the sizes, so messages handled now already see the new client area.
  PumpMessages();
  return G_SOURCE_REMOVE;
}

gboolean GtkWindowBackend::OnDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  ++w->draws;
  // A COLORREF has red in its low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The
  // whole allocation is filled first, so if the area has grown to 300 wide while the image is
  // still 200, the last 100 columns show the background.
  gdi::COLORREF background = ScreenBackground(w->window);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, (background & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                       ((background >> 16) & 0xFF) / 255.0);
  cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
  cairo_fill(cr);
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Without an image the background just painted stays as the picture.
  if (!gdi::GetBitmapPixels(WindowImage(w->window), &width, &height, &pixels)) return TRUE;
  // RGB24 uses 32-bit words and ignores the top byte, so the pixels need no conversion. The
  // surface reads the vector's memory without copying it, so the fill must happen while the vector
  // exists.
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                               CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_surface_destroy(image);
  return TRUE;
}

void GtkWindowBackend::OnAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  gdi::RECT client;
  if (!GetClientRect(w->window, &client)) return;
  // The model hears of the new size from the idle pass, not from inside GTK's layout.
  w->allocatedWidth = allocation->width;
  w->allocatedHeight = allocation->height;
  // Worked out afresh on each allocation. With a client area of 200 x 100, an allocation of 250 x
  // 100 sets it, and one back to 200 x 100 before the idle pass clears it again.
  w->allocationPending = allocation->width != client.right || allocation->height != client.bottom;
  if (w->allocationPending) w->owner->WorkPending();
}

gboolean GtkWindowBackend::OnButton(GtkWidget* area, GdkEventButton* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  // GTK reports double and triple clicks as extra events; the model counts presses itself.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  bool press = event->type == GDK_BUTTON_PRESS;
  if (press) gtk_widget_grab_focus(area);
  // Taken out of the record now, because the window's code may destroy the window during the input
  // call and w with it.
  GtkWindowBackend* owner = w->owner;
  owner->pointerWindow_ = w->window;
  // Rounding down matters left of or above the area, where a held button still reports positions:
  // -0.5 becomes -1, while a plain cast would give 0 and count as inside.
  InputButton(w->window, static_cast<int>(event->button), press, static_cast<int>(std::floor(event->x)),
              static_cast<int>(std::floor(event->y)), event->time, KeyState(event->state));
  owner->WorkPending();
  return TRUE;
}

gboolean GtkWindowBackend::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  // Each area has a GdkWindow with its own cursor, so a newly entered one is given the current
  // cursor even if the model's has not changed.
  if (owner->pointerWindow_ != w->window) {
    owner->pointerWindow_ = w->window;
    owner->ApplyCursor();
  }
  InputMotion(w->window, static_cast<int>(std::floor(event->x)), static_cast<int>(std::floor(event->y)),
              KeyState(event->state));
  owner->WorkPending();
  return TRUE;
}

gboolean GtkWindowBackend::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  // The wheel calls get screen coordinates, unlike the button and motion calls, which get
  // positions within the area.
  int x = static_cast<int>(std::floor(event->x_root));
  int y = static_cast<int>(std::floor(event->y_root));
  uintptr_t keys = KeyState(event->state);
  switch (event->direction) {
    case GDK_SCROLL_UP: InputWheelNotches(w->window, 1, x, y, keys); break;
    case GDK_SCROLL_DOWN: InputWheelNotches(w->window, -1, x, y, keys); break;
    case GDK_SCROLL_SMOOTH: {
      double dx = 0;
      double dy = 0;
      // In GDK a positive dy means down, the opposite sense of the notches above, where up is 1;
      // it is passed on unchanged.
      if (gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy)) {
        InputSmoothWheel(w->window, dy, x, y, keys);
      }
      break;
    }
    default: break;  // horizontal scrolling sends nothing
  }
  owner->WorkPending();
  return TRUE;
}

gboolean GtkWindowBackend::OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  // A key without a virtual key code is left to GTK. The others are consumed here, so GTK's own
  // bindings, such as moving the focus with Tab, do not act on them.
  if (VirtualKeyFromKeysym(event->keyval) == 0) return FALSE;
  InputKey(w->window, event->keyval, event->type == GDK_KEY_PRESS);
  owner->WorkPending();
  return TRUE;
}

gboolean GtkWindowBackend::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  InputFocus(w->window, event->in != 0);
  owner->WorkPending();
  // FALSE lets GTK's own focus handling run as well.
  return FALSE;
}

gboolean GtkWindowBackend::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  // The window's procedure decides; DefWindowProc destroys, which takes the widget away.
  SendMessage(w->window, kWmClose, 0, 0);
  owner->WorkPending();
  // TRUE keeps GTK from destroying the window by itself, so a procedure that ignores the close
  // keeps its window.
  return TRUE;
}

gboolean GtkWindowBackend::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  if (GdkWindow* gdkWindow = gtk_widget_get_window(w->area)) {
    int x = 0;
    int y = 0;
    // The origin is that of the area, not of the GtkWindow, since a title bar or other widgets
    // around the area shift it. Before the area is realized there is nothing to report.
    gdk_window_get_origin(gdkWindow, &x, &y);
    SetScreenOrigin(w->window, x, y);
  }
  return FALSE;
}

// GTK asks here before changing the value. Answering TRUE stops its default, so steps, pages and
// ends go to the model, and SyncBar then copies the model's position back to the bar.
gboolean GtkWindowBackend::OnChangeValue(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  WindowHandle window = w->window;
  int bar = BarOf(w->bars, range);
  ScrollAction action;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT: action = ScrollAction::kLineUp; break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT: action = ScrollAction::kLineDown; break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT: action = ScrollAction::kPageUp; break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT: action = ScrollAction::kPageDown; break;
    case GTK_SCROLL_START: action = ScrollAction::kTop; break;
    case GTK_SCROLL_END: action = ScrollAction::kBottom; break;
    case GTK_SCROLL_JUMP: {
      w->dragging[bar] = true;
      // The slider follows the drag; the model's position comes back at the release.
      gtk_adjustment_set_value(gtk_range_get_adjustment(range), value);
      InputScrollBar(window, bar, ScrollAction::kThumbMove, static_cast<int>(std::lround(value)));
      owner->WorkPending();
      return TRUE;
    }
    // Other kinds of scroll are swallowed, leaving both the bar and the model as they were.
    default: return TRUE;
  }
  InputScrollBar(window, bar, action, 0);
  // An unmoved view leaves the thumb where the model has it.
  owner->SyncBar(window, bar);
  owner->WorkPending();
  return TRUE;
}

gboolean GtkWindowBackend::OnBarRelease(GtkWidget* bar, GdkEventButton*, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  GtkWindowBackend* owner = w->owner;
  WindowHandle window = w->window;
  int which = BarOf(w->bars, GTK_RANGE(bar));
  // A release after a click on the trough or an arrow ends no drag and has nothing to report.
  // FALSE lets the range finish its own handling of the button.
  if (!w->dragging[which]) return FALSE;
  // Must be cleared before SyncBar, which does not write the position of a bar being dragged.
  w->dragging[which] = false;
  InputScrollBar(window, which, ScrollAction::kThumbRelease, 0);
  owner->SyncBar(window, which);
  owner->WorkPending();
  return FALSE;
}

void GtkWindowBackend::ScrollBarChanged(WindowHandle window, int bar) { SyncBar(window, bar); }

// Copies the model's bar state to the widget. Visibility and sensitivity are updated even during a
// drag; range and position wait for its end. Setting the adjustment does not emit "change-value",
// so this does not come back as user input.
void GtkWindowBackend::SyncBar(WindowHandle window, int bar) {
  Widgets* w = Find(window);
  std::optional<ScrollBarState> state = GetScrollBarState(window, bar);
  if (!w || !state) return;
  GtkWidget* widget = w->bars[bar];
  if (gtk_widget_get_visible(widget) != state->shown) gtk_widget_set_visible(widget, state->shown);
  gtk_widget_set_sensitive(widget, state->enabled);
  if (w->dragging[bar]) return;
  GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(widget));
  // The model's max is itself a position, while a GTK slider stops at upper minus page. For 0 to
  // 99 with page 10, upper is 100 and the last position is 90. The addition is done in double so
  // that the largest int does not overflow, and the page step is at least 1 even when page is 0.
  gtk_adjustment_configure(adjustment, state->pos, state->min, static_cast<double>(state->max) + 1, 1,
                           std::max(state->page, 1), state->page);
}

// Made once for each cursor address and then reused; the map owns the reference, so callers must
// not release the result. Null is a key too and stands for the hidden cursor.
GdkCursor* GtkWindowBackend::CursorFor(const sys::Cursor* cursor) {
  auto found = cursors_.find(cursor);
  if (found != cursors_.end()) return found->second;
  GdkDisplay* display = gdk_display_get_default();
  GdkCursor* made = nullptr;
  const sys::Bitmap* image = cursor ? cursor->Image() : nullptr;
  if (!cursor) {
    made = gdk_cursor_new_from_name(display, "none");  // no cursor hides it
  } else if (cursor->GetShape() == sys::Cursor::Shape::kWait) {
    made = gdk_cursor_new_from_name(display, "wait");
  } else if (cursor->GetShape() == sys::Cursor::Shape::kImage && image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->Width(), image->Height());
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the row length in bytes, while data is indexed in 32-bit words.
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < image->Height(); ++y) {
      for (int x = 0; x < image->Width(); ++x) {
        // Cairo wants premultiplied alpha.
        uint32_t pixel = image->Pixel(x, y);
        uint32_t alpha = pixel >> 24;
        // With alpha 128 a channel of 200 becomes 200 * 128 / 255 = 100, in whole numbers.
        auto scale = [&](int shift) { return (((pixel >> shift) & 0xFF) * alpha / 255) << shift; };
        data[y * stride + x] = (alpha << 24) | scale(16) | scale(8) | scale(0);
      }
    }
    // The pixels were written directly to memory, so cairo has to be told before the surface is
    // used again.
    cairo_surface_mark_dirty(surface);
    made = gdk_cursor_new_from_surface(display, surface, cursor->HotX(), cursor->HotY());
    cairo_surface_destroy(surface);
  }
  // Catches the shapes not handled above, and names or images for which GDK made no cursor. If
  // this fails too, nothing is stored and the next call tries again.
  if (!made) made = gdk_cursor_new_from_name(display, "default");
  if (made) cursors_[cursor] = made;
  return made;
}

void GtkWindowBackend::CursorChanged(const sys::Cursor*) { ApplyCursor(); }

// Sets the model's current cursor on the area of the capturing window, or else of the window the
// pointer was last seen in. Does nothing when that window has no record or its area is not yet
// realized.
void GtkWindowBackend::ApplyCursor() {
  WindowHandle capture = GetCapture();
  Widgets* w = Find(capture ? capture : pointerWindow_);
  if (!w) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(w->area);
  if (gdkWindow) gdk_window_set_cursor(gdkWindow, CursorFor(GetCursor()));
}

}  // namespace vm::wnd::gtk
