// Dialogs on the GTK 3 screen.
#include "dlg/gtk/GtkDialogBackEnd.h"

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>

#include "dlg/DialogScript.h"

namespace vm::dlg::gtk {
namespace {

// Dialog texts are Windows-1252; GTK wants UTF-8.
std::string Utf8(const std::string& text) {
  gsize written = 0;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                               "WINDOWS-1252", nullptr, &written, nullptr);
  if (!converted) return text;
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// A scripted step waits this long, so each state shows on the screen for a moment.
constexpr guint kScriptStepMs = 150;

class RunningDialog : public DialogObserver {
 public:
  explicit RunningDialog(DialogModel& model) : model_(model) {}

  int Run();
  void ControlChanged(int id) override;
  void DialogChanged() override;

 private:
  struct Control {
    RunningDialog* owner = nullptr;
    int id = 0;
    GtkWidget* widget = nullptr;
    GtkWidget* keys = nullptr;  // what takes the focus: a list's tree view, not its scroller
    GtkListStore* store = nullptr;
    GtkTreeSelection* selection = nullptr;
  };

  void Build();
  void FillList(Control& control);
  static void OnSelectionChanged(GtkTreeSelection* selection, gpointer data);
  static void OnClicked(GtkButton*, gpointer data);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean OnScriptStep(gpointer data);

  DialogModel& model_;
  GtkWidget* dialog_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::map<int, Control> controls_;
  bool muted_ = false;  // the program is changing a selection: GTK's "changed" is not the user's
};

void RunningDialog::Build() {
  dialog_ = gtk_dialog_new();
  gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog_));
  GtkWidget* fixed = gtk_fixed_new();
  gtk_box_pack_start(GTK_BOX(area), fixed, TRUE, TRUE, 0);
  for (const ControlState& state : model_.Controls()) {
    const ControlTemplate& layout = state.layout;
    GtkWidget* widget = nullptr;
    Control control{this, layout.id};
    switch (layout.kind) {
      case ControlKind::StaticText:
        widget = gtk_label_new(Utf8(layout.text).c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), 0);
        break;
      case ControlKind::PushButton:
        widget = gtk_button_new_with_label(Utf8(layout.text).c_str());
        break;
      case ControlKind::ListBox: {
        control.store = gtk_list_store_new(1, G_TYPE_STRING);
        GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(control.store));
        g_object_unref(control.store);  // the view holds it
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(view),
            gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0,
                                                     nullptr));
        control.selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
        control.keys = view;
        widget = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_container_add(GTK_CONTAINER(widget), view);
        break;
      }
    }
    gtk_widget_set_size_request(widget, layout.width, layout.height);
    gtk_fixed_put(GTK_FIXED(fixed), widget, layout.x, layout.y);
    control.widget = widget;
    if (!control.keys) control.keys = widget;
    if (layout.id == -1) continue;
    Control& kept = controls_[layout.id] = control;
    if (kept.selection)
      g_signal_connect(kept.selection, "changed", G_CALLBACK(OnSelectionChanged), &kept);
    else if (layout.kind == ControlKind::PushButton)
      g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &kept);
    ControlChanged(layout.id);
  }
  g_signal_connect(dialog_, "delete-event", G_CALLBACK(OnDelete), this);
  DialogChanged();
}

void RunningDialog::FillList(Control& control) {
  muted_ = true;
  gtk_list_store_clear(control.store);
  const int count = model_.ListCount(control.id);
  for (int i = 0; i < count; ++i) {
    GtkTreeIter row;
    gtk_list_store_append(control.store, &row);
    gtk_list_store_set(control.store, &row, 0, Utf8(model_.ListText(control.id, i)).c_str(), -1);
  }
  const int selected = model_.ListGetSel(control.id);
  if (selected >= 0) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(selected, -1);
    gtk_tree_selection_select_path(control.selection, path);
    gtk_tree_path_free(path);
  }
  muted_ = false;
}

void RunningDialog::ControlChanged(int id) {
  auto found = controls_.find(id);
  if (found == controls_.end()) return;
  Control& control = found->second;
  gtk_widget_set_sensitive(control.widget, model_.IsEnabled(id));
  if (control.store) FillList(control);
}

void RunningDialog::DialogChanged() {
  if (!dialog_) return;
  gtk_window_set_title(GTK_WINDOW(dialog_), Utf8(model_.Caption()).c_str());
  const DialogModel::Place& place = model_.Placement();
  gtk_window_move(GTK_WINDOW(dialog_), place.x, place.y);
  gtk_window_set_default_size(GTK_WINDOW(dialog_), place.width, place.height);
  gtk_window_set_keep_above(GTK_WINDOW(dialog_), model_.Topmost());
  if (auto focus = controls_.find(model_.Focus()); focus != controls_.end())
    gtk_widget_grab_focus(focus->second.keys);
  if (model_.Ended() && loop_) g_main_loop_quit(loop_);
}

void RunningDialog::OnSelectionChanged(GtkTreeSelection* selection, gpointer data) {
  auto* control = static_cast<Control*>(data);
  if (control->owner->muted_) return;
  GtkTreeModel* store = nullptr;
  GtkTreeIter row;
  if (!gtk_tree_selection_get_selected(selection, &store, &row)) return;
  GtkTreePath* path = gtk_tree_model_get_path(store, &row);
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  if (index != control->owner->model_.ListGetSel(control->id))
    control->owner->model_.UserSelect(control->id, index);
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

gboolean RunningDialog::OnScriptStep(gpointer data) {
  auto* self = static_cast<RunningDialog*>(data);
  DialogModel& model = self->model_;
  DialogScript* script = CurrentDialogScript();
  if (!script || model.Ended()) return G_SOURCE_REMOVE;
  const int id = model.Template().id;
  std::optional<DialogAction> action = script->Next(id);
  if (!action) {
    script->Fail("dialog " + std::to_string(id) + " ran without a scripted end");
    model.UserClick(kIdCancel);
    if (!model.Ended()) model.End(kIdCancel);
    return G_SOURCE_REMOVE;
  }
  auto found = self->controls_.find(action->control);
  bool done = false;
  if (found != self->controls_.end() && gtk_widget_get_sensitive(found->second.widget)) {
    Control& control = found->second;
    if (control.selection && action->kind != DialogAction::Kind::Click) {
      const int index = action->kind == DialogAction::Kind::SelectIndex
                            ? action->index
                            : model.ListFindExact(control.id, action->text);
      if (index >= 0 && index < model.ListCount(control.id)) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
        gtk_tree_selection_select_path(control.selection, path);
        gtk_tree_path_free(path);
        done = true;
      }
    } else if (!control.selection && action->kind == DialogAction::Kind::Click) {
      gtk_button_clicked(GTK_BUTTON(control.widget));
      done = true;
    }
  }
  if (!done)
    script->Fail("dialog " + std::to_string(id) + ": could not act on control " +
                 std::to_string(action->control));
  return G_SOURCE_CONTINUE;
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
  // A step still pending must not fire on a dialog that is gone.
  g_source_remove_by_user_data(this);
  model_.SetObserver(nullptr);
  gtk_widget_destroy(dialog_);
  dialog_ = nullptr;
  return model_.Result();
}

class GtkDialogBackEnd : public DialogBackEnd {
 public:
  int RunModal(DialogModel& model) override { return RunningDialog(model).Run(); }
};

}  // namespace

void InstallGtkDialogs() {
  static GtkDialogBackEnd backEnd;
  SetDialogBackEnd(&backEnd);
}

}  // namespace vm::dlg::gtk
