// A GTK list model over rows the program already holds: one text column read row by row as the
// view draws it, so a list of any length is given to a tree view at once, without a row being
// copied, converted or announced one by one.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vm::dlg::gtk {

// The rows must outlive the model and stay as they are while it lives; convert turns a row into
// the UTF-8 the view shows. The caller owns the reference answered.
using RowText = std::string (*)(const std::string& row);
GtkTreeModel* NewRowList(const std::vector<std::string>* rows, RowText convert);

}  // namespace vm::dlg::gtk
