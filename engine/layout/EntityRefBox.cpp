// Entity references: the graphic use and the owner test.
#include "layout/EntityRefBox.h"

#include "layout/GraphicReplaced.h"
#include "layout/LayoutHost.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/TextMark.h"
#include "style/StyleHost.h"

namespace vm {

namespace {

// The SETUP entry that decides how the mark's notation is shown: by public identifier, else by
// name.
bool HasSetupEntry(TextMark* mark) {
  if (mark->Kind() != TextMark::kEntityRef) return false;
  Notation* notation = static_cast<NotationMark*>(mark)->GetNotation();
  LayoutHost* host = CurrentLayoutHost();
  if (!notation || !host) return false;
  if (const char* publicId = notation->GetPublicId()) {
    if (host->FindSetupByPublicId(publicId)) return true;
  }
  return host->FindSetupByName(notation->Name()) != nullptr;
}

}  // namespace

EntityRefBox::EntityRefBox(ElemNode* holder, TextMark* mark, CharFormat* format, vm::Graphic* icon,
                           bool link)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format),
      holder_(holder),
      mark_(mark),
      icon_(icon),
      link_(link ? 1 : 0) {
  if (icon_) CurrentStyleHost().AddGraphicUse(icon_);
}

EntityRefBox::~EntityRefBox() {
  if (icon_) CurrentStyleHost().ReleaseGraphic(icon_);
}

int EntityRefBox::Notify(int, int, int kind, intptr_t argument) {
  return MoveGraphicUse(icon_, kind, argument);
}

Entity* EntityRefBox::GetEntity() const {
  return mark_->Kind() == TextMark::kEntityRef ? static_cast<EntityRefMark*>(mark_)->GetEntity()
                                               : nullptr;
}

bool EntityRefBox::ShowsEntity(Entity* entity) {
  if (icon_ || !entity || HasSetupEntry(mark_)) return false;
  return SameExternalEntity(GetEntity(), entity);
}

LayoutBox* EntityRefBox::OwnerOf(ElemNode* element) {
  return element && ShowsEntity(element->GetEntity()) ? this : nullptr;
}

}  // namespace vm
