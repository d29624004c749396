// Dialogs on the GTK 3 screen.
#include "dlg/gtk/GtkDialogBackEnd.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dlg/DialogScript.h"
#include "dlg/gtk/GtkLongList.h"
#include "dlg/gtk/GtkMnemonic.h"
#include "dlg/gtk/GtkRowList.h"

namespace vm::dlg::gtk {
namespace {

// Dialog texts are Windows-1252; GTK wants UTF-8. Plain ASCII, most of every list, is the same
// in both and needs no converter.
std::string Utf8(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return text;
  gsize written = 0;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                               "WINDOWS-1252", nullptr, &written, nullptr);
  if (!converted) return text;
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// What the user typed, back in Windows-1252 ("?" for what it cannot hold).
std::string Cp1252(const char* text) {
  gsize written = 0;
  gchar* converted = g_convert_with_fallback(text, -1, "WINDOWS-1252", "UTF-8", "?", nullptr,
                                             &written, nullptr);
  if (!converted) return text;
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// Edits keep CR LF line breaks in the model; GTK's text views use LF.
std::string WithoutCr(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}
std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Templates laid out in dialog units are tight: their widgets get the dialog font and little
// padding, so they keep the places the template gives.
const char kCompactCss[] =
    "* { font: 8pt \"Liberation Sans\"; }\n"
    "button, entry, combobox button { min-height: 0; padding: 0 4px; }\n"
    "checkbutton { min-height: 0; padding: 0; }\n"
    "frame > border { border-color: #a0a0a0; }\n";

// Which list has the keys shows at a glance: its selected row in the selection colour and a
// coloured frame, another list's selected row in grey.
const char kListFocusCss[] =
    "treeview.view:selected { background-color: #c8c8c8; color: #000000; }\n"
    "treeview.view:selected:focus { background-color: #3584e4; color: #ffffff; }\n"
    "scrolledwindow.vm-list-focus { border: 1px solid #3584e4; box-shadow: inset 0 0 0 1px #3584e4; }\n";

GtkCssProvider* ListFocusCss() {
  static GtkCssProvider* css = [] {
    GtkCssProvider* made = gtk_css_provider_new();
    gtk_css_provider_load_from_data(made, kListFocusCss, -1, nullptr);
    return made;
  }();
  return css;
}

gboolean OnListFocus(GtkWidget* view, GdkEvent* event, gpointer) {
  GtkWidget* frame = gtk_widget_get_parent(view);
  GtkStyleContext* style = gtk_widget_get_style_context(frame);
  if (event->focus_change.in)
    gtk_style_context_add_class(style, "vm-list-focus");
  else
    gtk_style_context_remove_class(style, "vm-list-focus");
  return FALSE;
}

void Compact(GtkWidget* widget, GtkCssProvider* css) {
  if (!css) return;
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // A combo box's button is an internal child, which only forall reaches; without the compact
  // style it stands taller than the closed box's place.
  if (GTK_IS_COMBO_BOX(widget))
    gtk_container_forall(GTK_CONTAINER(widget),
                         [](GtkWidget* child, gpointer data) {
                           Compact(child, static_cast<GtkCssProvider*>(data));
                         },
                         css);
  else if (GTK_IS_CONTAINER(widget))
    gtk_container_foreach(GTK_CONTAINER(widget),
                          [](GtkWidget* child, gpointer data) {
                            Compact(child, static_cast<GtkCssProvider*>(data));
                          },
                          css);
}

// What a list's frame and vertical scroll bar take of its width.
constexpr int kListChrome = 20;
// A single-selection list of more rows than this is drawn by a long list, which costs what the
// rows in sight cost: a tree view takes in a model's rows at about a microsecond a row, so up
// to here it holds the windows up for no more than a few hundredths of a second.
constexpr size_t kLongListRows = 20000;

// A scripted step waits this long, so each state shows on the screen for a moment.
constexpr guint kScriptStepMs = 150;

class RunningDialog : public DialogObserver {
 public:
  explicit RunningDialog(DialogModel& model) : model_(model) {}

  int Run();
  // A modeless dialog: shown, given the screen's turn now and then, closed; the observer it
  // replaces on the model (the script's text recorder) is told of every change too. With a
  // picture path, its look at the close is saved beside it (ModelessPicturePath).
  void Show();
  void Pump();
  void Raise();
  void Close();
  void ControlChanged(int id) override;
  void DialogChanged() override;

 private:
  struct Control {
    RunningDialog* owner = nullptr;
    int id = 0;
    GtkWidget* widget = nullptr;
    GtkWidget* keys = nullptr;  // what takes the focus: a list's tree view, not its scroller
    GtkTreeSelection* selection = nullptr;
    GtkTextBuffer* buffer = nullptr;  // multi-line edits
    ControlKind kind = ControlKind::StaticText;
    unsigned rowsRevision = ~0u;  // the model's rows the list shows
    // A single-selection list has two faces, one shown: the tree view's scroller for rows up to
    // kLongListRows, the long list beyond.
    GtkWidget* treeFrame = nullptr;
    GtkWidget* tree = nullptr;
    LongList* longList = nullptr;  // owned by its widget
    bool longShown = false;
  };

  void Build();
  void FillList(Control& control);
  void SelectRows(Control& control);
  void AddLongList(Control& control, const ControlTemplate& layout);
  static void OnSelectionChanged(GtkTreeSelection* selection, gpointer data);
  static void OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*, gpointer data);
  static void OnClicked(GtkButton*, gpointer data);
  static void OnToggled(GtkToggleButton* button, gpointer data);
  static void OnEntryChanged(GtkEditable* editable, gpointer data);
  static void OnBufferChanged(GtkTextBuffer* buffer, gpointer data);
  static void OnComboChanged(GtkComboBox* combo, gpointer data);
  bool Act(const DialogAction& action);
  void KeepPicture();
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean OnKeyPress(GtkWidget* window, GdkEventKey* key, gpointer);
  static gboolean OnScriptStep(gpointer data);

  DialogModel& model_;
  DialogObserver* forward_ = nullptr;  // modeless: the observer before this one
  GtkWidget* dialog_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::map<int, Control> controls_;
  GdkPixbuf* picture_ = nullptr;
  int raised_ = 0;  // the dialog before the last scripted action
  bool muted_ = false;  // the program is changing a selection: GTK's "changed" is not the user's
};

void RunningDialog::Build() {
  dialog_ = gtk_dialog_new();
  // A modeless dialog too (a progress box) keeps the program's other windows from input while it
  // shows, so that the work it follows is not started again or closed under it; one the user
  // works beside (a match list) leaves them free.
  gtk_window_set_modal(GTK_WINDOW(dialog_), !model_.OthersTakeInput());
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog_));
  GtkWidget* fixed = gtk_fixed_new();
  gtk_box_pack_start(GTK_BOX(area), fixed, TRUE, TRUE, 0);
  GtkCssProvider* css = nullptr;
  if (!model_.Template().name.empty()) {
    css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr);
    Compact(dialog_, css);
  }
  GtkWidget* defaultButton = nullptr;
  for (const ControlState& state : model_.Controls()) {
    const ControlTemplate& layout = state.layout;
    GtkWidget* widget = nullptr;
    Control control{this, layout.id};
    control.kind = layout.kind;
    switch (layout.kind) {
      case ControlKind::StaticText:
        widget = gtk_label_new(Utf8(state.text).c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), 0);
        gtk_label_set_yalign(GTK_LABEL(widget), 0);
        break;
      case ControlKind::PushButton:
        widget = gtk_button_new_with_mnemonic(GtkMnemonic(Utf8(state.text)).c_str());
        if (layout.isDefault) {
          gtk_widget_set_can_default(widget, TRUE);
          defaultButton = widget;
        }
        break;
      case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_mnemonic(GtkMnemonic(Utf8(state.text)).c_str());
        break;
      case ControlKind::GroupBox:
        widget = gtk_frame_new(state.text.empty() ? nullptr : Utf8(state.text).c_str());
        break;
      case ControlKind::ComboBox:
        widget = gtk_combo_box_text_new();
        break;
      case ControlKind::Edit:
        if (layout.multiLine) {
          GtkWidget* view = gtk_text_view_new();
          gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
          control.buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
          control.keys = view;
          widget = gtk_scrolled_window_new(nullptr, nullptr);
          gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget), GTK_POLICY_NEVER,
                                         layout.vScroll ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
          gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
          gtk_container_add(GTK_CONTAINER(widget), view);
        } else {
          widget = gtk_entry_new();
          gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
          // Enter in a one-line edit presses the dialog's default button.
          gtk_entry_set_activates_default(GTK_ENTRY(widget), TRUE);
        }
        break;
      case ControlKind::ListBox: {
        GtkWidget* view = gtk_tree_view_new();
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        // Rows of one height and a column of a set width: GTK never measures the rows one by one,
        // which on a list of many thousand rows kept the processor busy long after it showed.
        GtkTreeViewColumn* column =
            gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_fixed_width(column, std::max(layout.width - kListChrome, 1));
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
        gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(view), TRUE);
        gtk_style_context_add_provider(gtk_widget_get_style_context(view), GTK_STYLE_PROVIDER(ListFocusCss()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_signal_connect(view, "focus-in-event", G_CALLBACK(OnListFocus), nullptr);
        g_signal_connect(view, "focus-out-event", G_CALLBACK(OnListFocus), nullptr);
        control.selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
        if (layout.multiSelect) gtk_tree_selection_set_mode(control.selection, GTK_SELECTION_MULTIPLE);
        control.keys = control.tree = view;
        widget = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget),
                                       layout.hScroll ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                       GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(ListFocusCss()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_container_add(GTK_CONTAINER(widget), view);
        control.treeFrame = widget;
        if (!layout.multiSelect) AddLongList(control, layout);
        if (control.longList) widget = gtk_widget_get_parent(control.treeFrame);
        break;
      }
    }
    Compact(widget, css);
    // A combo box's template height is its dropped list's; closed it takes its own height.
    gtk_widget_set_size_request(widget, layout.width, layout.kind == ControlKind::ComboBox ? -1 : layout.height);
    gtk_fixed_put(GTK_FIXED(fixed), widget, layout.x, layout.y);
    control.widget = widget;
    if (!control.keys) control.keys = widget;
    if (layout.id == -1) continue;
    Control& kept = controls_[layout.id] = control;
    if (kept.selection) {
      g_signal_connect(kept.selection, "changed", G_CALLBACK(OnSelectionChanged), &kept);
      g_signal_connect(kept.keys, "row-activated", G_CALLBACK(OnRowActivated), &kept);
    } else if (layout.kind == ControlKind::PushButton) {
      g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &kept);
    } else if (layout.kind == ControlKind::CheckBox) {
      g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), &kept);
    } else if (kept.buffer) {
      g_signal_connect(kept.buffer, "changed", G_CALLBACK(OnBufferChanged), &kept);
    } else if (layout.kind == ControlKind::Edit) {
      g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), &kept);
    } else if (layout.kind == ControlKind::ComboBox) {
      g_signal_connect(widget, "changed", G_CALLBACK(OnComboChanged), &kept);
    }
    ControlChanged(layout.id);
  }
  if (css) g_object_unref(css);
  if (defaultButton) gtk_window_set_default(GTK_WINDOW(dialog_), defaultButton);
  g_signal_connect(dialog_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(dialog_, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  DialogChanged();
}

// The view reads the model's rows as it draws them: a list of any length is given at once. A
// change of the selection alone leaves the rows as they are.
void RunningDialog::FillList(Control& control) {
  muted_ = true;
  const ControlState* state = model_.Find(control.id);
  if (state && state->rowsRevision != control.rowsRevision) {
    control.rowsRevision = state->rowsRevision;
    GtkTreeView* view = GTK_TREE_VIEW(control.keys);
    // A list that scrolls sideways: its column as wide as the longest row, measured once.
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    const std::string* widest = nullptr;
    if (state->layout.hScroll)
      for (const std::string& row : state->rows)
        if (!widest || row.size() > widest->size()) widest = &row;
    if (column && widest && !(control.longList && state->rows.size() > kLongListRows)) {
      PangoLayout* layout = gtk_widget_create_pango_layout(control.keys, Utf8(*widest).c_str());
      int width = 0;
      pango_layout_get_pixel_size(layout, &width, nullptr);
      g_object_unref(layout);
      constexpr int kCellPadding = 8;
      gtk_tree_view_column_set_fixed_width(column, std::max(width + kCellPadding, state->layout.width - kListChrome));
    }
    // The tree view keeps a node for every row it is given: many rows go to the long list.
    const bool wasLong = control.longShown;
    control.longShown = control.longList && state->rows.size() > kLongListRows;
    if (control.longShown) {
      gtk_tree_view_set_model(view, nullptr);
      control.longList->SetRows(&state->rows);
    } else {
      GtkTreeModel* rows = NewRowList(&state->rows, Utf8);
      gtk_tree_view_set_model(view, rows);
      g_object_unref(rows);  // the view holds it
      if (control.longList) control.longList->SetRows(nullptr);
    }
    if (control.longList && wasLong != control.longShown) {
      GtkWidget* was = control.keys;
      control.keys = control.longShown ? control.longList->Keys() : control.tree;
      gtk_widget_set_visible(control.treeFrame, !control.longShown);
      gtk_widget_set_visible(control.longList->Frame(), control.longShown);
      if (gtk_widget_has_focus(was)) gtk_widget_grab_focus(control.keys);
    }
  }
  SelectRows(control);
  muted_ = false;
}

// The long list beside the tree view's scroller in a box of the list's place, hidden until the
// rows are many. What the user does in it reaches the model as in the tree view.
void RunningDialog::AddLongList(Control& control, const ControlTemplate& layout) {
  const int id = layout.id;
  LongList::Hooks hooks;
  hooks.selected = [this, id](int row) {
    if (!muted_ && row != model_.ListGetSel(id)) model_.UserSelect(id, row);
  };
  hooks.activated = [this, id](int row) { model_.UserDoubleClick(id, row); };
  control.longList = LongList::Create(Utf8, layout.hScroll, std::move(hooks));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(box), control.treeFrame, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), control.longList->Frame(), TRUE, TRUE, 0);
  // Only one face shows: show_all leaves both as FillList sets them.
  gtk_widget_show(control.tree);
  gtk_widget_set_no_show_all(control.treeFrame, TRUE);
  gtk_widget_show(control.treeFrame);
  gtk_widget_set_no_show_all(control.longList->Frame(), TRUE);
}

void RunningDialog::SelectRows(Control& control) {
  if (control.longShown) {
    control.longList->Select(model_.ListGetSel(control.id));
    return;
  }
  gtk_tree_selection_unselect_all(control.selection);
  for (int selected : model_.ListSelections(control.id)) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(selected, -1);
    gtk_tree_selection_select_path(control.selection, path);
    gtk_tree_path_free(path);
  }
}

void RunningDialog::ControlChanged(int id) {
  if (forward_) forward_->ControlChanged(id);
  auto found = controls_.find(id);
  if (found == controls_.end()) return;
  Control& control = found->second;
  gtk_widget_set_sensitive(control.widget, model_.IsEnabled(id));
  gtk_widget_set_visible(control.widget, model_.IsVisible(id));
  if (control.selection) FillList(control);
  const std::string text = model_.Text(id);
  muted_ = true;
  switch (control.kind) {
    case ControlKind::StaticText:
      gtk_label_set_text(GTK_LABEL(control.widget), Utf8(text).c_str());
      break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
      gtk_button_set_label(GTK_BUTTON(control.widget), GtkMnemonic(Utf8(text)).c_str());
      if (control.kind == ControlKind::CheckBox)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.widget), model_.IsChecked(id));
      break;
    case ControlKind::GroupBox:
      gtk_frame_set_label(GTK_FRAME(control.widget), text.empty() ? nullptr : Utf8(text).c_str());
      break;
    case ControlKind::Edit:
      if (control.buffer) {
        const std::string shown = Utf8(WithoutCr(text));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(control.buffer, &start, &end);
        gchar* now = gtk_text_buffer_get_text(control.buffer, &start, &end, FALSE);
        if (shown != now) gtk_text_buffer_set_text(control.buffer, shown.c_str(), -1);
        g_free(now);
        gtk_text_view_set_editable(GTK_TEXT_VIEW(control.keys), !model_.IsReadOnly(id));
      } else {
        const std::string shown = Utf8(text);
        // A text the program puts in shows its end: of a long path, the file's name.
        if (shown != gtk_entry_get_text(GTK_ENTRY(control.widget))) {
          gtk_entry_set_text(GTK_ENTRY(control.widget), shown.c_str());
          gtk_editable_set_position(GTK_EDITABLE(control.widget), -1);
        }
        gtk_editable_set_editable(GTK_EDITABLE(control.widget), !model_.IsReadOnly(id));
      }
      break;
    case ControlKind::ComboBox: {
      GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(control.widget);
      gtk_combo_box_text_remove_all(combo);
      const int count = model_.ListCount(id);
      for (int i = 0; i < count; ++i)
        gtk_combo_box_text_append_text(combo, Utf8(model_.ListText(id, i)).c_str());
      gtk_combo_box_set_active(GTK_COMBO_BOX(combo), model_.ListGetSel(id));
      break;
    }
    case ControlKind::ListBox:
      break;
  }
  muted_ = false;
}

void RunningDialog::DialogChanged() {
  if (forward_) forward_->DialogChanged();
  if (!dialog_) return;
  gtk_window_set_title(GTK_WINDOW(dialog_), Utf8(model_.Caption()).c_str());
  const DialogModel::Place& place = model_.Placement();
  gtk_window_move(GTK_WINDOW(dialog_), place.x, place.y);
  gtk_window_set_default_size(GTK_WINDOW(dialog_), place.width, place.height);
  gtk_window_set_keep_above(GTK_WINDOW(dialog_), model_.Topmost());
  if (model_.RaiseCount() != raised_) {
    raised_ = model_.RaiseCount();
    gtk_window_present(GTK_WINDOW(dialog_));
  }
  if (auto focus = controls_.find(model_.Focus()); focus != controls_.end())
    gtk_widget_grab_focus(focus->second.keys);
  if (model_.Ended() && loop_) g_main_loop_quit(loop_);
}

void RunningDialog::OnSelectionChanged(GtkTreeSelection* selection, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  DialogModel& model = control->owner->model_;
  if (gtk_tree_selection_get_mode(selection) == GTK_SELECTION_MULTIPLE) {
    // Each row whose state differs from the model's was clicked.
    const std::vector<int> before = model.ListSelections(control->id);
    for (int row = 0; row < model.ListCount(control->id); ++row) {
      GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
      const bool selected = gtk_tree_selection_path_is_selected(selection, path);
      gtk_tree_path_free(path);
      if (selected != (std::find(before.begin(), before.end(), row) != before.end())) model.UserSelect(control->id, row);
    }
    return;
  }
  GtkTreeModel* store = nullptr;
  GtkTreeIter row;
  if (!gtk_tree_selection_get_selected(selection, &store, &row)) return;
  GtkTreePath* path = gtk_tree_model_get_path(store, &row);
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  if (index != control->owner->model_.ListGetSel(control->id))
    control->owner->model_.UserSelect(control->id, index);
}

void RunningDialog::OnRowActivated(GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*,
                                   gpointer data) {
  auto* control = static_cast<Control*>(data);
  control->owner->model_.UserDoubleClick(control->id, gtk_tree_path_get_indices(path)[0]);
}

void RunningDialog::OnToggled(GtkToggleButton* button, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  control->owner->model_.UserCheck(control->id, gtk_toggle_button_get_active(button));
}

void RunningDialog::OnEntryChanged(GtkEditable* editable, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  control->owner->model_.UserType(control->id, Cp1252(gtk_entry_get_text(GTK_ENTRY(editable))));
}

void RunningDialog::OnBufferChanged(GtkTextBuffer* buffer, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  control->owner->model_.UserType(control->id, WithCrLf(Cp1252(text)));
  g_free(text);
}

void RunningDialog::OnComboChanged(GtkComboBox* combo, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  control->owner->model_.UserSelect(control->id, gtk_combo_box_get_active(combo));
}

void RunningDialog::OnClicked(GtkButton*, gpointer data) {
  auto* control = static_cast<Control*>(data);
  control->owner->model_.UserClick(control->id);
}

gboolean RunningDialog::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // The close button means Cancel; the dialog goes when the model ends.
  static_cast<RunningDialog*>(data)->model_.UserClick(kIdCancel);
  return TRUE;
}

// Enter on a closed drop-down list or in a list presses the default button, as in an edit; GTK
// would open the drop-down list, or activate the list's row (a double click, which a dialog need
// not answer). An open drop-down list has the keyboard to itself and never comes here. With the
// default button disabled, Enter in a list does nothing.
gboolean RunningDialog::OnKeyPress(GtkWidget* window, GdkEventKey* key, gpointer) {
  if (key->keyval != GDK_KEY_Return && key->keyval != GDK_KEY_KP_Enter && key->keyval != GDK_KEY_ISO_Enter)
    return FALSE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  const bool list = focus && (GTK_IS_TREE_VIEW(focus) || LongList::Of(focus));
  if (!focus || (!list && !gtk_widget_get_ancestor(focus, GTK_TYPE_COMBO_BOX))) return FALSE;
  // The combo box's own button would take the default's part: the default is pressed directly.
  GtkWidget* button = gtk_window_get_default_widget(GTK_WINDOW(window));
  if (!button) return FALSE;
  if (!gtk_widget_is_sensitive(button)) return list;
  return gtk_widget_activate(button);
}

void RunningDialog::KeepPicture() {
  if (picture_) g_object_unref(picture_);
  picture_ = nullptr;
  GdkWindow* window = dialog_ ? gtk_widget_get_window(dialog_) : nullptr;
  if (!window) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  picture_ = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                        gdk_window_get_height(window));
}

// Plays one action through the widgets, as the user's hands would; false when it cannot be done.
bool RunningDialog::Act(const DialogAction& action) {
  auto found = controls_.find(action.control);
  if (found == controls_.end() || !gtk_widget_get_sensitive(found->second.widget)) return false;
  Control& control = found->second;
  using Kind = DialogAction::Kind;
  switch (action.kind) {
    case Kind::Click:
      if (control.kind != ControlKind::PushButton && control.kind != ControlKind::CheckBox)
        return false;
      gtk_button_clicked(GTK_BUTTON(control.widget));
      return true;
    case Kind::SelectText:
    case Kind::SelectIndex:
    case Kind::DoubleClick: {
      const int index = action.kind == Kind::SelectText ? model_.ListFindExact(control.id, action.text)
                                                        : action.index;
      if (index < 0 || index >= model_.ListCount(control.id)) return false;
      if (control.kind == ControlKind::ComboBox && action.kind != Kind::DoubleClick) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(control.widget), index);
        return true;
      }
      if (!control.selection) return false;
      if (control.longShown) {
        control.longList->Choose(index);
        if (action.kind == Kind::DoubleClick) model_.UserDoubleClick(control.id, index);
        return true;
      }
      GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
      // A row of a multiple-selection list is clicked on or off.
      if (gtk_tree_selection_get_mode(control.selection) == GTK_SELECTION_MULTIPLE &&
          gtk_tree_selection_path_is_selected(control.selection, path) && action.kind != Kind::DoubleClick)
        gtk_tree_selection_unselect_path(control.selection, path);
      else
        gtk_tree_selection_select_path(control.selection, path);
      if (action.kind == Kind::DoubleClick)
        gtk_tree_view_row_activated(GTK_TREE_VIEW(control.keys), path,
                                    gtk_tree_view_get_column(GTK_TREE_VIEW(control.keys), 0));
      gtk_tree_path_free(path);
      return true;
    }
    case Kind::Type:
      if (control.kind != ControlKind::Edit || model_.IsReadOnly(control.id)) return false;
      if (control.buffer) {
        const std::string text = Utf8(WithoutCr(action.text));
        gtk_text_buffer_set_text(control.buffer, text.c_str(), -1);
      } else {
        gtk_entry_set_text(GTK_ENTRY(control.widget), Utf8(action.text).c_str());
      }
      return true;
    case Kind::Check:
      if (control.kind != ControlKind::CheckBox) return false;
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control.widget), action.index != 0);
      return true;
    case Kind::Wait:
      return model_.Text(control.id) == action.text;
  }
  return false;
}

gboolean RunningDialog::OnScriptStep(gpointer data) {
  auto* self = static_cast<RunningDialog*>(data);
  DialogModel& model = self->model_;
  DialogScript* script = CurrentDialogScript();
  if (!script || model.Ended()) return G_SOURCE_REMOVE;
  const std::string name = DescribeDialog(model.Template());
  std::optional<DialogAction> action = script->Next(model.Template());
  if (!action) {
    script->Fail(name + " ran without a scripted end");
    model.UserClick(kIdCancel);
    if (!model.Ended()) model.End(kIdCancel);
    return G_SOURCE_REMOVE;
  }
  const bool picture = !DialogPicturePath().empty();
  if (picture) self->KeepPicture();
  if (!self->Act(*action))
    script->Fail(name + ": could not act on control " + std::to_string(action->control));
  if (picture && model.Ended() && self->picture_ &&
      !gdk_pixbuf_save(self->picture_, DialogPicturePath().c_str(), "png", nullptr, nullptr))
    script->Fail(name + ": cannot write " + DialogPicturePath());
  return model.Ended() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

int RunningDialog::Run() {
  Build();
  model_.SetObserver(this);
  gtk_widget_show_all(dialog_);
  if (CurrentDialogScript()) g_timeout_add(kScriptStepMs, OnScriptStep, this);
  loop_ = g_main_loop_new(nullptr, FALSE);
  if (!model_.Ended()) g_main_loop_run(loop_);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
  // A step still pending must not fire on a dialog that is gone, nor a list grow.
  g_source_remove_by_user_data(this);
  model_.SetObserver(nullptr);
  gtk_widget_destroy(dialog_);
  dialog_ = nullptr;
  if (picture_) g_object_unref(picture_);
  picture_ = nullptr;
  return model_.Result();
}

void RunningDialog::Show() {
  forward_ = model_.Observer();
  Build();
  model_.SetObserver(this);
  gtk_widget_show_all(dialog_);
  Pump();
}

void RunningDialog::Pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void RunningDialog::Raise() {
  if (dialog_) gtk_window_present(GTK_WINDOW(dialog_));
}

void RunningDialog::Close() {
  const std::string path = ModelessPicturePath(model_.Template().name);
  if (!path.empty()) {
    KeepPicture();
    DialogScript* script = CurrentDialogScript();
    if (picture_ && !gdk_pixbuf_save(picture_, path.c_str(), "png", nullptr, nullptr) && script)
      script->Fail(DescribeDialog(model_.Template()) + ": cannot write " + path);
  }
  model_.SetObserver(forward_);
  // The widgets going say nothing to the model (a list's selection emptied is not the user's).
  muted_ = true;
  gtk_widget_destroy(dialog_);
  dialog_ = nullptr;
  if (picture_) g_object_unref(picture_);
  picture_ = nullptr;
  Pump();
}

// GTK's file chooser; a script plays the user as the headless chooser does (the paths are typed,
// so there is nothing of GTK's own to drive).
std::optional<std::string> RunFileChooser(const FileRequest& request) {
  if (CurrentDialogScript()) return ChooseFileScripted(request);
  const bool save = request.save;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      Utf8(request.title).c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, save);
  if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
  for (const auto& [description, patterns] : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, Utf8(description).c_str());
    for (size_t start = 0; start <= patterns.size();) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      if (end > start) gtk_file_filter_add_pattern(filter, patterns.substr(start, end - start).c_str());
      start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
  }
  std::optional<std::string> chosen;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
      chosen = name;
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

class GtkDialogBackEnd : public DialogBackEnd {
 public:
  int RunModal(DialogModel& model) override { return RunningDialog(model).Run(); }
  std::optional<std::string> ChooseFile(const FileRequest& request) override { return RunFileChooser(request); }

  // The script's turn (its actions go to the model, which the widgets follow), then the screen's.
  void ShowModeless(DialogModel& model) override {
    DialogBackEnd::ShowModeless(model);
    auto& shown = modeless_[&model];
    shown = std::make_unique<RunningDialog>(model);
    shown->Show();
  }
  void PumpModeless(DialogModel& model) override {
    DialogBackEnd::PumpModeless(model);
    if (auto found = modeless_.find(&model); found != modeless_.end()) found->second->Pump();
  }
  void CloseModeless(DialogModel& model) override {
    if (auto found = modeless_.find(&model); found != modeless_.end()) {
      found->second->Close();
      modeless_.erase(found);
    }
    DialogBackEnd::CloseModeless(model);
  }
  void RaiseModeless(DialogModel& model) override {
    if (auto found = modeless_.find(&model); found != modeless_.end()) found->second->Raise();
  }

 private:
  std::map<const DialogModel*, std::unique_ptr<RunningDialog>> modeless_;
};

}  // namespace

void InstallGtkDialogs() {
  static GtkDialogBackEnd backEnd;
  SetDialogBackEnd(&backEnd);
}

}  // namespace vm::dlg::gtk
