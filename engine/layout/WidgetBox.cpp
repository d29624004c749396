// Widget boxes.
#include "layout/WidgetBox.h"

#include "layout/CurrentView.h"
#include "layout/FormatKey.h"
#include "layout/Graphic.h"
#include "layout/GraphicReplaced.h"
#include "layout/LayoutView.h"
#include "layout/PictureHost.h"
#include "layout/WidgetItem.h"
#include "sgml/model/ElemNode.h"
#include "style/StyleHost.h"

namespace vm {

WidgetBox::WidgetBox(ElemNode* element, const FormatKey* formatKey, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->Start()), format),
      element_(element),
      formatKey_(formatKey) {}

WidgetBox::~WidgetBox() {
  if (graphic_) CurrentStyleHost().ReleaseGraphic(graphic_);
}

int32_t WidgetBox::TextLength() {
  return static_cast<int32_t>(element_->End()) - static_cast<int32_t>(element_->Start());
}

const char* WidgetBox::WidgetName() const { return formatKey_ ? formatKey_->Text() : ""; }

void WidgetBox::EmitItems(NodeList& items) {
  // The flag is set before the attempt, so a missing view, host or key, or a failed load, counts
  // as failed and is not tried again by a later layout.
  if (!loaded_) {
    loaded_ = true;
    LayoutView* view = CurrentView();
    PictureHost* host = CurrentPictureHost();
    if (view && host && formatKey_)
      graphic_ = host->AcquireWidgetGraphic(view->Document(), element_, formatKey_);
  }
  // Items come and go with each layout while the box keeps the graphic, so laying out again does
  // not load it again.
  items.Append(new WidgetItem(this));
}

int WidgetBox::Notify(int, int, int kind, intptr_t argument) {
  return MoveGraphicUse(graphic_, kind, argument);
}

}  // namespace vm
