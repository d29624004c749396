// A list box drawn straight from rows the program holds, only the rows in sight and only when
// they are drawn: whatever the list's length it shows at once and costs nothing more once shown.
// A tree view, even over a model it reads row by row, keeps a node of its own for every row,
// which for hundreds of thousands of rows held the windows up for most of a second.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "dlg/gtk/GtkRowList.h"

namespace vm::dlg::gtk {

class LongList {
 public:
  // selected: the user moved the selection to a row (a click, the arrow keys); activated: a
  // double click on a row, or Return where the dialog has no default button to press.
  struct Hooks {
    std::function<void(int)> selected;
    std::function<void(int)> activated;
  };

  // The widget answered (a frame around the rows and their scroll bars) owns the list: it goes
  // when the widget is destroyed. With sideways, rows wider than the list scroll sideways.
  static LongList* Create(RowText convert, bool sideways, Hooks hooks);
  // The list whose rows the widget (the frame or the part that takes the keys) shows.
  static LongList* Of(GtkWidget* widget);

  GtkWidget* Frame() const { return frame_; }
  GtkWidget* Keys() const { return area_; }  // what takes the focus and the keys
  // The rows must stay as they are while shown; the selection is cleared.
  void SetRows(const std::vector<std::string>* rows);
  int RowCount() const;
  int Selected() const { return selected_; }
  // Selects the row (-1: none) and scrolls it into sight; no hook hears it.
  void Select(int row);
  // Selects the row as the user's hand does: the selected hook hears of a row newly selected.
  void Choose(int row);
  int TopRow() const;
  // The row under a point of Keys(), -1 below the last.
  int RowAt(double y) const;

  LongList(const LongList&) = delete;
  LongList& operator=(const LongList&) = delete;

 private:
  LongList(RowText convert, bool sideways, Hooks hooks);
  ~LongList();
  void Build();
  int RowHeight();
  int RowsInSight() const;
  void Fit();
  static gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer data);
  static gboolean OnButton(GtkWidget* area, GdkEventButton* event, gpointer data);
  static gboolean OnKey(GtkWidget* area, GdkEventKey* event, gpointer data);
  static gboolean OnScroll(GtkWidget* area, GdkEventScroll* event, gpointer data);
  static void OnSizeAllocate(GtkWidget* area, GdkRectangle*, gpointer data);

  RowText convert_;
  bool sideways_;
  Hooks hooks_;
  const std::vector<std::string>* rows_ = nullptr;
  int selected_ = -1;
  int rowHeight_ = 0;   // measured once the widget has its font
  int widest_ = 0;      // the widest row's width in pixels, for the sideways scroll bar
  GtkWidget* frame_ = nullptr;
  GtkWidget* area_ = nullptr;
  GtkAdjustment* down_ = nullptr;   // in rows: the value is the top row
  GtkAdjustment* across_ = nullptr; // in pixels
  GtkWidget* sidewaysBar_ = nullptr;
};

}  // namespace vm::dlg::gtk
