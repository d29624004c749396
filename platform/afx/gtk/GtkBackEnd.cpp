/*
 * Shows the frame's model as GTK widgets and turns GTK's signals back into calls on the frame and
 * the application. CreateFrameWindow builds the menus, toolbars and status bar once around the
 * frame's existing area; after that FrameChanged copies differences from the model to the widgets.
 * Signal handlers reach the frame through the shared Widgets record and check its gone flag first,
 * since a callback can run after the frame is destroyed. RunLoop alternates GTK events with the
 * application's idle work. Model text passes through Utf8 before GTK shows it.
 */
#include "afx/gtk/GtkBackEnd.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdlib>
#include <vector>

#include "afx/App.h"
#include "afx/FrameWnd.h"
#include "afx/PageSetup.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "dlg/gtk/GtkMnemonic.h"
#include "sys/MessageBox.h"
#include "sys/Module.h"
#include "sys/Resource.h"
#include "wnd/Input.h"
#include "wnd/Messages.h"
#include "wnd/gtk/GtkScreen.h"

namespace vm::afx::gtk {
namespace {

// Engine and resource text is Windows-1252; GTK wants UTF-8.
std::string Utf8(const std::string& text) {
  gsize written = 0;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                               "WINDOWS-1252", nullptr, &written, nullptr);
  // The conversion fails as a whole when a byte has no character in the source code page. Every
  // byte from 0x80 up then becomes "?", which keeps the text valid UTF-8 at the cost of its
  // accents.
  if (!converted) {
    std::string ascii = text;
    for (char& c : ascii)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return ascii;
  }
  // The length comes from the converter, because the text may grow: the one byte 0xE9 becomes the
  // two bytes C3 A9.
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// Menu and label texts are Windows-1252 with "&" access keys.
std::string Mnemonic(const std::string& text) { return Utf8(dlg::gtk::GtkMnemonic(text)); }

// A picture of the program's resources as a pixbuf; null when there is none of that name.
GdkPixbuf* ResourcePixbuf(const std::string& name) {
  // The caller owns the returned pixbuf and must unref it. Null also covers an empty name, no
  // current application and a bitmap with no area.
  App* app = App::Current();
  if (!app || name.empty()) return nullptr;
  std::unique_ptr<sys::Bitmap> bitmap = sys::ModuleLoadBitmap(app->InstanceHandle(), name);
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, bitmap->Width(), bitmap->Height());
  if (!pixbuf) return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) {
      uint32_t argb = bitmap->Pixel(x, y);
      // Rows are stride bytes apart, which may be more than width * 4 because of padding. GTK
      // wants the bytes in the order R, G, B, A, so the pixel 0x80FF0000 is written as FF 00 00
      // 80.
      guchar* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
      p[0] = (argb >> 16) & 0xFF;
      p[1] = (argb >> 8) & 0xFF;
      p[2] = argb & 0xFF;
      p[3] = (argb >> 24) & 0xFF;
    }
  }
  return pixbuf;
}

class GtkMessageBoxes : public sys::MessageBoxBackEnd {
 public:
  // Runs modally and returns only when the box is answered. An owner without a widget or a
  // toplevel window gives a box with no parent.
  int Show(sys::WindowHandle owner, const std::string& text, const std::string& caption,
           unsigned style) override {
    GtkWindow* parent = nullptr;
    if (auto* widget = static_cast<GtkWidget*>(wnd::gtk::WindowWidget(owner))) {
      GtkWidget* top = gtk_widget_get_toplevel(widget);
      if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
    }
    GtkMessageType type = GTK_MESSAGE_OTHER;
    // The style packs two choices: bits 4 to 7 pick the icon and bits 0 to 3 the button set, so
    // each is masked out before it is compared.
    switch (style & 0xF0) {
      case sys::kMbIconError: type = GTK_MESSAGE_ERROR; break;
      case sys::kMbIconQuestion: type = GTK_MESSAGE_QUESTION; break;
      case sys::kMbIconWarning: type = GTK_MESSAGE_WARNING; break;
      case sys::kMbIconInformation: type = GTK_MESSAGE_INFO; break;
      default: break;
    }
    GtkButtonsType buttons = GTK_BUTTONS_OK;
    if ((style & 0xF) == sys::kMbYesNo) buttons = GTK_BUTTONS_YES_NO;
    if ((style & 0xF) == sys::kMbOkCancel) buttons = GTK_BUTTONS_OK_CANCEL;
    // The text goes in as an argument of "%s", so a percent sign in it is shown and not taken as a
    // format.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s",
                                               Utf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8(caption).c_str());
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    switch (response) {
      case GTK_RESPONSE_YES: return sys::kIdYes;
      case GTK_RESPONSE_NO: return sys::kIdNo;
      case GTK_RESPONSE_OK: return sys::kIdOk;
      case GTK_RESPONSE_CANCEL: return sys::kIdCancel;
      // Closing the box by Escape or the window manager gives none of the button responses. It
      // then counts as No for Yes/No, OK for a lone OK button and Cancel for OK/Cancel, so callers
      // get an id that belongs to the buttons shown.
      default: return buttons == GTK_BUTTONS_YES_NO ? sys::kIdNo
                      : buttons == GTK_BUTTONS_OK  ? sys::kIdOk
                                                   : sys::kIdCancel;
    }
  }
  void Beep(unsigned) override {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
  }
};

}  // namespace

// The record outlives the frame it serves: FrameDestroyed only sets gone, because signal handlers
// and queued idle calls still hold pointers to it.
struct GtkBackEnd::Widgets {
  struct Bar {
    ToolBar* model = nullptr;
    // Runs parallel to the model's buttons, separators included, so one index serves both lists.
    std::vector<GtkToolItem*> items;
  };
  struct Command {
    Widgets* widgets;
    unsigned id;
  };

  FrameWnd* frame = nullptr;
  GtkWidget* top = nullptr;
  GtkWidget* area = nullptr;  // the frame window's own widget: the splitter area
  std::vector<GtkWidget*> submenus;
  std::vector<Bar> bars;
  std::vector<GtkWidget*> statusLabels;
  // The status texts as last shown, before conversion, so that FrameChanged can compare them with
  // the model directly.
  std::vector<std::string> statusTexts;
  std::string title;
  bool maximized = false;
  bool gone = false;
  // Each entry is allocated on its own, so its address stays good for GTK when the vector grows.
  std::vector<std::unique_ptr<Command>> commands;  // callback data, kept for the frame's life

  Command* CommandData(unsigned id) {
    commands.push_back(std::make_unique<Command>(Command{this, id}));
    return commands.back().get();
  }
};

namespace {

using Widgets = GtkBackEnd::Widgets;

// Commands from menus run after the menu has closed, so a box they show is not inside it.
gboolean RunCommandLater(gpointer data) {
  auto* command = static_cast<Widgets::Command*>(data);
  // The frame may have been destroyed between the menu choice and this idle call, so the flag is
  // tested now and not when the call was queued.
  if (!command->widgets->gone) command->widgets->frame->OnCommand(command->id);
  return G_SOURCE_REMOVE;
}

void OnMenuActivate(GtkMenuItem*, gpointer data) { g_idle_add(RunCommandLater, data); }

void OnMenuSelect(GtkMenuItem*, gpointer data) {
  auto* command = static_cast<Widgets::Command*>(data);
  if (!command->widgets->gone) command->widgets->frame->ShowPrompt(command->id);
}

void OnMenuDeselect(GtkMenuItem*, gpointer data) {
  auto* command = static_cast<Widgets::Command*>(data);
  if (!command->widgets->gone) command->widgets->frame->ShowIdlePrompt();
}

// Rebuilds the popup from nothing with the entries the frame reports at this moment. Checked and
// enabled states are therefore fixed when the items are made, and reopening the menu is what
// refreshes them.
void FillMenu(Widgets* w, size_t popup) {
  GtkWidget* menu = w->submenus[popup];
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  // Frees only the list cells; the widgets they pointed to were destroyed in the loop above.
  g_list_free(children);
  for (const MenuEntry& entry : w->frame->MenuEntries(popup)) {
    if (entry.id == 0) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
      continue;
    }
    // Only a checked entry becomes a check item; an unchecked one is a plain item with no empty
    // box beside it.
    GtkWidget* item = entry.checked ? gtk_check_menu_item_new() : gtk_menu_item_new();
    // The state is set before "activate" is connected, because setting it emits that signal and
    // would otherwise run the command as the menu is built.
    if (entry.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
    // The row holds the text at the left and the key text at the right end. The key is only a
    // label here; the key itself is handled by OnKeyPress.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    GtkWidget* label = gtk_label_new_with_mnemonic(Mnemonic(entry.text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    if (!entry.keyText.empty()) {
      GtkWidget* key = gtk_label_new(Utf8(entry.keyText).c_str());
      gtk_style_context_add_class(gtk_widget_get_style_context(key), "accelerator");
      gtk_box_pack_end(GTK_BOX(row), key, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(item), row);
    gtk_widget_set_sensitive(item, entry.enabled);
    Widgets::Command* data = w->CommandData(entry.id);
    g_signal_connect(item, "activate", G_CALLBACK(OnMenuActivate), data);
    g_signal_connect(item, "select", G_CALLBACK(OnMenuSelect), data);
    g_signal_connect(item, "deselect", G_CALLBACK(OnMenuDeselect), data);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
}

struct PopupData {
  Widgets* widgets;
  size_t popup;
};

// A menu runs its update pass as it opens.
void OnPopupActivate(GtkMenuItem*, gpointer data) {
  auto* popup = static_cast<PopupData*>(data);
  if (!popup->widgets->gone) FillMenu(popup->widgets, popup->popup);
}

struct ButtonData {
  Widgets* widgets;
  size_t bar;
  int position;
};

void OnButtonClicked(GtkToolButton*, gpointer data) {
  auto* button = static_cast<ButtonData*>(data);
  Widgets* w = button->widgets;
  if (w->gone) return;
  // The command is looked up at the click, not when the button was made, so a button that
  // SetItemId has pointed elsewhere runs its new command.
  unsigned command = w->bars[button->bar].model->GetItemId(button->position);
  if (command) w->frame->OnCommand(command);
}

gboolean OnButtonEnter(GtkWidget*, GdkEvent*, gpointer data) {
  auto* button = static_cast<ButtonData*>(data);
  Widgets* w = button->widgets;
  if (!w->gone) w->frame->ShowPrompt(w->bars[button->bar].model->GetItemId(button->position));
  // FALSE lets the button go on to handle the crossing event itself, which its highlight depends
  // on.
  return FALSE;
}

gboolean OnButtonLeave(GtkWidget*, GdkEvent*, gpointer data) {
  auto* button = static_cast<ButtonData*>(data);
  if (!button->widgets->gone) button->widgets->frame->ShowIdlePrompt();
  return FALSE;
}

// The application's pre-translation sees every key first (an unknown key as code 0).
bool PreTranslated(GdkEventKey* event, unsigned message) {
  App* app = App::Current();
  return app && app->PreTranslateMessage(message, wnd::VirtualKeyFromKeysym(event->keyval), 1);
}

// Accelerators before the focused widget sees the key, whatever has the focus.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  if (w->gone) return FALSE;
  if (PreTranslated(event, wnd::kWmKeyDown)) return TRUE;
  unsigned key = wnd::VirtualKeyFromKeysym(event->keyval);
  // Comes after the pre-translation, which is offered unknown keys too; no accelerator is looked
  // up for code 0.
  if (!key) return FALSE;
  unsigned modifiers = 0;
  // Each modifier is tested by itself, so other state bits such as Caps Lock or Num Lock do not
  // stop an accelerator from matching.
  if (event->state & GDK_CONTROL_MASK) modifiers |= kAccelControl;
  if (event->state & GDK_SHIFT_MASK) modifiers |= kAccelShift;
  if (event->state & GDK_MOD1_MASK) modifiers |= kAccelAlt;
  return w->frame->TranslateAccelerator(key, modifiers) ? TRUE : FALSE;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* w = static_cast<Widgets*>(data);
  if (w->gone) return FALSE;
  return PreTranslated(event, wnd::kWmKeyUp) ? TRUE : FALSE;
}

// Callback data for the popups and buttons. Entries are allocated singly so that the pointers
// given to GTK survive the vectors' growth.
std::vector<std::unique_ptr<PopupData>> gPopupData;
std::vector<std::unique_ptr<ButtonData>> gButtonData;

}  // namespace

bool Init(int* argc, char*** argv) {
  if (!wnd::gtk::Init(argc, argv)) return false;
  // F10 belongs to the viewer's own accelerator table.
  g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", "", nullptr);
  // Static because only its address is handed over, and boxes may be shown long after Init has
  // returned.
  static GtkMessageBoxes boxes;
  sys::SetMessageBoxBackEnd(&boxes);
  dlg::gtk::InstallGtkDialogs();
  return true;
}

GtkBackEnd::GtkBackEnd() = default;

// Defined in this file, where Widgets is a complete type, because deleting the owned record needs
// its full definition.
GtkBackEnd::~GtkBackEnd() = default;

// The frame's own window must exist already and sit in a GTK toplevel, otherwise this fails
// without making the record. The area is taken out of that toplevel and put back inside a column
// of menu bar, top toolbars, area, bottom toolbars and status bar.
bool GtkBackEnd::CreateFrameWindow(FrameWnd& frame) {
  auto* area = static_cast<GtkWidget*>(wnd::gtk::WindowWidget(frame.Window()));
  if (!area) return false;
  GtkWidget* top = gtk_widget_get_toplevel(area);
  if (!GTK_IS_WINDOW(top) || !wnd::gtk::LetScreenSizeWindow(frame.Window())) return false;
  widgets_ = std::make_unique<Widgets>();
  Widgets* w = widgets_.get();
  w->frame = &frame;
  w->top = top;
  w->area = area;

  // Removing the area drops the container's reference, which could destroy the widget. This extra
  // reference keeps it alive until it is packed into the column.
  g_object_ref(area);
  gtk_container_remove(GTK_CONTAINER(top), area);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);

  GtkWidget* menuBar = gtk_menu_bar_new();
  const Menu& menu = frame.GetMenu();
  for (size_t i = 0; i < menu.popups.size(); ++i) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(Mnemonic(menu.popups[i].text).c_str());
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    // Must come before FillMenu, which finds the submenu by its index in this list.
    w->submenus.push_back(submenu);
    gPopupData.push_back(std::make_unique<PopupData>(PopupData{w, i}));
    g_signal_connect(item, "activate", G_CALLBACK(OnPopupActivate), gPopupData.back().get());
    gtk_menu_shell_append(GTK_MENU_SHELL(menuBar), item);
    // Filled once now so that the popup has entries before it is first opened.
    FillMenu(w, i);
  }
  gtk_box_pack_start(GTK_BOX(column), menuBar, FALSE, FALSE, 0);

  std::vector<GtkWidget*> bottomBars;
  for (const auto& model : frame.ToolBars()) {
    GtkWidget* toolbar = gtk_toolbar_new();
    // Pictures when every button has one; the button texts otherwise.
    bool pictures = true;
    // A trial load of every picture, done before any button is made, because a single missing one
    // switches the whole bar to text. Separators need no picture and do not count.
    for (const ToolBar::Button& button : model->Buttons())
      if (button.command) {
        GdkPixbuf* picture = ResourcePixbuf(button.image);
        pictures = pictures && picture;
        if (picture) g_object_unref(picture);
      }
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), pictures ? GTK_TOOLBAR_ICONS : GTK_TOOLBAR_TEXT);
    Widgets::Bar bar;
    bar.model = model.get();
    // The index this bar will have once it is pushed below. Buttons keep the index and not a
    // pointer, since the vector may move its bars as it grows.
    size_t barIndex = w->bars.size();
    for (int position = 0; position < model->ButtonCount(); ++position) {
      const ToolBar::Button& button = model->Buttons()[static_cast<size_t>(position)];
      GtkToolItem* item = nullptr;
      if (button.command == 0) {
        item = gtk_separator_tool_item_new();
      } else {
        GtkWidget* image = nullptr;
        if (GdkPixbuf* picture = pictures ? ResourcePixbuf(button.image) : nullptr) {
          image = gtk_image_new_from_pixbuf(picture);
          g_object_unref(picture);
        }
        item = gtk_tool_button_new(image, Utf8(button.text).c_str());
        gtk_widget_set_size_request(GTK_WIDGET(item), model->ButtonWidth(), model->ButtonHeight());
        gtk_widget_set_tooltip_text(GTK_WIDGET(item), Utf8(frame.ToolTip(button.command)).c_str());
        gButtonData.push_back(std::make_unique<ButtonData>(ButtonData{w, barIndex, position}));
        ButtonData* data = gButtonData.back().get();
        g_signal_connect(item, "clicked", G_CALLBACK(OnButtonClicked), data);
        // The pointer signals are connected to the button inside the tool item, as that is the
        // widget the pointer enters and leaves.
        if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(item))) {
          g_signal_connect(inner, "enter-notify-event", G_CALLBACK(OnButtonEnter), data);
          g_signal_connect(inner, "leave-notify-event", G_CALLBACK(OnButtonLeave), data);
        }
      }
      gtk_toolbar_insert(GTK_TOOLBAR(toolbar), item, -1);
      bar.items.push_back(item);
    }
    w->bars.push_back(std::move(bar));
    // The column stacks its children in packing order, so a bottom bar has to wait until the area
    // is in place.
    if (model->AtTop())
      gtk_box_pack_start(GTK_BOX(column), toolbar, FALSE, FALSE, 0);
    else
      bottomBars.push_back(toolbar);
  }

  // The area alone expands, so it takes the height that the bars leave over.
  gtk_box_pack_start(GTK_BOX(column), area, TRUE, TRUE, 0);
  g_object_unref(area);
  for (GtkWidget* toolbar : bottomBars) gtk_box_pack_start(GTK_BOX(column), toolbar, FALSE, FALSE, 0);

  GtkWidget* status = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  if (StatusBar* bar = frame.GetStatusBar()) {
    for (const StatusBar::Pane& pane : bar->Panes()) {
      GtkWidget* frameBox = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(frameBox), GTK_SHADOW_IN);
      GtkWidget* label = gtk_label_new(Utf8(pane.text).c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
      gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
      if (pane.widthChars > 0) {
        // As wide as the indicator's own text in the label's font (blanks are narrow).
        PangoLayout* layout = gtk_widget_create_pango_layout(label, Utf8(pane.text).c_str());
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        // The width is measured from the pane's starting text, which therefore has to be as wide
        // as what it will show later. With the ellipsis set below, longer text is cut and does not
        // widen the pane.
        gtk_widget_set_size_request(label, width, -1);
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
      }
      gtk_container_add(GTK_CONTAINER(frameBox), label);
      // A pane with widthChars 0 takes a share of the spare width; the others keep their measured
      // width.
      gtk_box_pack_start(GTK_BOX(status), frameBox, pane.widthChars == 0, TRUE, 0);
      w->statusLabels.push_back(label);
      w->statusTexts.push_back(pane.text);
    }
  }
  gtk_box_pack_start(GTK_BOX(column), status, FALSE, FALSE, 0);

  gtk_container_add(GTK_CONTAINER(top), column);
  if (GdkPixbuf* icon = ResourcePixbuf(frame.IconName())) {
    gtk_window_set_icon(GTK_WINDOW(top), icon);
    g_object_unref(icon);
  }
  g_signal_connect(top, "key-press-event", G_CALLBACK(OnKeyPress), w);
  g_signal_connect(top, "key-release-event", G_CALLBACK(OnKeyRelease), w);
  // Shows the contents but not yet the window, so that title, size and button states are settled
  // before it appears.
  gtk_widget_show_all(column);
  // A size of its own before maximising: without a window manager (Xvfb) maximising does nothing.
  gtk_window_set_default_size(GTK_WINDOW(top), ClientWidth(), ClientHeight());
  gtk_window_resize(GTK_WINDOW(top), ClientWidth(), ClientHeight());
  // Must follow gtk_widget_show_all, which makes every button visible; this call hides again those
  // the model marks hidden.
  FrameChanged(frame);
  gtk_widget_show(top);
  return true;
}

// Touches a widget only where it differs from the model, so calling it often costs little and
// causes no needless redraw. It does nothing for another frame or once the frame is gone.
void GtkBackEnd::FrameChanged(FrameWnd& frame) {
  Widgets* w = widgets_.get();
  if (!w || w->gone || w->frame != &frame) return;
  if (frame.Caption() != w->title) {
    w->title = frame.Caption();
    gtk_window_set_title(GTK_WINDOW(w->top), Utf8(w->title).c_str());
  }
  // Done once only: the flag stays set, so later calls do not maximise again a window the user has
  // restored.
  if (frame.IsMaximized() && !w->maximized) {
    w->maximized = true;
    gtk_window_maximize(GTK_WINDOW(w->top));
  }
  for (Widgets::Bar& bar : w->bars) {
    for (size_t i = 0; i < bar.items.size(); ++i) {
      const ToolBar::Button& button = bar.model->Buttons()[i];
      GtkWidget* item = GTK_WIDGET(bar.items[i]);
      // Visible and hidden being equal means that widget and model disagree: a visible item whose
      // button is hidden gets hidden, and the other way round.
      if (gtk_widget_get_visible(item) == button.hidden) gtk_widget_set_visible(item, !button.hidden);
      if (button.command && gtk_widget_get_sensitive(item) != button.enabled)
        gtk_widget_set_sensitive(item, button.enabled);
    }
  }
  if (StatusBar* bar = frame.GetStatusBar()) {
    for (size_t i = 0; i < bar->Panes().size() && i < w->statusLabels.size(); ++i) {
      if (bar->Panes()[i].text == w->statusTexts[i]) continue;
      w->statusTexts[i] = bar->Panes()[i].text;
      gtk_label_set_text(GTK_LABEL(w->statusLabels[i]), Utf8(w->statusTexts[i]).c_str());
    }
  }
}

void GtkBackEnd::FrameDestroyed(FrameWnd& frame) {
  // Only marks the record and keeps it, since a menu command already queued with g_idle_add still
  // points into it.
  if (widgets_ && widgets_->frame == &frame) widgets_->gone = true;
}

std::optional<std::string> GtkBackEnd::AskOpenFile(const std::string& title) {
  // A scripted answer is used up first and returned with no dialog opened, so a test does not wait
  // for a user.
  if (auto answer = TakeFileAnswer()) return *answer;
  GtkWindow* parent = widgets_ && !widgets_->gone ? GTK_WINDOW(widgets_->top) : nullptr;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(Utf8(title).c_str(), parent,
                                                  GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Open",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  std::optional<std::string> path;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // GTK gives no name for a choice that is not a local file; the path then stays empty, as after
    // a cancel.
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = name;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return path;
}

namespace {

// GTK's paper for one of ours: its own where it has a name for it, else one of that size.
GtkPaperSize* NewGtkPaper(const print::PaperSize& paper) {
  const std::string name = paper.name;
  const char* known = name == "A4"       ? GTK_PAPER_NAME_A4
                      : name == "Letter" ? GTK_PAPER_NAME_LETTER
                      : name == "Legal"  ? GTK_PAPER_NAME_LEGAL
                      : name == "A3"     ? GTK_PAPER_NAME_A3
                      : name == "A5"     ? GTK_PAPER_NAME_A5
                                         : nullptr;
  if (known) return gtk_paper_size_new(known);
  return gtk_paper_size_new_custom(paper.name, paper.name, paper.widthPt, paper.heightPt, GTK_UNIT_POINTS);
}

// The shot a smoke test asked for: the dialog's window once it shows, then OK.
gboolean ShootPageSetup(gpointer data) {
  GtkWidget* dialog = GTK_WIDGET(data);
  const char* path = std::getenv("VM_PAGE_SETUP_SHOT");
  GdkWindow* window = gtk_widget_get_window(dialog);
  if (path && window) {
    const int width = gdk_window_get_width(window);
    const int height = gdk_window_get_height(window);
    if (GdkPixbuf* picture = gdk_pixbuf_get_from_window(window, 0, 0, width, height)) {
      gdk_pixbuf_save(picture, path, "png", nullptr, nullptr);
      g_object_unref(picture);
    }
  }
  // OK is sent even when no picture could be taken, otherwise gtk_dialog_run would wait for a
  // user.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

}  // namespace

// Writes to setup only when the dialog is confirmed; on a cancel it returns false and setup stays
// as it was.
std::optional<bool> GtkBackEnd::RunPageSetup(PageSetup& setup) {
  GtkWindow* parent = widgets_ && !widgets_->gone ? GTK_WINDOW(widgets_->top) : nullptr;
  GtkWidget* dialog = gtk_page_setup_unix_dialog_new("Page Setup", parent);
  GtkPageSetup* page = gtk_page_setup_new();
  const print::PaperSize* chosen = print::FindPaper(setup.paper);
  // A paper name that is not found starts the dialog on the system's paper.
  print::PaperSize paper = chosen ? *chosen : print::SystemPaper();
  GtkPaperSize* size = NewGtkPaper(paper);
  gtk_page_setup_set_paper_size(page, size);
  gtk_paper_size_free(size);
  gtk_page_setup_set_orientation(page, setup.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_unix_dialog_set_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog), page);
  g_object_unref(page);
  if (std::getenv("VM_PAGE_SETUP_SHOT")) {
    g_signal_connect(dialog, "map-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) -> gboolean {
                       // The dialog is mapped before its contents are drawn, so the shot waits 700
                       // ms more.
                       g_timeout_add(700, ShootPageSetup, widget);
                       return FALSE;
                     }),
                     nullptr);
  }
  bool confirmed = false;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
    GtkPageSetup* result = gtk_page_setup_unix_dialog_get_page_setup(GTK_PAGE_SETUP_UNIX_DIALOG(dialog));
    GtkPaperSize* resultSize = gtk_page_setup_get_paper_size(result);
    // The paper of ours whose size is nearest GTK's (the dialog offers many more).
    const double width = gtk_paper_size_get_width(resultSize, GTK_UNIT_POINTS);
    const double height = gtk_paper_size_get_height(resultSize, GTK_UNIT_POINTS);
    int count = 0;
    const print::PaperSize* papers = print::PdfPapers(count);
    const print::PaperSize* nearest = &papers[0];
    // Nearness is the squared distance between the sizes in points. If GTK gives 600 x 840, a
    // paper of 595 x 842 scores 25 + 4 = 29 and one of 612 x 792 scores 144 + 2304 = 2448, so the
    // first is taken. On a tie the earlier paper stays, and the list must hold at least one.
    double best = 1e18;
    for (int i = 0; i < count; ++i) {
      const double dw = papers[i].widthPt - width;
      const double dh = papers[i].heightPt - height;
      if (dw * dw + dh * dh < best) {
        best = dw * dw + dh * dh;
        nearest = &papers[i];
      }
    }
    setup.paper = nearest->name;
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(result);
    // Both landscape directions become the one flag; reverse portrait counts as portrait.
    setup.landscape = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    confirmed = true;
  }
  // The page setup and paper size read above belong to the dialog, so it is destroyed only after
  // they have been used.
  gtk_widget_destroy(dialog);
  return confirmed;
}

void GtkBackEnd::SetWaitCursor(bool on) {
  if (!widgets_ || widgets_->gone) return;
  GdkWindow* window = gtk_widget_get_window(widgets_->top);
  // There is no GDK window until the toplevel is realized, and so nothing to set a cursor on.
  if (!window) return;
  GdkCursor* cursor = on ? gdk_cursor_new_from_name(gdk_window_get_display(window), "wait") : nullptr;
  // A null cursor removes the window's own, which brings back the default pointer. The window
  // keeps its own reference, so ours is dropped afterwards.
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

namespace {

// The desktop's clipboard; the text stays there after the program ends only while it runs, as
// GTK keeps it.
class DesktopClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override {
    std::string converted = Utf8(text);
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), converted.c_str(),
                           static_cast<gint>(converted.size()));
  }
};

}  // namespace

Clipboard& GtkBackEnd::GetClipboard() {
  // Returned by reference, so it has to outlive the call.
  static DesktopClipboard clipboard;
  return clipboard;
}

// Compares three sizes that settle one after another: the X window's, GTK's allocation and the
// model's client area. During a resize they differ for a while, and a shot taken then would show a
// half-laid-out frame.
bool GtkBackEnd::FrameReady(FrameWnd& frame) {
  if (!widgets_ || widgets_->gone || widgets_->frame != &frame) return false;
  // The loop asks only when nothing is pending.
  if (!gtk_widget_get_mapped(widgets_->top)) return false;
  // Ready once the model's client area follows what GTK gave the splitter area.
  gdi::RECT client = frame.ClientRect();
  int width = gtk_widget_get_allocated_width(widgets_->area);
  int height = gtk_widget_get_allocated_height(widgets_->area);
  GdkWindow* window = gtk_widget_get_window(widgets_->top);
  // While the window has a new size that GTK has not laid out yet, the two differ and the frame is
  // not ready.
  bool placed = window && gdk_window_get_height(window) == gtk_widget_get_allocated_height(widgets_->top) &&
                gdk_window_get_width(window) == gtk_widget_get_allocated_width(widgets_->top);
  // A widget not yet laid out reports a height of 1, which must not pass for a real size. An area
  // of 800 x 576 with the client still at 800 x 600 is not ready either.
  return placed && height > 1 && client.right == width && client.bottom == height;
}

// The X window resized as a window manager resizes it at the user's drag: GTK hears of it from
// the server's configure event, as it would then, and lays the frame out from that.
void GtkBackEnd::ResizeFrame(FrameWnd&, int width, int height) {
  // Sizes of zero or less are ignored. A valid resize takes effect only when the loop handles the
  // resulting event, so the frame's size is unchanged on return.
  if (!widgets_ || widgets_->gone || !widgets_->top || width <= 0 || height <= 0) return;
  if (GdkWindow* window = gtk_widget_get_window(widgets_->top)) gdk_window_resize(window, width, height);
}

bool GtkBackEnd::SaveScreenshot(FrameWnd& frame, const std::string& path) {
  return wnd::gtk::CaptureWindowPng(frame.Window(), path);
}

// Returns only once quit_ is set, and clears it on entry, so a quit asked for before the call does
// not count.
int GtkBackEnd::RunLoop(App& app) {
  quit_ = false;
  while (!quit_) {
    bool scripted = app.ScriptPending();
    // With a script pending the call must not block, since the next step may come with no event at
    // all. Otherwise it sleeps until GTK has something to do.
    gtk_main_iteration_do(scripted ? FALSE : TRUE);
    // Idle work waits until the event queue is empty, so a burst of events is followed by one idle
    // pass and not by one for each event.
    if (quit_ || gtk_events_pending()) continue;
    app.OnIdle();
    // Pauses 5 ms between passes, because a script waiting for its time or for the frame would
    // otherwise keep a processor busy.
    if (app.ScriptPending()) g_usleep(5000);
  }
  return 0;
}

}  // namespace vm::afx::gtk
