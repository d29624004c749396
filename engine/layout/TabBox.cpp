// A tab's items.
#include "layout/TabBox.h"

#include "layout/TabItem.h"

namespace vm {

void TabBox::EmitItems(NodeList& items) { items.Append(new TabItem(this)); }

}  // namespace vm
