// A list box that draws only the rows in sight, straight from the program's rows.
#include "dlg/gtk/GtkLongList.h"

#include <algorithm>
#include <cmath>

namespace vm::dlg::gtk {
namespace {

// Set on both the frame and the drawing area, so Of() finds the list from either.
const char kListKey[] = "vm-long-list";
constexpr int kTextIndent = 4;
constexpr int kRowPadding = 3;  // above and below a row's text: the rows stand as high as a tree view's
constexpr double kWheelRows = 3;

void SetColour(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

}  // namespace

LongList::LongList(RowText convert, bool sideways, Hooks hooks)
    : convert_(convert), sideways_(sideways), hooks_(std::move(hooks)) {}

// The drawing area and scroll bars hold no part in freeing the list; its own references on the
// adjustments go here, those the bars took go with the bars.
LongList::~LongList() {
  if (down_) g_object_unref(down_);
  if (across_) g_object_unref(across_);
}

LongList* LongList::Create(RowText convert, bool sideways, Hooks hooks) {
  auto* list = new LongList(convert, sideways, std::move(hooks));
  list->Build();
  return list;
}

LongList* LongList::Of(GtkWidget* widget) {
  return widget ? static_cast<LongList*>(g_object_get_data(G_OBJECT(widget), kListKey)) : nullptr;
}

void LongList::Build() {
  // New adjustments are floating, so sinking them gives the list references of its own, which the
  // destructor drops.
  down_ = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 1, 0)));
  across_ = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 10, 100, 0)));
  frame_ = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame_), GTK_SHADOW_IN);
  GtkWidget* grid = gtk_grid_new();
  area_ = gtk_drawing_area_new();
  gtk_widget_set_hexpand(area_, TRUE);
  gtk_widget_set_vexpand(area_, TRUE);
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                   GDK_FOCUS_CHANGE_MASK);
  gtk_style_context_add_class(gtk_widget_get_style_context(area_), GTK_STYLE_CLASS_VIEW);
  GtkWidget* downBar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, down_);
  sidewaysBar_ = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, across_);
  gtk_grid_attach(GTK_GRID(grid), area_, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), downBar, 1, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), sidewaysBar_, 0, 1, 1, 1);
  gtk_container_add(GTK_CONTAINER(frame_), grid);
  // The sideways bar shows only when a row is wider than the list; show_all must not show it.
  gtk_widget_set_no_show_all(sidewaysBar_, TRUE);
  gtk_widget_show(area_);
  gtk_widget_show(downBar);
  gtk_widget_show(grid);
  g_object_set_data(G_OBJECT(area_), kListKey, this);
  // Only the frame's entry has a destroy function, so the list is deleted once, with the frame;
  // the entry on area_ is a plain pointer.
  g_object_set_data_full(G_OBJECT(frame_), kListKey, this, [](gpointer list) { delete static_cast<LongList*>(list); });
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(area_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  // A change of either adjustment redraws the rows, so code that scrolls has only to set a value.
  auto redraw = +[](GtkAdjustment*, gpointer area) { gtk_widget_queue_draw(GTK_WIDGET(area)); };
  g_signal_connect(down_, "value-changed", G_CALLBACK(redraw), area_);
  g_signal_connect(across_, "value-changed", G_CALLBACK(redraw), area_);
  auto focus = +[](GtkWidget* area, GdkEvent*, gpointer) {
    gtk_widget_queue_draw(area);
    return FALSE;
  };
  g_signal_connect(area_, "focus-in-event", G_CALLBACK(focus), nullptr);
  g_signal_connect(area_, "focus-out-event", G_CALLBACK(focus), nullptr);
}

// Keeps the pointer, not a copy; null stands for an empty list.
void LongList::SetRows(const std::vector<std::string>* rows) {
  rows_ = rows;
  selected_ = -1;
  widest_ = 0;
  // Sideways: the longest row in characters, measured once.
  if (sideways_ && rows_) {
    const std::string* widest = nullptr;
    for (const std::string& row : *rows_)
      if (!widest || row.size() > widest->size()) widest = &row;
    if (widest) {
      PangoLayout* layout = gtk_widget_create_pango_layout(area_, convert_(*widest).c_str());
      pango_layout_get_pixel_size(layout, &widest_, nullptr);
      g_object_unref(layout);
      widest_ += 2 * kTextIndent;
    }
  }
  // Back to the start before Fit(), which keeps whatever place the adjustments have as long as it
  // is in range.
  gtk_adjustment_set_value(down_, 0);
  gtk_adjustment_set_value(across_, 0);
  Fit();
  gtk_widget_queue_draw(area_);
}

int LongList::RowCount() const { return rows_ ? static_cast<int>(rows_->size()) : 0; }

// Measured at first use and kept: text 17 pixels high gives rows of 17 + 2 * 3 = 23. RowsInSight()
// and RowAt() only read the kept value, so this has to run before they can answer properly.
int LongList::RowHeight() {
  if (rowHeight_ <= 0) {
    PangoLayout* layout = gtk_widget_create_pango_layout(area_, "Ag");
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    g_object_unref(layout);
    rowHeight_ = std::max(height, 1) + 2 * kRowPadding;
  }
  return rowHeight_;
}

// Counts whole rows: 100 pixels with rows of 23 give 4, though part of a fifth is drawn. At least
// 1, so paging and scrolling have a step even before the list has its size.
int LongList::RowsInSight() const {
  const int height = gtk_widget_get_allocated_height(area_);
  return rowHeight_ > 0 ? std::max(height / rowHeight_, 1) : 1;
}

// Dragging the bar can leave a fraction: at 7.6 row 7 is the top one, drawn whole from the upper
// edge.
int LongList::TopRow() const { return static_cast<int>(std::floor(gtk_adjustment_get_value(down_))); }

// With row 7 on top and rows of 23 pixels, y = 50 gives 7 + 50 / 23 = 9.
int LongList::RowAt(double y) const {
  if (rowHeight_ <= 0 || y < 0) return -1;
  const int row = TopRow() + static_cast<int>(y) / rowHeight_;
  return row < RowCount() ? row : -1;
}

// The scroll bars follow the rows and the place they have.
void LongList::Fit() {
  const int rows = RowCount();
  const int sight = RowsInSight();
  // The last page stays full: 100 rows with 4 in sight let the top go no further than row 96.
  const double top = std::clamp(gtk_adjustment_get_value(down_), 0.0, static_cast<double>(std::max(rows - sight, 0)));
  // GTK holds the value to the upper bound less the page size, so a page no larger than the row
  // count leaves a short list nothing to scroll. A page step is one row less than the sight, which
  // keeps one row in view as a landmark.
  gtk_adjustment_configure(down_, top, 0, rows, 1, std::max(sight - 1, 1), std::min(sight, rows));
  const int width = gtk_widget_get_allocated_width(area_);
  // GTK reports a width of 1 before the first allocation, when every row would seem too wide.
  const bool wider = sideways_ && widest_ > width && width > 1;
  gtk_widget_set_visible(sidewaysBar_, wider);
  const double left = std::clamp(gtk_adjustment_get_value(across_), 0.0, static_cast<double>(std::max(widest_ - width, 0)));
  // When nothing is wider, range and page are both the list's width, which pins the rows to the
  // left edge.
  gtk_adjustment_configure(across_, wider ? left : 0, 0, wider ? widest_ : width, 10, std::max(width - 10, 1),
                           width);
}

// Scrolls no further than needed: a row above the sight becomes the top one, a row below becomes
// the last whole one. With rows 7 to 10 in sight, selecting 12 sets the top to 12 - 4 + 1 = 9. A
// row out of range clears the selection and leaves the scroll place alone.
void LongList::Select(int row) {
  const int rows = RowCount();
  selected_ = row >= 0 && row < rows ? row : -1;
  if (selected_ >= 0) {
    // Fills in the row height, without which RowsInSight() would answer 1.
    RowHeight();
    const int sight = RowsInSight();
    const int top = TopRow();
    if (selected_ < top)
      gtk_adjustment_set_value(down_, selected_);
    else if (selected_ >= top + sight)
      gtk_adjustment_set_value(down_, selected_ - sight + 1);
  }
  gtk_widget_queue_draw(area_);
}

// Clamps the row, so the keys may ask for one before the first or past the last. The empty list
// leaves first, since a clamp between 0 and -1 is undefined. The hook runs last and so finds
// Selected() already changed; a row chosen again is scrolled into sight but not reported.
void LongList::Choose(int row) {
  const int rows = RowCount();
  if (rows == 0) return;
  row = std::clamp(row, 0, rows - 1);
  const bool moved = row != selected_;
  Select(row);
  if (moved && hooks_.selected) hooks_.selected(row);
}

// Draws from the top row down until the area is full, including a last row cut off by the lower
// edge, so the work depends on the list's height and not on its length.
gboolean LongList::OnDraw(GtkWidget* area, cairo_t* cr, gpointer data) {
  auto* self = static_cast<LongList*>(data);
  const int width = gtk_widget_get_allocated_width(area);
  const int height = gtk_widget_get_allocated_height(area);
  const int rowHeight = self->RowHeight();
  const bool focused = gtk_widget_has_focus(area);
  SetColour(cr, 0xffffff);
  cairo_paint(cr);
  const int rows = self->RowCount();
  const int left = static_cast<int>(gtk_adjustment_get_value(self->across_));
  PangoLayout* layout = gtk_widget_create_pango_layout(area, nullptr);
  for (int row = self->TopRow(), y = 0; row < rows && y < height; ++row, y += rowHeight) {
    const bool selected = row == self->selected_;
    if (selected) {
      // The selection colours of the other lists: blue with the keys, grey without.
      SetColour(cr, focused ? 0x3584e4 : 0xc8c8c8);
      cairo_rectangle(cr, 0, y, width, rowHeight);
      cairo_fill(cr);
    }
    const std::string text = self->convert_((*self->rows_)[static_cast<size_t>(row)]);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, nullptr, &textHeight);
    SetColour(cr, selected && focused ? 0xffffff : 0x000000);
    // Scrolling sideways moves the text left under a selection bar that stays as wide as the list.
    cairo_move_to(cr, kTextIndent - left, y + (rowHeight - textHeight) / 2);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  if (focused) {
    // Which list has the keys shows at a glance, as the other lists' frames show it.
    SetColour(cr, 0x3584e4);
    cairo_set_line_width(cr, 2);
    // The 2 pixel line is centred on its path, so a path 1 pixel in keeps all of it inside the
    // area.
    cairo_rectangle(cr, 1, 1, width - 2, height - 2);
    cairo_stroke(cr);
  }
  return TRUE;
}

// GTK sends an ordinary press before the double press, so Choose() has already selected the row
// when the activated hook hears of it. A click below the last row takes the focus and keeps the
// selection.
gboolean LongList::OnButton(GtkWidget* area, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<LongList*>(data);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  gtk_widget_grab_focus(area);
  const int row = self->RowAt(event->y);
  if (row < 0) return TRUE;
  if (event->type == GDK_BUTTON_PRESS) self->Choose(row);
  else if (event->type == GDK_2BUTTON_PRESS && self->hooks_.activated) self->hooks_.activated(row);
  return TRUE;
}

// Moves go through Choose(), which does the clamping. With 4 rows in sight a page is 3, so Page
// Down from row 10 goes to 13. Answering TRUE keeps GTK from also using the arrows to move the
// focus to another widget.
gboolean LongList::OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<LongList*>(data);
  const int page = std::max(self->RowsInSight() - 1, 1);
  const int at = self->selected_;
  switch (event->keyval) {
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      self->Choose(at < 0 ? 0 : at - 1);
      return TRUE;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      // With nothing selected, -1 + 1 is the first row.
      self->Choose(at + 1);
      return TRUE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      self->Choose(at < 0 ? 0 : at - page);
      return TRUE;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      self->Choose(at < 0 ? page : at + page);
      return TRUE;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      self->Choose(0);
      return TRUE;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      self->Choose(self->RowCount() - 1);
      return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      if (at >= 0 && self->hooks_.activated) self->hooks_.activated(at);
      return TRUE;
    default:
      return FALSE;
  }
}

gboolean LongList::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto* self = static_cast<LongList*>(data);
  double rows = 0;
  if (event->direction == GDK_SCROLL_UP) rows = -kWheelRows;
  else if (event->direction == GDK_SCROLL_DOWN) rows = kWheelRows;
  else if (event->direction == GDK_SCROLL_SMOOTH) rows = event->delta_y * kWheelRows;
  // Purely sideways scrolling ends here and is left to the widgets around the list.
  if (rows == 0) return FALSE;
  const double value = gtk_adjustment_get_value(self->down_) + rows;
  // Rounding brings the top back to a whole row: from 7, a smooth step of 0.5 gives 8.5 and so row
  // 9. The adjustment itself stops at both ends.
  gtk_adjustment_set_value(self->down_, std::round(value));
  return TRUE;
}

void LongList::OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer data) {
  auto* self = static_cast<LongList*>(data);
  // Comes before Fit(), which divides the new height by it to set the scroll range.
  self->RowHeight();
  self->Fit();
  // A row selected before the list had its size comes into sight now.
  if (self->selected_ >= 0) self->Select(self->selected_);
}

}  // namespace vm::dlg::gtk
