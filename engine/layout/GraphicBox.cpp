// Icon boxes over sub-displays.
#include "layout/GraphicBox.h"

#include "layout/BuiltinIconBox.h"
#include "layout/DisplayNode.h"
#include "layout/CurrentView.h"
#include "layout/GraphicItem.h"
#include "layout/GraphicReplaced.h"
#include "layout/LayoutView.h"
#include "layout/OutputDevice.h"
#include "layout/MouseTrack.h"
#include "sgml/model/ElemNode.h"
#include "style/StyleHost.h"

namespace vm {

// The element's start and end are copied here, so the box's range stays as it was at construction.
// Without a parent there is no sub-display, and the methods that use it check for null.
GraphicBox::GraphicBox(ElemNode* element, CharFormat* format, DisplayNode* parent,
                       Atom* iconName, vm::Graphic* graphic)
    : LayoutBox(static_cast<int32_t>(element->Start()), format),
      element_(element),
      end_(static_cast<int32_t>(element->End())),
      subDisplay_(parent ? parent->NewSubDisplay(element, format) : nullptr),
      iconName_(CountedRef<Atom>::Share(iconName)),
      graphic_(graphic) {
  // This use is paired with the release in the destructor.
  if (graphic_) CurrentStyleHost().AddGraphicUse(graphic_);
}

GraphicBox::~GraphicBox() {
  if (graphic_) CurrentStyleHost().ReleaseGraphic(graphic_);
}

int GraphicBox::Notify(int, int, int kind, intptr_t argument) {
  return MoveGraphicUse(graphic_, kind, argument);
}

int GraphicBox::Ascent() { return BuiltinIconAscentOnDevice(kIconDefault); }

int GraphicBox::Descent() { return BuiltinIconDescentOnDevice(kIconDefault); }

int GraphicBox::Width() { return BuiltinIconWidthOnDevice(kIconDefault); }

// Without a sub-display the copied length is 0, although TextLength still covers the element's
// whole range.
int32_t GraphicBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t length = 0;
  if (!subDisplay_) return 0;
  for (LayoutBox* box = subDisplay_->FirstBox(); box; box = box->Next()) {
    length += box->TextLengthIn(from, to);
  }
  return length;
}

void GraphicBox::CopyText(int32_t from, int32_t to, char* out) {
  if (!subDisplay_) return;
  for (LayoutBox* box = subDisplay_->FirstBox(); box; box = box->Next()) {
    box->CopyText(from, to, out);
    // Each box writes right after the one before: if the first gives 5 characters, the second
    // starts at out + 5. The caller's buffer must hold the sum TextLengthIn gives for the same
    // range.
    out += box->TextLengthIn(from, to);
  }
}

void GraphicBox::EmitItems(NodeList& items) {
  LayoutView* view = CurrentView();
  // The renderer is looked up by graphic and format in the current view; with no graphic, view or
  // renderer the base class emits the items.
  PlacedGraphic* renderer = graphic_ && view ? view->RendererForKey(graphic_, Format()) : nullptr;
  if (renderer)
    items.Append(new GraphicItem(this, renderer));
  else
    LayoutBox::EmitItems(items);
}

void GraphicBox::Paint(int x, int y) {
  if (OutputDevice* device = CurrentOutputDevice()) device->DrawIcon(kIconDefault, x, y - Ascent(), 1);
}

void GraphicBox::PaintSelection(PaintSpan* span) {
  InvertSelectedSpan(span, Position(), TextLength(), Width());
}

void GraphicBox::Activate(LayoutView* view, MouseTrack&) {
  if (!subDisplay_) return;
  for (LayoutView* showing : subDisplay_->ViewsShowing()) {
    // Views listed for the sub-display count only if it is their own display. The first such view
    // comes forward and the search ends, so no second one opens.
    if (showing->Display() != subDisplay_) continue;
    showing->BringToFront();
    return;
  }
  // Without a view to open from, activating does nothing.
  if (view) view->OpenDisplay(subDisplay_->Document(), element_, subDisplay_, 0, 0);
}

int GraphicBox::MouseDown(int, int, MouseTrack& track) {
  track.SetBoxRect(*this);
  return 1;
}

}  // namespace vm
