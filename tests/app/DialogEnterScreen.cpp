// Enter in the dialogs on the GTK screen, typed as a technician types: real key presses through
// the X server (XTest) into the focused one-line edit, then Return. Each dialog must end through
// its default button with the typed text; a dialog Return leaves open is cancelled after a few
// seconds and counts as a failure. The first dialog's look with the typed text is saved (argv[1]).
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "GlobalSearchDlg.h"
#include "SearchDialogs.h"
#include "TrevikIds.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "view/EngineDlgTemplates.h"
#include "wnd/gtk/GtkScreen.h"

namespace {

using vm::dlg::DialogModel;

constexpr guint kTickMs = 50;
constexpr int kPatienceTicks = 80;  // 4 s for each stage

// Presses and releases the key of one character, with Shift when the character needs it.
void TypeCharacter(Display* display, char c) {
  const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
  const KeyCode code = XKeysymToKeycode(display, sym);
  if (!code) return;
  const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
  const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(display, shiftCode, True, 0);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  if (shift) XTestFakeKeyEvent(display, shiftCode, False, 0);
}

void PressKey(Display* display, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(display, sym);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
}

GtkWindow* ShownWindow(const std::string& title) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at; at = at->next) {
    GtkWindow* window = GTK_WINDOW(at->data);
    const char* shown = gtk_window_get_title(window);
    if (shown && title == shown && gtk_widget_get_mapped(GTK_WIDGET(window))) found = window;
  }
  g_list_free(windows);
  return found;
}

// Plays the technician's hands on the dialog whose caption is `caption` while it runs.
struct Hands {
  Hands(std::string caption, std::string text, int edit, std::function<DialogModel*()> model,
        std::string picture = {})
      : caption(std::move(caption)), text(std::move(text)), edit(edit), model(std::move(model)),
        picture(std::move(picture)) {}
  std::string caption;
  std::string text;
  int edit = 0;
  std::function<DialogModel*()> model;  // the running dialog's model
  std::string picture;                  // where its look with the typed text goes; empty: none
  enum Stage { kFocus, kTyped, kReturned } stage = kFocus;
  int ticks = 0;
  std::string failure;

  static gboolean Tick(gpointer data) { return static_cast<Hands*>(data)->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; }

  bool GiveUp(const std::string& why) {
    failure = why;
    if (DialogModel* running = model(); running && !running->Ended()) running->End(vm::dlg::kIdCancel);
    return false;
  }

  bool Step() {
    if (++ticks > kPatienceTicks) return GiveUp(stage == kReturned ? "Return left the dialog open" : "the typed text never arrived");
    GtkWindow* window = ShownWindow(caption);
    if (!window) return true;
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(GTK_WIDGET(window)));
    switch (stage) {
      case kFocus: {
        if (!gtk_window_is_active(window)) {
          gtk_window_present(window);
          return true;
        }
        // The pointer over the dialog, as the technician's hand would leave it.
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
        XTestFakeMotionEvent(display, -1, x + 20, y + 20, 0);
        for (char c : text) TypeCharacter(display, c);
        XFlush(display);
        stage = kTyped;
        ticks = 0;
        return true;
      }
      case kTyped:
        if (model()->Text(edit) != text) return true;
        if (!picture.empty()) {
          while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
          GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
          GdkPixbuf* pixels = gdk_pixbuf_get_from_window(shown, 0, 0, gdk_window_get_width(shown),
                                                         gdk_window_get_height(shown));
          if (!pixels || !gdk_pixbuf_save(pixels, picture.c_str(), "png", nullptr, nullptr))
            std::printf("cannot write %s\n", picture.c_str());
          if (pixels) g_object_unref(pixels);
        }
        PressKey(display, XK_Return);
        XFlush(display);
        stage = kReturned;
        ticks = 0;
        return true;
      case kReturned:
        return true;  // the dialog ends, or the patience runs out
    }
    return false;
  }
};

// Search Current Document's OK searches and stays open; here it only notes the text and ends, so
// what is checked is that Return pressed it.
class LocalSearchOk : public vm::afx::Dialog {
 public:
  LocalSearchOk() : Dialog(trevik::LocalSearchTemplate()) {}
  std::string text;

 protected:
  void OnOK() override {
    text = Model().Text(static_cast<int>(trevik::kIdcLocalText));
    EndDialog(vm::dlg::kIdOk);
  }
};

// The engine's "Specify" dialog as its controller sees it: a click of OK ends it with OK.
struct EngineInputListener : vm::dlg::DialogListener {
  void OnNotify(int id, int code) override {
    if (code == vm::dlg::kNotifyClicked && (id == vm::dlg::kIdOk || id == vm::dlg::kIdCancel)) {
      if (id == vm::dlg::kIdOk) text = model->Text(102);
      model->End(id);
    }
  }
  DialogModel* model = nullptr;
  std::string text;
};

struct Outcome {
  int result = 0;
  std::string text;
};

Outcome RunWithHands(Hands& hands, const std::function<Outcome()>& run) {
  const guint source = g_timeout_add(kTickMs, &Hands::Tick, &hands);
  Outcome outcome = run();
  g_source_remove_by_user_data(&hands);
  (void)source;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (!vm::wnd::gtk::Init(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  vm::dlg::gtk::InstallGtkDialogs();
  const std::string picture = argc > 1 ? argv[1] : "";
  bool ok = true;
  auto check = [&](const char* what, Hands& hands, const Outcome& outcome) {
    const bool held = hands.failure.empty() && outcome.result == vm::dlg::kIdOk && outcome.text == hands.text;
    std::printf("%s: %s result %d text \"%s\"%s%s\n", held ? "ok" : "FAILED", what, outcome.result,
                outcome.text.c_str(), hands.failure.empty() ? "" : ": ", hands.failure.c_str());
    ok = ok && held;
  };

  {
    trevik::CGlobalSearchDlg dialog;
    Hands hands{"Global Search", "Brake pads (rear) 13.5", static_cast<int>(trevik::kIdcSearchText),
                [&] { return &dialog.Model(); }, picture};
    const Outcome outcome = RunWithHands(hands, [&] { return Outcome{dialog.DoModal(), dialog.Request().text}; });
    check("Global Search", hands, outcome);
  }
  {
    LocalSearchOk dialog;
    Hands hands{"Search Current Document", "anti-rattle clips", static_cast<int>(trevik::kIdcLocalText),
                [&] { return &dialog.Model(); }};
    const Outcome outcome = RunWithHands(hands, [&] { return Outcome{dialog.DoModal(), dialog.text}; });
    check("Search Current Document", hands, outcome);
  }
  {
    trevik::CTorqueSearchDlg dialog;
    Hands hands{"Torque Search", "Caliper bolt", static_cast<int>(trevik::kIdcSearchEntry),
                [&] { return &dialog.Model(); }};
    const Outcome outcome = RunWithHands(hands, [&] { return Outcome{dialog.DoModal(), dialog.Text()}; });
    check("Torque Search", hands, outcome);
  }
  {
    vm::sys::DialogTemplate input;
    for (const vm::sys::DialogTemplate& each : vm::EngineDialogTemplates())
      if (each.name == "DlgInput") input = each;
    DialogModel model(input);
    EngineInputListener listener;
    listener.model = &model;
    model.SetListener(&listener);
    model.SetFocus(102);
    Hands hands{"Specify", "chapter 2", 102, [&] { return &model; }};
    const Outcome outcome = RunWithHands(hands, [&] {
      const int result = vm::dlg::CurrentDialogBackEnd().RunModal(model);
      return Outcome{result, listener.text};
    });
    check("the engine's Specify", hands, outcome);
  }
  std::printf("%s\n", ok ? "enter ok" : "enter FAILED");
  return ok ? 0 : 1;
}
