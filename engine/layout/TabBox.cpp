// A tab's items.
#include "layout/TabBox.h"

#include "layout/TabItem.h"

namespace vm {

// A tab of the source: in a fixed-pitch face its stops are the source's columns.
void TabBox::EmitItems(NodeList& items) {
  items.Append(new TabItem(this, TabItem::ColumnStops(Font()), TabItem::BlankWidth(Font())));
}

}  // namespace vm
