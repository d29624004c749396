// Enter in the dialogs on the GTK screen, typed as a technician types: real key presses through
// the X server (XTest) into the focused one-line edit, then Return. Each dialog must end through
// its default button with the typed text; a dialog Return leaves open is cancelled after a few
// seconds and counts as a failure. The looks with the typed text of Global Search (argv[1]) and of
// the print dialog (argv[2]) are saved. Keys alone then drive the vehicle dialog (Return and keypad
// Enter with either list focused, its look with each list focused saved beside argv[1]), Global
// Search with the focus tabbed to Cancel, and a modeless match list of many rows: shown at once
// with every row, the windows' turns never held up, the processor idle once it shows, another
// window clicked while it shows, its far end reached by End and a row opened by a double click.
// Before X11's headers, whose macros (Bool, None) would clash with their names.
#include "ModelSelectDlg.h"
#include "afx/Database.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <chrono>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "GlobalSearchDlg.h"
#include "support/ProcessorTime.h"
#include "SearchDialogs.h"
#include "afx/PrintDialog.h"
#include "afx/PrintInfo.h"
#include "afx/View.h"
#include "TrevikIds.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "dlg/gtk/GtkLongList.h"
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

// The one-line edit inside the widget that shows the text.
GtkWidget* EntryShowing(GtkWidget* widget, const std::string& text) {
  if (GTK_IS_ENTRY(widget)) return text == gtk_entry_get_text(GTK_ENTRY(widget)) ? widget : nullptr;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* at = children; at && !found; at = at->next) found = EntryShowing(GTK_WIDGET(at->data), text);
  g_list_free(children);
  return found;
}

// Plays the technician's hands on the dialog whose caption is `caption` while it runs.
struct Hands {
  Hands(std::string caption, std::string text, int edit, std::function<DialogModel*()> model,
        std::string picture = {})
      : caption(std::move(caption)), text(std::move(text)), edit(edit), model(std::move(model)),
        picture(std::move(picture)), shown(this->text) {}
  std::string caption;
  std::string text;  // typed into the focused edit
  int edit = 0;
  std::function<DialogModel*()> model;  // the running dialog's model
  std::string picture;                  // where its look with the typed text goes; empty: none
  std::string shown;                    // what the edit shows before Return
  std::string clickEntryShowing;        // first click into the edit showing this and select all
  bool scrolledToEnd = false;           // the edit, too narrow for its text, shows the end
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
        if (!clickEntryShowing.empty()) {
          GtkWidget* entry = EntryShowing(GTK_WIDGET(window), clickEntryShowing);
          int ex = 0, ey = 0;
          if (!entry || !gtk_widget_translate_coordinates(entry, GTK_WIDGET(window), 10, 5, &ex, &ey))
            return true;
          XTestFakeMotionEvent(display, -1, x + ex, y + ey, 0);
          XTestFakeButtonEvent(display, 1, True, 0);
          XTestFakeButtonEvent(display, 1, False, 0);
          const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
          XTestFakeKeyEvent(display, control, True, 0);
          PressKey(display, XK_a);
          XTestFakeKeyEvent(display, control, False, 0);
        }
        for (char c : text) TypeCharacter(display, c);
        XFlush(display);
        stage = kTyped;
        ticks = 0;
        return true;
      }
      case kTyped:
        if (!model() || model()->Text(edit) != shown) return true;
        if (GtkWidget* entry = scrolledToEnd ? EntryShowing(GTK_WIDGET(window), shown) : nullptr) {
          while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
          gint offset = 0;
          g_object_get(entry, "scroll-offset", &offset, nullptr);
          if (offset <= 0) failure = "the edit shows the start of its text, not its end";
        }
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

// A key as the hand presses it, with Shift held or not.
struct Key {
  KeySym sym;
  bool shift = false;
};

// The focused widget's left edge in its window, -1 without one.
int FocusX(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  int x = -1, y = -1;
  if (!focus || !gtk_widget_translate_coordinates(focus, GTK_WIDGET(window), 0, 0, &x, &y)) return -1;
  return x;
}

const char* FocusLabel(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  return focus && GTK_IS_BUTTON(focus) ? gtk_button_get_label(GTK_BUTTON(focus)) : nullptr;
}

void SavePicture(GtkWindow* window, const std::string& path) {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(shown, 0, 0, gdk_window_get_width(shown), gdk_window_get_height(shown));
  if (!pixels || !gdk_pixbuf_save(pixels, path.c_str(), "png", nullptr, nullptr)) std::printf("cannot write %s\n", path.c_str());
  if (pixels) g_object_unref(pixels);
}

// Presses keys one a tick on the dialog whose caption is given; before the last key it notes the
// focused widget's left edge and saves the look. With tabTo, Tab is pressed first until the
// focused button says that.
struct KeyHands {
  KeyHands(std::string caption, std::vector<Key> keys, std::function<DialogModel*()> model, std::string picture = {})
      : caption(std::move(caption)), keys(std::move(keys)), model(std::move(model)), picture(std::move(picture)) {}
  std::string caption;
  std::vector<Key> keys;
  std::function<DialogModel*()> model;
  std::string picture;
  std::string tabTo;
  size_t next = 0;
  int ticks = 0;
  int tabs = 0;
  int focusX = -1;  // of the widget the last key went to
  std::string failure;

  static gboolean Tick(gpointer data) { return static_cast<KeyHands*>(data)->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; }

  bool Step() {
    if (++ticks > kPatienceTicks) {
      failure = next < keys.size() ? "the keys never went in" : "the last key left the dialog open";
      if (DialogModel* running = model(); running && !running->Ended()) running->End(vm::dlg::kIdCancel);
      return false;
    }
    GtkWindow* window = ShownWindow(caption);
    if (!window) return true;
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(GTK_WIDGET(window)));
    if (!gtk_window_is_active(window)) {
      gtk_window_present(window);
      return true;
    }
    if (!tabTo.empty()) {
      const char* label = FocusLabel(window);
      if (!label || tabTo != label) {
        if (++tabs > 30) {
          failure = "Tab never reached " + tabTo;
          tabTo.clear();
          return true;
        }
        PressKey(display, XK_Tab);
        XFlush(display);
        return true;
      }
      tabTo.clear();
    }
    if (next >= keys.size()) return true;
    if (next + 1 == keys.size()) {
      focusX = FocusX(window);
      if (!picture.empty()) SavePicture(window, picture);
    }
    const Key& key = keys[next++];
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (key.shift) XTestFakeKeyEvent(display, shiftCode, True, 0);
    PressKey(display, key.sym);
    if (key.shift) XTestFakeKeyEvent(display, shiftCode, False, 0);
    XFlush(display);
    ticks = 0;
    return true;
  }
};

template <typename Run>
auto RunWithKeys(KeyHands& hands, Run run) {
  g_timeout_add(kTickMs, &KeyHands::Tick, &hands);
  auto outcome = run();
  g_source_remove_by_user_data(&hands);
  return outcome;
}

class NoteVehicle : public trevik::VehicleSelectionHost {
 public:
  std::string DataPath() const override { return "/data"; }
  void SetVehicle(const trevik::VehicleState& chosen) override { vehicle = chosen; }
  void OpenNavigator(const std::string&) override {}
  trevik::VehicleState vehicle;
};

// A match list of many rows: OK or a double click ends it with the selected row.
class ManyRows : public vm::afx::Dialog {
 public:
  explicit ManyRows(std::vector<std::string> rows) : Dialog(trevik::MatchListTemplate()), rows_(std::move(rows)) {
    OnControl(static_cast<int>(trevik::kIdcMatchList), vm::dlg::kNotifyDoubleClick, [this] { OnOK(); });
  }
  int chosen = -1;

 protected:
  bool OnInitDialog() override {
    Model().ListSetRows(static_cast<int>(trevik::kIdcMatchList), std::move(rows_));
    Model().ListSetSel(static_cast<int>(trevik::kIdcMatchList), 0);
    Model().SetFocus(static_cast<int>(trevik::kIdcMatchList));
    return false;
  }
  void OnOK() override {
    chosen = Model().ListGetSel(static_cast<int>(trevik::kIdcMatchList));
    EndDialog(vm::dlg::kIdOk);
  }

 private:
  std::vector<std::string> rows_;
};

std::string WholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using vm::test::ProcessorSeconds;

// The rows the shown list inside the widget holds (a tree view or a long list); -1 without one.
int TreeRows(GtkWidget* widget) {
  if (!gtk_widget_get_visible(widget)) return -1;
  if (vm::dlg::gtk::LongList* list = vm::dlg::gtk::LongList::Of(widget)) return list->RowCount();
  if (GTK_IS_TREE_VIEW(widget)) {
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
  }
  if (!GTK_IS_CONTAINER(widget)) return -1;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  int rows = -1;
  for (GList* at = children; at && rows < 0; at = at->next) rows = TreeRows(GTK_WIDGET(at->data));
  g_list_free(children);
  return rows;
}

// The long list inside the widget, shown; nullptr without one.
vm::dlg::gtk::LongList* ShownLongList(GtkWidget* widget) {
  if (!gtk_widget_get_visible(widget)) return nullptr;
  if (vm::dlg::gtk::LongList* list = vm::dlg::gtk::LongList::Of(widget)) return list;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  vm::dlg::gtk::LongList* found = nullptr;
  for (GList* at = children; at && !found; at = at->next) found = ShownLongList(GTK_WIDGET(at->data));
  g_list_free(children);
  return found;
}

// Double-clicks, through the X server, the row of the shown long list of the window with the
// caption, once it shows; gives up after the patience.
struct RowClicker {
  std::string caption;
  int row = 0;
  int ticks = 0;
  bool clicked = false;
  static gboolean Tick(gpointer data) { return static_cast<RowClicker*>(data)->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; }
  bool Step() {
    if (++ticks > kPatienceTicks) return false;
    GtkWindow* window = ShownWindow(caption);
    vm::dlg::gtk::LongList* list = window ? ShownLongList(GTK_WIDGET(window)) : nullptr;
    if (!list || !gtk_widget_get_mapped(list->Keys()) || !gtk_window_is_active(window)) {
      if (window) gtk_window_present(window);
      return true;
    }
    int y = 0;
    while (y < gtk_widget_get_allocated_height(list->Keys()) && list->RowAt(y) != row) ++y;
    int x = 0, top = 0, ax = 0, ay = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &top);
    if (!gtk_widget_translate_coordinates(list->Keys(), GTK_WIDGET(window), 20, y + 3, &ax, &ay)) return true;
    Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(GTK_WIDGET(window)));
    XTestFakeMotionEvent(display, -1, x + ax, top + ay, 0);
    for (int press = 0; press < 2; ++press) {
      XTestFakeButtonEvent(display, 1, True, 0);
      XTestFakeButtonEvent(display, 1, False, 0);
    }
    XFlush(display);
    clicked = true;
    return false;
  }
};

// Watches the main loop's turns while a list dialog comes up: the longest gap between two turns
// until the list is drawn and how long that took; then how long until the view holds every row
// and the processor time in the second after that.
struct ListWatch {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now(), last = start, shownAt{}, wholeAt{};
  int rows = 0;
  double longestGap = 0;       // until the list shows
  double longestGrowing = 0;   // while its rows follow
  double toShown = -1;
  double toWhole = -1;         // from the list showing
  double idleFrom = 0;
  double busy = -1;  // processor seconds in the second after the view held every row

  static gboolean Tick(gpointer data) { return static_cast<ListWatch*>(data)->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; }
  bool Step() {
    const Clock::time_point now = Clock::now();
    const double gap = std::chrono::duration<double>(now - last).count();
    if (toShown < 0) longestGap = std::max(longestGap, gap);
    else if (toWhole < 0) longestGrowing = std::max(longestGrowing, gap);
    last = now;
    GtkWindow* window = ShownWindow("Documents containing matches..");
    if (toShown < 0) {
      if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window))) return true;
      toShown = std::chrono::duration<double>(now - start).count();
      shownAt = now;
      return true;
    }
    if (toWhole < 0) {
      if (!window || TreeRows(GTK_WIDGET(window)) < rows) return true;
      toWhole = std::chrono::duration<double>(now - shownAt).count();
      wholeAt = now;
      idleFrom = ProcessorSeconds();
      return true;
    }
    if (now - wholeAt < std::chrono::seconds(1)) return true;
    busy = ProcessorSeconds() - idleFrom;
    // Measured: a click on the other window's button while the list shows, then the keys.
    if (other) {
      int x = 0, y = 0, bx = 0, by = 0;
      gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(other)), &x, &y);
      gtk_widget_translate_coordinates(other, gtk_widget_get_toplevel(other), 10, 10, &bx, &by);
      Display* display = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(other));
      XTestFakeMotionEvent(display, -1, x + bx, y + by, 0);
      XTestFakeButtonEvent(display, 1, True, 0);
      XTestFakeButtonEvent(display, 1, False, 0);
      XFlush(display);
    }
    if (then) g_timeout_add(kTickMs * 4, &KeyHands::Tick, then);
    return false;
  }
  KeyHands* then = nullptr;
  GtkWidget* other = nullptr;  // a button of another window, clicked once the list is measured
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

// The framework's print dialog, as a view's print command runs it.
class PrintingView : public vm::afx::View {
 public:
  bool Ask(vm::afx::PrintInfo& info) { return DoPreparePrinting(info); }
};

// The GTK back end, noting the modal dialog it runs.
class NotingBackEnd : public vm::dlg::DialogBackEnd {
 public:
  explicit NotingBackEnd(vm::dlg::DialogBackEnd& screen) : screen_(screen) {}
  int RunModal(DialogModel& model) override {
    running = &model;
    const int result = screen_.RunModal(model);
    running = nullptr;
    return result;
  }
  void ShowModeless(DialogModel& model) override { screen_.ShowModeless(model); }
  void PumpModeless(DialogModel& model) override { screen_.PumpModeless(model); }
  void CloseModeless(DialogModel& model) override { screen_.CloseModeless(model); }
  DialogModel* running = nullptr;

 private:
  vm::dlg::DialogBackEnd& screen_;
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
  NotingBackEnd noting(vm::dlg::CurrentDialogBackEnd());
  vm::dlg::SetDialogBackEnd(&noting);
  auto running = [&] { return noting.running; };
  const std::string picture = argc > 1 ? argv[1] : "";
  const std::string printPicture = argc > 2 ? argv[2] : "";
  bool ok = true;
  auto check = [&](const char* what, Hands& hands, const Outcome& outcome) {
    const bool held = hands.failure.empty() && outcome.result == vm::dlg::kIdOk && outcome.text == hands.shown;
    std::printf("%s: %s result %d text \"%s\"%s%s\n", held ? "ok" : "FAILED", what, outcome.result,
                outcome.text.c_str(), hands.failure.empty() ? "" : ": ", hands.failure.c_str());
    ok = ok && held;
  };

  {
    trevik::CGlobalSearchDlg dialog;
    Hands hands{"Global Search", "Brake pads (rear) 13.5", static_cast<int>(trevik::kIdcSearchText),
                running, picture};
    const Outcome outcome = RunWithHands(hands, [&] { return Outcome{dialog.DoModal(), dialog.Request().text}; });
    check("Global Search", hands, outcome);
  }
  {
    // Modeless, as the viewer shows it beside the document: Return reaches it without a modal loop.
    LocalSearchOk dialog;
    Hands hands{"Search Current Document", "anti-rattle clips", static_cast<int>(trevik::kIdcLocalText),
                [&dialog]() -> DialogModel* { return dialog.IsOpen() ? &dialog.Model() : nullptr; }};
    const Outcome outcome = RunWithHands(hands, [&] {
      dialog.Create();
      while (!dialog.Ended()) {
        if (!gtk_main_iteration_do(FALSE)) g_usleep(1000);
      }
      const Outcome ended{dialog.Model().Result(), dialog.text};
      dialog.DestroyWindow();
      return ended;
    });
    check("Search Current Document (modeless)", hands, outcome);
  }
  {
    trevik::CTorqueSearchDlg dialog;
    Hands hands{"Torque Search", "Caliper bolt", static_cast<int>(trevik::kIdcSearchEntry),
                running};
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
    Hands hands{"Specify", "chapter 2", 102, running};
    const Outcome outcome = RunWithHands(hands, [&] {
      const int result = vm::dlg::CurrentDialogBackEnd().RunModal(model);
      return Outcome{result, listener.text};
    });
    check("the engine's Specify", hands, outcome);
  }
  auto askPrint = [&](const char* what, Hands& hands, const std::string& file) {
    PrintingView view;
    vm::afx::PrintInfo info;
    info.outputPath = file;
    const Outcome outcome = RunWithHands(hands, [&] {
      const bool printed = view.Ask(info);
      return Outcome{printed ? vm::dlg::kIdOk : vm::dlg::kIdCancel, info.outputPath};
    });
    check(what, hands, outcome);
  };
  // Files in a folder of their own: one already there would first ask whether to replace it.
  char folder[] = "/tmp/vm-enter-XXXXXX";
  if (!::mkdtemp(folder)) {
    std::fprintf(stderr, "no scratch folder\n");
    return 1;
  }
  const std::string pdf = std::string(folder) + "/vellumat.pdf";
  {
    // The print dialog names the PDF printer's file as it opens; a click into it, Ctrl+A and a
    // typed name replace it, and Return prints to that file.
    Hands hands{"Print", std::string(folder) + "/Front-pads 10.1.pdf", vm::afx::kIdcPdfFile, running, printPicture};
    hands.clickEntryShowing = pdf;
    askPrint("Print", hands, pdf);
  }
  {
    // Return at once, with the printer list focused as the dialog opens, prints to the file shown
    // (its look as it opens: the field shows the end of the path, the file's name).
    Hands hands{"Print", "", vm::afx::kIdcPdfFile, running,
                printPicture.empty() ? "" : printPicture.substr(0, printPicture.rfind('.')) + "-opened.png"};
    hands.scrolledToEnd = true;
    hands.shown = pdf;
    askPrint("Print at once", hands, pdf);
  }

  // The vehicle dialog over the sample's database: a year chosen with the arrow keys in the year
  // list (focused as the dialog opens), then Return or keypad Enter there, or in the model list
  // reached with Shift+Tab.
  const std::string database = std::string(folder) + "/sample.db";
  const std::string built = vm::afx::BuildDatabase(database, WholeFile(VM_SAMPLE_SQL));
  if (!built.empty()) std::printf("FAILED: no sample database: %s\n", built.c_str());
  const std::string base = picture.empty() ? "" : picture.substr(0, picture.rfind('.'));
  struct VehicleCase {
    const char* what;
    std::vector<Key> keys;
    int focusX;  // the list the last key went to: the model list's left edge or the year list's
    std::string picture;
  } vehicleCases[] = {
      {"vehicle: Return in the year list", {{XK_Down}, {XK_Return}}, 220, base.empty() ? "" : base + "-vehicle-years.png"},
      {"vehicle: keypad Enter in the year list", {{XK_Down}, {XK_KP_Enter}}, 220, ""},
      {"vehicle: Return in the model list", {{XK_Down}, {XK_Tab, true}, {XK_Return}}, 10,
       base.empty() ? "" : base + "-vehicle-models.png"},
  };
  for (const VehicleCase& c : vehicleCases) {
    if (!built.empty()) {
      ok = false;
      break;
    }
    trevik::VehicleDatabase db(database);
    NoteVehicle host;
    trevik::CModelSelectDlg dialog("Select Vehicle and Model Year", db, host);
    KeyHands hands{"Select Vehicle and Model Year", c.keys, running, c.picture};
    const int result = RunWithKeys(hands, [&] { return dialog.DoModal(); });
    // The dialog's templates are placed in pixels by the dialog font: the edges are compared
    // loosely.
    const bool inList = hands.focusX >= c.focusX - 8 && hands.focusX <= c.focusX + 40;
    const bool held = hands.failure.empty() && result == vm::dlg::kIdOk && !host.vehicle.year.empty() && inList;
    std::printf("%s: %s result %d year \"%s\" focus at %d%s%s\n", held ? "ok" : "FAILED", c.what, result,
                host.vehicle.year.c_str(), hands.focusX, hands.failure.empty() ? "" : ": ", hands.failure.c_str());
    ok = ok && held;
  }
  {
    // Return on a button that is not the default presses that button: Tab to Cancel, Return.
    trevik::CGlobalSearchDlg dialog;
    KeyHands hands{"Global Search", {{XK_Return}}, running};
    hands.tabTo = "Cancel";
    const int result = RunWithKeys(hands, [&] { return dialog.DoModal(); });
    const bool held = hands.failure.empty() && result == vm::dlg::kIdCancel;
    std::printf("%s: Global Search, Return on Cancel: result %d%s%s\n", held ? "ok" : "FAILED", result,
                hands.failure.empty() ? "" : ": ", hands.failure.c_str());
    ok = ok && held;
  }
  {
    // 600,000 rows, as a common word over many manuals lists, in the modeless list beside
    // another window (the frame): the list shows at once with the windows turning, the processor
    // idle soon after it shows, a click on the other window's button goes through while it
    // shows, and Return opens the row chosen with the arrow keys.
    constexpr int kRows = 600000;
    std::vector<std::string> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
      rows.push_back("30-1  :  Valve cover " + std::to_string(i) + " Removal and Installation");
    GtkWidget* frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(frame), "Frame");
    gtk_window_move(GTK_WINDOW(frame), 500, 300);
    GtkWidget* button = gtk_button_new_with_label("Frame's button");
    gtk_container_add(GTK_CONTAINER(frame), button);
    bool frameClicked = false;
    g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) { *static_cast<bool*>(data) = true; }),
                     &frameClicked);
    gtk_widget_show_all(frame);
    ManyRows dialog(std::move(rows));
    KeyHands hands{"Documents containing matches..", {{XK_Down}, {XK_Down}, {XK_Return}},
                   [&dialog]() -> DialogModel* { return dialog.IsOpen() ? &dialog.Model() : nullptr; },
                   base.empty() ? "" : base + "-match-list.png"};
    // The click and the keys wait until the second after the list showed has been measured.
    ListWatch watch;
    watch.rows = kRows;
    watch.then = &hands;
    watch.other = button;
    g_timeout_add(20, &ListWatch::Tick, &watch);
    dialog.Create();
    while (!dialog.Ended()) gtk_main_iteration_do(TRUE);
    const bool modeless = dialog.IsOpen();
    dialog.DestroyWindow();
    g_source_remove_by_user_data(&hands);
    g_source_remove_by_user_data(&watch);
    gtk_widget_destroy(frame);
    // Loose bounds, for the sanitizers' build too (the figures against their goals are the
    // benchmark's): a list filled row by row took seconds in GTK before it showed, with the
    // windows dead, and kept the processor busy for most of a minute after.
    const bool held = hands.failure.empty() && modeless && frameClicked && dialog.chosen == 2 &&
                      watch.toShown >= 0 && watch.toShown < 1.0 && watch.longestGap < 1.0 &&
                      watch.longestGrowing < 1.0 && watch.toWhole >= 0 && watch.toWhole < 5.0 && watch.busy >= 0 &&
                      watch.busy < 0.4;
    std::printf("%s: a list of %d rows shown in %.3f s (longest gap between turns %.3f s), every row in the view "
                "%.3f s later (longest gap %.3f s), processor %.3f s in the second after, the other window %s, "
                "row %d opened%s%s\n",
                held ? "ok" : "FAILED", kRows, watch.toShown, watch.longestGap, watch.toWhole, watch.longestGrowing,
                watch.busy, frameClicked ? "clicked" : "NOT clicked", dialog.chosen,
                hands.failure.empty() ? "" : ": ", hands.failure.c_str());
    ok = ok && held;
  }
  {
    // The same long list by the keys at its far end, and by a double click on a row: End and
    // Up choose the last row but one, scrolled into sight; a double click on the fourth row opens it.
    constexpr int kRows = 600000;
    std::vector<std::string> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
      rows.push_back("30-1  :  Valve cover " + std::to_string(i) + " Removal and Installation");
    const std::string caption = "Documents containing matches..";
    {
      ManyRows dialog(rows);
      KeyHands hands{caption, {{XK_End}, {XK_Up}, {XK_Return}},
                     [&dialog]() -> DialogModel* { return dialog.IsOpen() ? &dialog.Model() : nullptr; },
                     base.empty() ? "" : base + "-match-list-end.png"};
      g_timeout_add(kTickMs * 4, &KeyHands::Tick, &hands);
      dialog.Create();
      while (!dialog.Ended()) gtk_main_iteration_do(TRUE);
      // The row chosen is in sight: the list scrolled to its end.
      GtkWindow* window = ShownWindow(caption);
      vm::dlg::gtk::LongList* list = window ? ShownLongList(GTK_WIDGET(window)) : nullptr;
      const int top = list ? list->TopRow() : -1;
      dialog.DestroyWindow();
      g_source_remove_by_user_data(&hands);
      const bool held = hands.failure.empty() && dialog.chosen == kRows - 2 && top > kRows - 40 && top <= kRows - 2;
      std::printf("%s: the long list's End, Up and Return open row %d, shown from row %d%s%s\n", held ? "ok" : "FAILED",
                  dialog.chosen, top, hands.failure.empty() ? "" : ": ", hands.failure.c_str());
      ok = ok && held;
    }
    {
      ManyRows dialog(std::move(rows));
      RowClicker clicker{caption, 3};
      g_timeout_add(kTickMs * 4, &RowClicker::Tick, &clicker);
      dialog.Create();
      for (int turns = 0; !dialog.Ended() && turns < 400; ++turns) {
        gtk_main_iteration_do(FALSE);
        g_usleep(10000);
      }
      if (!dialog.Ended()) dialog.Model().End(vm::dlg::kIdCancel);
      dialog.DestroyWindow();
      g_source_remove_by_user_data(&clicker);
      const bool held = clicker.clicked && dialog.chosen == 3;
      std::printf("%s: a double click on the long list's fourth row opens row %d\n", held ? "ok" : "FAILED",
                  dialog.chosen);
      ok = ok && held;
    }
  }
  ::unlink(database.c_str());
  vm::dlg::SetDialogBackEnd(nullptr);
  ::rmdir(folder);
  std::printf("%s\n", ok ? "enter ok" : "enter FAILED");
  return ok ? 0 : 1;
}
