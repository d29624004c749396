// Entity references: the graphic use and the owner test.
#include "layout/EntityRefBox.h"

#include "layout/CurrentView.h"
#include "layout/EntityItems.h"
#include "layout/Graphic.h"
#include "layout/GraphicReplaced.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/PictureHost.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/TextMark.h"
#include "style/StyleHost.h"

namespace vm {

namespace {

// The SETUP entry that decides how the mark's notation is shown: by public identifier, else by
// name; none when there is none.
SetupEntry* SetupEntryOf(TextMark* mark) {
  // The kind is tested before the cast to a notation mark; a mark of another kind answers no
  // entry, and as GetEntity is null for it too, an iconless box over it ends as a placeholder.
  if (mark->Kind() != TextMark::kEntityRef) return nullptr;
  Notation* notation = static_cast<NotationMark*>(mark)->GetNotation();
  LayoutHost* host = CurrentLayoutHost();
  if (!notation || !host) return nullptr;
  if (const char* publicId = notation->GetPublicId()) {
    // A public identifier that SETUP does not know falls through to the search by name.
    if (SetupEntry* entry = host->FindSetupByPublicId(publicId)) return entry;
  }
  return host->FindSetupByName(notation->Name());
}

}  // namespace

EntityRefBox::EntityRefBox(ElemNode* holder, TextMark* mark, CharFormat* format, vm::Graphic* icon,
                           bool link)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format),
      holder_(holder),
      mark_(mark),
      icon_(icon),
      link_(link ? 1 : 0) {
  // This use is paired with the release in the destructor; both pass over a null icon.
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
  // The same conditions that make EmitItems choose the launch icon rule the entity out here, so a
  // box drawn as an icon does not claim to show the entity.
  if (icon_ || !entity || SetupEntryOf(mark_)) return false;
  return SameExternalEntity(GetEntity(), entity);
}

void EntityRefBox::EmitItems(NodeList& items) {
  SetupEntry* entry = SetupEntryOf(mark_);
  if (icon_ || entry) {
    // The entry is null when the style icon alone led here.
    items.Append(new EntityIconItem(this, entry));
    return;
  }
  // The renderer holds its own use of the graphic: the acquired one goes back at once.
  PlacedGraphic* renderer = nullptr;
  LayoutView* view = CurrentView();
  PictureHost* host = CurrentPictureHost();
  Entity* entity = GetEntity();
  ExtId* id = entity ? entity->GetExtId() : nullptr;
  // Without a view, a picture host or an external identifier no graphic is asked for, and the null
  // renderer leads to the placeholder.
  if (view && host && id) {
    if (vm::Graphic* graphic = host->AcquireEntityGraphic(view->Document(), id)) {
      renderer = view->RendererForKey(graphic, Format());
      graphic->ReleaseUse();
    }
  }
  if (renderer)
    items.Append(new PictureItem(this, renderer));
  else
    items.Append(new EntityPlaceholderItem(this));
}

bool EntityRefBox::ShowsPicture(const ExtId& entity) {
  Entity* shown = GetEntity();
  ExtId* id = shown ? shown->GetExtId() : nullptr;
  // The identifier is checked for null before Equals is called on it, as a reference may have no
  // entity or its entity no identifier.
  return !icon_ && id && !SetupEntryOf(mark_) && id->Equals(entity);
}

LayoutBox* EntityRefBox::OwnerOf(ElemNode* element) {
  // An element without an entity has no owner here, as ShowsEntity refuses null.
  return element && ShowsEntity(element->GetEntity()) ? this : nullptr;
}

}  // namespace vm
