// The display item base: everything forwarded to the box.
#include "layout/DisplayItem.h"

#include "layout/LayoutBox.h"
#include "layout/LocateRequest.h"

namespace vm {

namespace {

// Lets an item stand in a line for the box that emitted it, passing most queries and mouse events
// straight on. Functions that combine several answers, such as MatchesLocate, call the virtual
// members, so a subclass's overrides count there too. The box is used without a null check and has
// to outlive the item's use. This one pointer is shared by all items and records which of them the
// mouse is over.
DisplayItem* itemUnderMouse = nullptr;

}  // namespace

DisplayItem* ItemUnderMouse() { return itemUnderMouse; }
void SetItemUnderMouse(DisplayItem* item) { itemUnderMouse = item; }

DisplayItem::~DisplayItem() {
  // Without this the shared pointer would dangle after the item's line is deleted; the death of
  // any other item leaves it alone.
  if (itemUnderMouse == this) itemUnderMouse = nullptr;
}

int32_t DisplayItem::StartPos() { return box_->Position(); }
int32_t DisplayItem::Length() { return box_->TextLength(); }
int DisplayItem::IsBlockStart() { return box_->IsBlockStart(); }
int DisplayItem::Ascent() { return box_->Ascent(); }
int DisplayItem::Descent() { return box_->Descent(); }
int DisplayItem::SpaceBefore() { return box_->SpaceBefore(); }
int DisplayItem::Width() { return box_->Width(); }
FontEntry* DisplayItem::Font() { return box_->Font(); }
ColorEntry* DisplayItem::Color() { return box_->Color(); }
int DisplayItem::LeftIndent() { return box_->LeftIndent(); }
int DisplayItem::FirstIndent() { return box_->FirstIndent(); }
int DisplayItem::RightIndent() { return box_->RightIndent(); }
int DisplayItem::Justify() { return box_->Justify(); }
int DisplayItem::LinkSourceHidden() { return box_->LinkSourceHidden(); }
int DisplayItem::LinkTargetHidden() { return box_->LinkTargetHidden(); }
int DisplayItem::LineKind() { return box_->LineKind(); }
int DisplayItem::ChangeBar() { return box_->ChangeBar(); }
int DisplayItem::Leading() { return box_->Leading(); }
int DisplayItem::BaselineShift() { return box_->BaselineShift(); }
int DisplayItem::IsGenerated() { return box_->IsGenerated(); }
void DisplayItem::PaintSelection(PaintSpan* span) { box_->PaintSelection(span); }
void DisplayItem::Paint(int x, int y) { box_->Paint(x, y); }
void DisplayItem::SetTabWidth(int width) { box_->SetTabWidth(width); }
void DisplayItem::PlaceTab(int x, int lineStop) {
  // With stops every 40, x = 50 gives a width of 30 and ends at 80, while x = 80 gives a full 40,
  // so a tab on a stop still advances. The test also keeps a stop of 0 out of the modulo.
  if (lineStop >= 1) SetTabWidth(lineStop - x % lineStop);
}
void DisplayItem::FitWidth(int width) { box_->FitWidth(width); }

void DisplayItem::SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) {
  (void)spaceLeft, (void)pageHeight;
  // Neither measure is consulted, so an item taller than the page still goes in uncut.
  items.Append(this);
}

int DisplayItem::CursorShape() { return box_->CursorShape(); }
int DisplayItem::CursorShapeAt(int x, int y) { return box_->CursorShapeAt(x, y); }
int DisplayItem::MatchesLocate(LocateRequest& request, int x, int y) {
  bool matches = false;
  switch (request.kind) {
    case LocateRequest::kAny:
      matches = true;
      break;
    case LocateRequest::kTextInRange:
      // The whole item has to lie in the range: for 100 to 120, an item covering 110 to 121 fails,
      // as does an empty one.
      matches = Length() > 0 && StartPos() >= request.from && EndPos() <= request.to;
      break;
    case LocateRequest::kOwnedElement:
      // The entity is looked at only when no element is given; with neither, nothing matches.
      matches = request.element ? box_->OwnerOf(request.element) != nullptr
                                : request.entity && box_->ShowsPicture(*request.entity);
      break;
    default:
      break;
  }
  // A match without a callback also answers 0, so 0 alone doesn't tell a miss from a callback that
  // returned 0.
  if (!matches || !request.callback) return 0;
  LocateHit hit;
  hit.cursorShape = CursorShape();
  hit.start = StartPos();
  hit.length = Length();
  hit.x = x;
  // The y given is the baseline: at 100, with ascent 12 and descent 4, the hit has top 88 and
  // height 16.
  hit.top = y - Ascent();
  hit.width = Width();
  hit.height = Ascent() + Descent();
  return request.callback(hit);
}

int DisplayItem::MouseDown(int x, int y, MouseTrack& track) { return box_->MouseDown(x, y, track); }
void DisplayItem::ShowDragFeedback(MouseTrack& track) { box_->ShowDragFeedback(track); }
void DisplayItem::DragStarted(MouseTrack& track) { box_->DragStarted(track); }
int DisplayItem::DragFeedbackValid(MouseTrack& track) { return box_->DragFeedbackValid(track); }
void DisplayItem::RedrawDragFeedback(MouseTrack& track) { box_->RedrawDragFeedback(track); }
int DisplayItem::DragEnded(MouseTrack& track) { return box_->DragEnded(track); }
void DisplayItem::HideDragFeedback(MouseTrack& track) { box_->HideDragFeedback(track); }
void DisplayItem::Activate(LayoutView* view, MouseTrack& track) { box_->Activate(view, track); }

DisplayItem* DisplayItem::FindItemOfBox(LayoutBox* box, int* outX, int* outY) {
  // A miss leaves outX and outY unwritten, so they hold a result only after a non-null answer.
  if (box != box_) return nullptr;
  *outX = 0;
  *outY = 0;
  return this;
}

void* DisplayItem::Graphic() { return box_->Graphic(); }
void* DisplayItem::RefObject() { return box_->RefObject(); }

int DisplayItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  (void)lineAscent, (void)lineDescent;
  // The line's ascent and descent stop here; an item that needs them has to override Notify.
  return box_->Notify(x, y, kind, argument);
}

}  // namespace vm
