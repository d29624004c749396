// A reference to an external data entity in the text: shown later as a launch icon, the
// entity's picture or a placeholder. One character of text; no copied text.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class Entity;
class Graphic;
class TextMark;

class EntityRefBox : public LayoutBox {
 public:
  // Takes its own use of the icon graphic (none: no icon).
  EntityRefBox(ElemNode* holder, TextMark* mark, CharFormat* format, vm::Graphic* icon, bool link);
  ~EntityRefBox() override;

  int32_t TextLength() override { return 1; }
  // This box when it shows the element's entity as a picture (no icon, no SETUP entry).
  LayoutBox* OwnerOf(ElemNode* element) override;
  // A launch icon (with a style icon or a SETUP entry for the notation), else the entity's
  // picture, else a placeholder.
  void EmitItems(NodeList& items) override;
  // The same test for an entity.
  bool ShowsEntity(Entity* entity);
  // The same test for an identifier.
  bool ShowsPicture(const ExtId& entity) override;
  // A reloaded icon graphic takes the place of the one held.
  int Notify(int x, int y, int kind, intptr_t argument) override;

  ElemNode* Holder() const { return holder_; }
  TextMark* Mark() const { return mark_; }
  vm::Graphic* Icon() const { return icon_; }
  bool IsLink() const { return link_ != 0; }
  // The reference's entity, or none.
  Entity* GetEntity() const;

 private:
  ElemNode* holder_;
  TextMark* mark_;
  vm::Graphic* icon_;
  uint8_t link_;
};

}  // namespace vm
