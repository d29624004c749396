// An element shown as the graphic its style's widget format produces. The graphic is loaded
// when the box is first laid out in a view.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class FormatKey;

class WidgetBox : public LayoutBox {
 public:
  WidgetBox(ElemNode* element, const FormatKey* formatKey, CharFormat* format);

  int32_t TextLength() override;
  void* RefObject() override { return element_; }

  const FormatKey* Key() const { return formatKey_; }
  // The widget name, "" without a key.
  const char* WidgetName() const;

 private:
  ElemNode* element_;
  const FormatKey* formatKey_;
};

}  // namespace vm
