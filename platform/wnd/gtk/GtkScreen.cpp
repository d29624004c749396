// Start-up, the message loop, the timer clock and screenshots for the GTK 3 screen.
#include "wnd/gtk/GtkScreen.h"

#include <errno.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <memory>

#include "gdi/Gdi.h"
#include "sys/SaveTarget.h"
#include "sys/Timer.h"
#include "wnd/Input.h"
#include "wnd/gtk/GtkWindowBackend.h"

namespace vm::wnd::gtk {

namespace {

// Moves the platform's timer clock with real time: one GLib timeout for the next due timer.
class GLibClock : public sys::ClockDriver {
 public:
  // Pairs a moment of real time with the platform clock's reading, so Fire computes the time from
  // one fixed start and late timeouts do not add up.
  GLibClock() : startUs_(g_get_monotonic_time()), startMs_(sys::ClockNow()) {}
  ~GLibClock() override {
    // The pending timeout holds a plain pointer to this object and must not outlive it.
    if (source_) g_source_remove(source_);
  }

  void NextDueIn(std::optional<uint64_t> ms) override {
    // At most one timeout is pending, so a new due time replaces the old. No value means nothing
    // is due, and none is set.
    if (source_) g_source_remove(source_);
    source_ = 0;
    // A wait too long for guint is cut short; Fire then advances the clock only by the time that
    // really passed.
    if (ms) source_ = g_timeout_add(static_cast<guint>(std::min<uint64_t>(*ms, G_MAXUINT)), Fire, this);
  }

 private:
  static gboolean Fire(gpointer data) {
    auto* self = static_cast<GLibClock*>(data);
    // Cleared before the clock advances, because NextDueIn runs during that call: it must not
    // remove the source now firing, and the id it stores must survive.
    self->source_ = 0;
    // Starting at 5000 ms, 2,500,000 microseconds later gives 7500; a clock at 7400 then advances
    // by 100. A clock already ahead advances by 0, as the unsigned difference would wrap.
    uint64_t now = self->startMs_ + static_cast<uint64_t>(g_get_monotonic_time() - self->startUs_) / 1000;
    uint64_t clock = sys::ClockNow();
    // Advancing tells NextDueIn when the next timer falls due, which schedules the next timeout.
    sys::AdvanceClock(now > clock ? now - clock : 0);
    return G_SOURCE_REMOVE;
  }

  gint64 startUs_;
  uint64_t startMs_;
  guint source_ = 0;
};

// Owns the back end and the clock, while the window table and the timers are handed plain pointers
// to them. Members are destroyed in reverse order, so the clock goes before the back end.
struct Screen {
  std::unique_ptr<GtkWindowBackend> backend;
  std::unique_ptr<GLibClock> clock;
  bool quit = false;
  int quitCode = 0;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// One write may take only part of the bytes, so it repeats until the count reaches 0. A write
// broken off by a signal is tried again, and one that takes nothing counts as EIO, so the loop
// cannot spin.
gboolean WriteToDescriptor(const gchar* bytes, gsize count, GError** error, gpointer data) {
  const int fd = *static_cast<int*>(data);
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(written < 0 ? errno : EIO), "write failed");
      return FALSE;
    }
    bytes += written;
    count -= static_cast<gsize>(written);
  }
  return TRUE;
}

// Saves a pixbuf as every picture the system writes: whole or not at all, through a link to the
// file it names, as a plain create would make a new file.
bool SavePixbuf(GdkPixbuf* pixbuf, const std::string& path) {
  sys::SaveTarget target;
  if (!target.Open(path)) return false;
  int fd = target.Descriptor();
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save_to_callback(pixbuf, WriteToDescriptor, &fd, "png", &error, nullptr);
  if (error) g_error_free(error);
  if (!saved) {
    // The GError's detail is dropped: a failure to encode and a failure to write are both noted as
    // EIO. Returning here skips Commit.
    sys::NoteSaveError(EIO);
    return false;
  }
  return target.Commit();
}

GdkPixbuf* Grab(GtkWidget* widget) {
  // An unrealized widget has no GdkWindow to read from.
  if (!widget || !gtk_widget_get_realized(widget)) return nullptr;
  GdkWindow* window = gtk_widget_get_window(widget);
  // Waits until the display has processed the drawing requests sent so far, so the picture
  // includes them. The caller owns the pixbuf and releases it.
  gdk_display_sync(gdk_window_get_display(window));
  return gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
}

}  // namespace

GtkWindowBackend* ScreenBackend() { return TheScreen().backend.get(); }

bool Init(int* argc, char*** argv) {
  Screen& screen = TheScreen();
  // The back end doubles as the mark of a finished start-up, so a second call changes nothing.
  if (screen.backend) return true;
  if (!gtk_init_check(argc, argv)) return false;
  // Pango holds fontconfig objects until the process ends.
  gdi::KeepSharedCachesAtUnload();
  double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  // GDK answers a negative resolution when none is set, and 96 stands in. Otherwise it is rounded:
  // 95.6 becomes 96.
  int resolution = dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
  gdi::SetScreenResolution(resolution, resolution);
  int doubleClickMs = 400;
  int doubleClickDistance = 5;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickMs, "gtk-double-click-distance",
               &doubleClickDistance, nullptr);
  SetDoubleClickLimits(static_cast<unsigned>(std::max(doubleClickMs, 0)), doubleClickDistance);
  KeepDefWindowProcLog(false);
  screen.backend = std::make_unique<GtkWindowBackend>();
  InstallBackend(screen.backend.get());
  screen.clock = std::make_unique<GLibClock>();
  sys::InstallClockDriver(screen.clock.get());
  return true;
}

int RunMessageLoop() {
  Screen& screen = TheScreen();
  while (!screen.quit) gtk_main_iteration_do(TRUE);
  // Cleared so that the loop can run again later; the code stays for the answer.
  screen.quit = false;
  return screen.quitCode;
}

void PostQuitMessage(int code) {
  TheScreen().quit = true;
  TheScreen().quitCode = code;
  // Wakes a loop waiting for events.
  g_main_context_wakeup(nullptr);
}

// Handles what is waiting without blocking. A quit request ends it early and is left set, so
// RunMessageLoop still sees it.
bool PumpPending() {
  while (gtk_events_pending() && !TheScreen().quit) gtk_main_iteration_do(FALSE);
  return !TheScreen().quit;
}

void PumpOnce() { gtk_main_iteration_do(TRUE); }

bool CaptureWindowPng(WindowHandle topLevel, const std::string& path) {
  Screen& screen = TheScreen();
  if (!screen.backend) return false;
  GdkPixbuf* pixbuf = Grab(screen.backend->TopWidget(topLevel));
  if (!pixbuf) return false;
  bool saved = SavePixbuf(pixbuf, path);
  g_object_unref(pixbuf);
  return saved;
}

bool ReadScreenPixels(WindowHandle window, int* width, int* height, std::vector<uint32_t>* pixels) {
  Screen& screen = TheScreen();
  if (!screen.backend) return false;
  GdkPixbuf* pixbuf = Grab(screen.backend->DrawingArea(window));
  if (!pixbuf) return false;
  int w = gdk_pixbuf_get_width(pixbuf);
  int h = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  // Rows may be padded, so a row starts at y times the stride, not at y times width times
  // channels.
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  // The outputs are written only once a picture is in hand. Pixels become 0x00RRGGBB: bytes 0x12,
  // 0x34, 0x56 give 0x00123456, and an alpha channel is skipped.
  pixels->assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
      (*pixels)[static_cast<size_t>(y) * w + x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  *width = w;
  *height = h;
  g_object_unref(pixbuf);
  return true;
}

void* WindowWidget(WindowHandle window) {
  Screen& screen = TheScreen();
  // Before Init there is no back end, and the answer is null; the two functions below answer false
  // and 0 in that case.
  return screen.backend ? screen.backend->Widget(window) : nullptr;
}

bool LetScreenSizeWindow(WindowHandle topLevel) {
  Screen& screen = TheScreen();
  return screen.backend && screen.backend->LetScreenSize(topLevel);
}

int DrawCount(WindowHandle window) {
  Screen& screen = TheScreen();
  return screen.backend ? screen.backend->DrawCount(window) : 0;
}

}  // namespace vm::wnd::gtk
