// An element shown as the graphic its style's widget format produces. The graphic is loaded
// when the box is first laid out in a view.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class FormatKey;
class Graphic;

class WidgetBox : public LayoutBox {
 public:
  WidgetBox(ElemNode* element, const FormatKey* formatKey, CharFormat* format);
  // Gives the graphic's use back.
  ~WidgetBox() override;

  int32_t TextLength() override;
  void* RefObject() override { return element_; }
  // Loads the graphic the first time (none: failed), then one WidgetItem every time.
  void EmitItems(NodeList& items) override;
  // A reloaded graphic takes the place of the one held; a reload to none makes the box failed.
  int Notify(int x, int y, int kind, intptr_t argument) override;

  // The graphic with its use, or none (not loaded yet, or failed).
  vm::Graphic* WidgetGraphic() const { return graphic_; }
  bool Loaded() const { return loaded_; }
  bool Failed() const { return loaded_ && !graphic_; }

  const FormatKey* Key() const { return formatKey_; }
  // The widget name, "" without a key.
  const char* WidgetName() const;

 private:
  ElemNode* element_;
  const FormatKey* formatKey_;
  vm::Graphic* graphic_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vm
