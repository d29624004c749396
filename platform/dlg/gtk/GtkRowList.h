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
// The view is told of the first `shown` rows (all of them when shown is below 0).
GtkTreeModel* NewRowList(const std::vector<std::string>* rows, RowText convert, int shown = -1);
// Tells the view of up to `more` further rows; answers how many rows are still untold.
int RowListGrow(GtkTreeModel* model, int more);

}  // namespace vm::dlg::gtk
