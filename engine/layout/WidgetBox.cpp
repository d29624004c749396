// Widget boxes.
#include "layout/WidgetBox.h"

#include "layout/FormatKey.h"
#include "sgml/model/ElemNode.h"

namespace vm {

WidgetBox::WidgetBox(ElemNode* element, const FormatKey* formatKey, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->Start()), format),
      element_(element),
      formatKey_(formatKey) {}

int32_t WidgetBox::TextLength() {
  return static_cast<int32_t>(element_->End()) - static_cast<int32_t>(element_->Start());
}

const char* WidgetBox::WidgetName() const { return formatKey_ ? formatKey_->Text() : ""; }

}  // namespace vm
