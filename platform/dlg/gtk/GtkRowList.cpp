// A flat GtkTreeModel over a vector of rows: an iterator is a row's index.
#include "dlg/gtk/GtkRowList.h"

namespace vm::dlg::gtk {
namespace {

// GObject allocates this as raw memory and runs no C++ constructors, so the fields have to be
// plain types, and the parent has to come first for the casts between the two to hold.
struct VmRowList {
  GObject parent;
  const std::vector<std::string>* rows;
  RowText convert;
  gint count;  // the rows when the model was made: the view is told of no other
  gint stamp;
};

struct VmRowListClass {
  GObjectClass parent;
};

void vm_row_list_model_init(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(VmRowList, vm_row_list, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, vm_row_list_model_init))

void vm_row_list_class_init(VmRowListClass*) {}

void vm_row_list_init(VmRowList* self) {
  self->rows = nullptr;
  self->convert = nullptr;
  self->count = 0;
  // The low bit keeps the stamp from being 0, the mark of an invalid iterator.
  self->stamp = g_random_int() | 1;
}

VmRowList* Self(GtkTreeModel* model) { return reinterpret_cast<VmRowList*>(model); }

gint Index(const GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

// The one place iterators are made. The index sits in the pointer field itself, so there is
// nothing to free. With 5 rows, stepping on from index 4 asks for 5 and gets FALSE, which ends a
// walk; stepping back from 0 fails the same way at -1.
gboolean SetIter(VmRowList* self, GtkTreeIter* iter, gint index) {
  if (index < 0 || index >= self->count) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = self->stamp;
  iter->user_data = GINT_TO_POINTER(index);
  iter->user_data2 = nullptr;
  iter->user_data3 = nullptr;
  return TRUE;
}

GtkTreeModelFlags GetFlags(GtkTreeModel*) {
  // Iterators persist because an index means the same row as long as the model lives.
  return static_cast<GtkTreeModelFlags>(GTK_TREE_MODEL_LIST_ONLY | GTK_TREE_MODEL_ITERS_PERSIST);
}

gint GetNColumns(GtkTreeModel*) { return 1; }

GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  // In a flat list only paths of one index name a row.
  if (gtk_tree_path_get_depth(path) != 1) {
    iter->stamp = 0;
    return FALSE;
  }
  return SetIter(Self(model), iter, gtk_tree_path_get_indices(path)[0]);
}

GtkTreePath* GetPath(GtkTreeModel*, GtkTreeIter* iter) { return gtk_tree_path_new_from_indices(Index(iter), -1); }

void GetValue(GtkTreeModel* model, GtkTreeIter* iter, gint, GValue* value) {
  VmRowList* self = Self(model);
  // Initialised before the range check, so the caller gets a string value it can unset even when
  // no row is found; the string is then null.
  g_value_init(value, G_TYPE_STRING);
  const gint index = Index(iter);
  if (index < 0 || index >= self->count || !self->rows || index >= static_cast<gint>(self->rows->size())) return;
  // Converted anew at each request; g_value_set_string copies the text, so the local string may
  // go.
  const std::string text = self->convert(*(self->rows->begin() + index));
  g_value_set_string(value, text.c_str());
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) { return SetIter(Self(model), iter, Index(iter) + 1); }

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) { return SetIter(Self(model), iter, Index(iter) - 1); }


gboolean IterHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

// A null iterator asks about the top level, which holds all the rows; a row itself has no
// children.
gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) { return iter ? 0 : Self(model)->count; }

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  if (parent) {
    iter->stamp = 0;
    return FALSE;
  }
  return SetIter(Self(model), iter, n);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  return IterNthChild(model, iter, parent, 0);
}

gboolean IterParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
  iter->stamp = 0;
  return FALSE;
}

// The hooks for referencing nodes stay unset, which GTK allows: no row has anything to keep or
// release.
void vm_row_list_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = GetFlags;
  iface->get_n_columns = GetNColumns;
  iface->get_column_type = GetColumnType;
  iface->get_iter = GetIter;
  iface->get_path = GetPath;
  iface->get_value = GetValue;
  iface->iter_next = IterNext;
  iface->iter_previous = IterPrevious;
  iface->iter_children = IterChildren;
  iface->iter_has_child = IterHasChild;
  iface->iter_n_children = IterNChildren;
  iface->iter_nth_child = IterNthChild;
  iface->iter_parent = IterParent;
}

}  // namespace

// The count is fixed here, so rows added to the vector later do not show; null rows make an empty
// model.
GtkTreeModel* NewRowList(const std::vector<std::string>* rows, RowText convert) {
  auto* self = static_cast<VmRowList*>(g_object_new(vm_row_list_get_type(), nullptr));
  self->rows = rows;
  self->convert = convert;
  self->count = rows ? static_cast<gint>(rows->size()) : 0;
  return GTK_TREE_MODEL(self);
}

}  // namespace vm::dlg::gtk
