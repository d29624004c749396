// A blank's item.
#include "layout/BlankBox.h"

#include "layout/StringItem.h"

namespace vm {

void BlankBox::EmitItems(NodeList& items) { items.Append(new StringItem(this, " ")); }

}  // namespace vm
