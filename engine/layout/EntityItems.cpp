// Launch icons, placeholders and pictures of external data entities.
#include "layout/EntityItems.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "layout/BuiltinIconBox.h"
#include "layout/CurrentView.h"
#include "layout/EntityRefBox.h"
#include "layout/FontCache.h"
#include "layout/LaunchCommand.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/MouseTrack.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "layout/PictureHost.h"
#include "layout/PlacedGraphic.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/WebAnchor.h"
#include "search/RangeItem.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/SetupFile.h"
#include "style/GenText.h"

namespace vm {

namespace {

// Placeholder lines are built as 256-byte buffers were: longer ones end with "...".
std::string CappedLine(std::string line) {
  // A line of exactly kGenTextMax characters stays whole. A longer one keeps its first kGenTextMax
  // - 3 characters, so with the dots it comes out at kGenTextMax again.
  if (line.size() > kGenTextMax) line.replace(kGenTextMax - 3, std::string::npos, "...");
  return line;
}

// The reference goes one way only: the current view may park the renderer under the key for later
// use, and it is released here when there is no view or the view declines.
void GiveBack(PlacedGraphic* renderer, const void* key) {
  if (!renderer) return;
  LayoutView* view = CurrentView();
  if (!view || !view->ParkEmbedded(renderer, key)) renderer->Release();
}

ExtId* ExtIdOf(EntityRefBox* box) {
  Entity* entity = box ? box->GetEntity() : nullptr;
  return entity ? entity->GetExtId() : nullptr;
}

Notation* NotationOf(EntityRefBox* box) {
  TextMark* mark = box ? box->Mark() : nullptr;
  // Only these two kinds of mark are cast to NotationMark, so the test has to come before the
  // cast.
  if (!mark || (mark->Kind() != TextMark::kEntityRef && mark->Kind() != TextMark::kNotationRun))
    return nullptr;
  return static_cast<NotationMark*>(mark)->GetNotation();
}

// The cursor over a hotspot: 4 without an anchor, 5 for an anchor without links or with a note,
// 6 for one with links.
int HotspotCursor(Hotspot& hotspot) {
  WebAnchor* anchor = hotspot.Anchor();
  if (!anchor) return 4;
  return anchor->LinkCount() == 0 || anchor->NoteLength() != 0 ? 5 : 6;
}

// A point on the picture converted to the 2048 grid, one more when the division was not exact.
int32_t ToGrid(int coordinate, int size) {
  // Rounding up makes the grid value convert back to the same pixel. For coordinate 100 of size
  // 300 the division gives 682, which converts back to 99, so the result is 683. The size must not
  // be 0; Activate checks HasArea first.
  const int64_t grid = int64_t{coordinate} * 2048 / size;
  return static_cast<int32_t>(size * grid / 2048 != coordinate ? grid + 1 : grid);
}

}  // namespace

uint16_t CurrentPictureOptions() {
  LayoutView* view = CurrentView();
  return view ? view->PictureOptions() : 0;
}

// ---- EntityIconItem

EntityIconItem::EntityIconItem(EntityRefBox* box, SetupEntry* entry)
    : DisplayItem(box), entry_(entry) {
  kind_ = !entry ? kShowGraphic : entry->LaunchCommand() ? kLaunch : kHidden;
  LayoutView* view = CurrentView();
  // The format is the key here and again in the destructor's GiveBack. Without a renderer,
  // measuring and drawing fall back to the built-in default icon.
  if (view && box->Icon()) renderer_ = view->RendererForKey(box->Icon(), box->Format());
}

// Reads the box's format even when there is no renderer, so the box must outlive its item.
EntityIconItem::~EntityIconItem() { GiveBack(renderer_, Box()->Format()); }

EntityRefBox* EntityIconItem::RefBox() const { return static_cast<EntityRefBox*>(Box()); }

int EntityIconItem::Ascent() {
  // A hidden reference measures 0 here, in Descent and in Width, so it takes no room on the line.
  if (kind_ == kHidden) return 0;
  if (renderer_) return renderer_->Height() - renderer_->Descent();
  return BuiltinIconAscentOnDevice(kIconDefault);
}

int EntityIconItem::Descent() {
  if (kind_ == kHidden) return 0;
  if (renderer_) return renderer_->Descent();
  return BuiltinIconDescentOnDevice(kIconDefault);
}

int EntityIconItem::Width() {
  if (kind_ == kHidden) return 0;
  if (renderer_) return renderer_->Width();
  return BuiltinIconWidthOnDevice(kIconDefault);
}

void EntityIconItem::DrawIcon(int x, int top, bool pressed) {
  if (renderer_) {
    renderer_->Draw(x, top, pressed);
  } else if (OutputDevice* device = CurrentOutputDevice()) {
    // The device's flag runs opposite to the renderer's: 0 draws the pressed look, 1 the normal
    // one.
    device->DrawIcon(kIconDefault, x, top, pressed ? 0 : 1);
  }
}

void EntityIconItem::Paint(int x, int y) {
  // y is the baseline, while DrawIcon wants the top edge.
  if (kind_ != kHidden) DrawIcon(x, y - Ascent(), false);
}

int EntityIconItem::MouseDown(int, int, MouseTrack& track) {
  // Returning 0 leaves the track untouched, so a hidden item starts no press.
  if (kind_ == kHidden) return 0;
  track.SetItemRect(*this);
  return 1;
}

// Wipes the tracked rectangle with the view's background and draws the icon afresh in the wanted
// look. Nothing is inverted, so repeating a call with the same look does no harm. The track's
// rectangle is relative to the item's top left corner, its x and y are the item's left edge and
// baseline.
void EntityIconItem::Feedback(MouseTrack& track, bool pressed) {
  const int top = track.y - Ascent();
  if (LayoutView* view = CurrentView()) {
    view->DrawBackground(track.x + track.left, top + track.top, track.x + track.right,
                         top + track.bottom);
  }
  if (kind_ != kHidden) DrawIcon(track.x, top, pressed);
}

void EntityIconItem::ShowDragFeedback(MouseTrack& track) { Feedback(track, true); }

void EntityIconItem::RedrawDragFeedback(MouseTrack& track) {
  if (track.IsCurInside()) Feedback(track, true);
}

void EntityIconItem::HideDragFeedback(MouseTrack& track) { Feedback(track, false); }

void EntityIconItem::Activate(LayoutView* view, MouseTrack&) {
  ExtId* entity = ExtIdOf(RefBox());
  // The view gets the first chance to handle the graphic; the item acts by its own kind only when
  // the view returns false.
  if (!view || view->ActivateGraphic(entity)) return;
  if (kind_ == kShowGraphic) {
    view->ShowGraphic(entity, nullptr);
    return;
  }
  // Past this line entry_ is set, because the constructor chooses kLaunch only for an entry with a
  // launch command.
  if (kind_ != kLaunch) return;
  LaunchVarTable variables;
  std::optional<std::string> path = entity ? entity->GetPath() : std::nullopt;
  // Both variables are defined in every case, with "?" for a path or file that can't be found,
  // before the template is expanded.
  DictDefine(variables, "system", path ? path->c_str() : "?");
  PictureHost* host = CurrentPictureHost();
  std::optional<std::string> file = host && entity ? host->EntityFile(entity) : std::nullopt;
  DictDefine(variables, "file", file ? file->c_str() : "?");
  Entity* data = RefBox()->GetEntity();
  Notation* notation = NotationOf(RefBox());
  std::optional<std::vector<std::string>> argv = LaunchTemplateExpand(
      entry_->LaunchCommand(), RefBox()->Holder(), data ? data->GetDataAttrs() : nullptr,
      notation ? &notation->Attrs() : nullptr, variables);
  // When the template gives no arguments the view is still called, with an empty list.
  view->LaunchProgram(argv ? *argv : std::vector<std::string>(), entity);
}

// ---- EntityPlaceholderItem

EntityPlaceholderItem::EntityPlaceholderItem(EntityRefBox* box) : DisplayItem(box) {
  std::string notation = "NOTATION ";
  if (Notation* n = NotationOf(box)) {
    // The public identifier wins over the system identifier, and the name is used only when both
    // are missing. Without a notation the line is just the keyword.
    if (const char* publicId = n->GetPublicId())
      notation += "PUBLIC \"" + std::string(publicId) + "\"";
    else if (const char* systemId = n->GetSystemId())
      notation += "SYSTEM \"" + std::string(systemId) + "\"";
    else
      notation += n->Name();
  }
  notationLine_ = CappedLine(std::move(notation));
  ExtId* entity = ExtIdOf(box);
  entityLine_ = CappedLine("ENTITY " + (entity ? entity->Format() : std::string()));
  OutputDevice* device = CurrentOutputDevice();
  font_ = device ? device->DefaultFont(0, 0) : nullptr;
  // Without a font the frame stays 0 by 0, and Paint draws nothing.
  if (!font_) return;
  // Room for two text lines and 10 units of spacing: ascent 12 and descent 3 give 2 * 15 + 10 =
  // 40. Paint's baselines rely on this sum.
  frameHeight_ = static_cast<int16_t>(2 * (font_->Ascent() + font_->Descent()) + 10);
  const int widest =
      std::max(MeasureText(device, font_, notationLine_.data(), static_cast<int>(notationLine_.size())),
               MeasureText(device, font_, entityLine_.data(), static_cast<int>(entityLine_.size())));
  frameWidth_ = static_cast<int16_t>(widest + 6);
}

void EntityPlaceholderItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || !font_) return;
  const int w = frameWidth_;
  const int h = frameHeight_;
  device->SelectColor(device->TextColor());
  device->DrawRect(x + 1, y - h, x + w + 1, y);
  // The shadow is two lines one unit outside the frame, along the bottom and the right side.
  device->DrawLine(x + 3, y + 1, x + w + 2, y + 1);
  device->DrawLine(x + w + 2, y - h + 2, x + w + 2, y + 1);
  // Selected through the device, so the next word in another font selects its own again.
  device->SelectFont(font_);
  const int ascent = font_->Ascent();
  const int descent = font_->Descent();
  // With ascent 12, descent 3 and height 40 the baselines fall at y - 23 and y - 6, so the first
  // line's top is 5 below the frame's top and the second line's bottom is 3 above its bottom.
  device->DrawText(x + 5, y - 2 * descent - ascent - 5, notationLine_.data(),
                   static_cast<int>(notationLine_.size()));
  device->DrawText(x + 5, y - descent - 3, entityLine_.data(), static_cast<int>(entityLine_.size()));
}

// ---- PictureItem

PictureItem::PictureItem(EntityRefBox* box, PlacedGraphic* renderer)
    : DisplayItem(box), renderer_(renderer) {}

PictureItem::~PictureItem() { GiveBack(renderer_, Box()->Format()); }

EntityRefBox* PictureItem::RefBox() const { return static_cast<EntityRefBox*>(Box()); }

// The renderer is used unchecked here and in the other methods, so a PictureItem must be built
// with one.
int PictureItem::Ascent() { return renderer_->Height() - renderer_->Descent(); }
int PictureItem::Descent() { return renderer_->Descent(); }
int PictureItem::Width() { return renderer_->Width(); }

bool PictureItem::HasArea() const { return renderer_->Width() > 0 && renderer_->Height() > 0; }

void PictureItem::PaintSelection(PaintSpan* span) {
  if (!span || !span->range) return;
  OutputDevice* device = CurrentOutputDevice();
  const int32_t start = StartPos();
  // The picture fills the single position from start to start + 1. A range that ends at start or
  // begins at start + 1 does not touch it, and an empty range at start selects nothing. The
  // inverted area has the span's height, not the picture's.
  if (device && span->range->Start() < start + 1 && span->range->End() > start)
    device->InvertRect(span->left, span->top, span->left + Width(), span->top + span->height);
}

void PictureItem::Paint(int x, int y) {
  // Set before each drawing, since the option belongs to whichever view is current.
  renderer_->SetOutlinesShown((CurrentPictureOptions() & kViewOutlinesHotspots) != 0);
  renderer_->Draw(x, y - Ascent(), false);
}

int PictureItem::MinWidth() {
  // When the view does not fit pictures, the full width is also the minimum, which matches
  // FitWidth doing nothing then.
  return CurrentPictureOptions() & kViewFitsPictures ? renderer_->MinWidth() : Width();
}

void PictureItem::FitWidth(int width) {
  if (CurrentPictureOptions() & kViewFitsPictures)
    renderer_->ShrinkToWidth(std::max(width, static_cast<int>(renderer_->MinWidth())));
}

void PictureItem::SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) {
  if (pageHeight > 0 && PrintFitGraphics()) {
    // The picture is shrunk into the space left only when that is at least 76 percent of the page,
    // as the division rounds down. On a page of 800, 640 left (80 percent) gives a limit of 640,
    // while 600 left (75 percent) gives 800, the whole page.
    const int limit = int64_t{spaceLeft} * 100 / pageHeight > 75 ? spaceLeft : pageHeight;
    if (renderer_->Height() > limit) renderer_->ShrinkToHeight(limit);
  }
  // The picture is appended whole whether or not it was shrunk; it is not cut into pieces.
  items.Append(this);
}

Hotspot* PictureItem::HotspotUnder(int x, int y) const {
  // Shifts the item's point by the renderer's display offset, because hotspots are looked up in
  // the graphic's own coordinates.
  return renderer_->HotspotAt(x + renderer_->DisplayX(), y + renderer_->DisplayY());
}

void* PictureItem::HotspotAt(int x, int y) {
  Hotspot* hotspot = HotspotUnder(x, y);
  return hotspot ? hotspot->Anchor() : nullptr;
}

int PictureItem::CursorShapeAt(int x, int y) {
  // A hotspot decides the cursor even when the picture is inside a link.
  if (Hotspot* hotspot = HotspotUnder(x, y)) return HotspotCursor(*hotspot);
  return RefBox()->IsLink() ? 1 : 0;
}

int PictureItem::MouseDown(int x, int y, MouseTrack& track) {
  // The order sets what a press means: first a hotspot, then the link around the picture, then a
  // region if the view allows one. The track's state records the choice for the later drag calls
  // and Activate.
  Hotspot* hotspot = HasArea() ? HotspotUnder(x, y) : nullptr;
  if (hotspot) {
    const GraphicRegion& rect = hotspot->Rect();
    // 64-bit, so that the products with grid coordinates can't overflow. On a grid of 2048, a
    // display width of 400 and a hotspot with x 512 and w 1024 give left 100 and right 300.
    const int64_t w = renderer_->DisplayWidth();
    const int64_t h = renderer_->DisplayHeight();
    track.left = static_cast<int>(w * rect.x / Hotspot::kGrid);
    track.top = static_cast<int>(h * rect.y / Hotspot::kGrid);
    track.right = static_cast<int>(w * (rect.x + rect.w) / Hotspot::kGrid);
    track.bottom = static_cast<int>(h * (rect.y + rect.h) / Hotspot::kGrid);
    track.state = kHotspotPress;
    return 1;
  }
  if (RefBox()->IsLink()) {
    track.SetItemRect(*this);
    track.state = kLinkPress;
    return 1;
  }
  if (!HasArea() || !(CurrentPictureOptions() & kViewPictureRegions)) return 0;
  if (LayoutView* view = CurrentView()) view->ClearSelection();
  track.SetItemRect(*this);
  // Packs the start point into one number: at width 300 the point (20, 5) becomes 1520. This needs
  // x from 0 to width - 1 and y not negative, which also keeps the state apart from the negative
  // press constants.
  track.state = x + y * renderer_->Width();
  return 1;
}

// Undoes the packing: 1520 at width 300 gives 1520 % 300 = 20 here and 1520 / 300 = 5 in StartY.
// The width must be the one used when packing, and not 0.
int PictureItem::StartX(const MouseTrack& track) const { return track.state % renderer_->Width(); }
int PictureItem::StartY(const MouseTrack& track) const { return track.state / renderer_->Width(); }

// Draws the rectangle from the region's start to the given point. The callers draw the same
// rectangle a second time to take it away, so the calls must pair up.
void PictureItem::FocusTo(const MouseTrack& track, int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device || track.state < 0) return;
  const int left = track.x;
  const int top = track.y - Ascent();
  device->DrawFocusRect(left + StartX(track), top + StartY(track), left + x, top + y);
}

// Showing and hiding a link press both come here: the second inversion undoes the first, so an
// unpaired call leaves the picture inverted.
void PictureItem::InvertItem(const MouseTrack& track) {
  if (OutputDevice* device = CurrentOutputDevice()) {
    const int top = track.y - Ascent();
    device->InvertRect(track.x + track.left, top + track.top, track.x + track.right,
                       top + track.bottom);
  }
}

// A region shows nothing at this stage; its first rectangle comes from DragStarted.
void PictureItem::ShowDragFeedback(MouseTrack& track) {
  if (track.state == kHotspotPress)
    renderer_->SelectHotspot(HotspotUnder(track.curX, track.curY));
  else if (track.state == kLinkPress)
    InvertItem(track);
}

void PictureItem::DragStarted(MouseTrack& track) {
  if (track.state >= 0) FocusTo(track, track.curX, track.curY);
}

void PictureItem::TurnIntoRegion(MouseTrack& track) {
  // The old feedback must go first, while the state still tells which kind was shown; the last
  // line overwrites it. Callers have checked that the picture has an area and that the previous
  // point is not negative.
  if (track.state == kLinkPress)
    InvertItem(track);
  else
    renderer_->DeselectHotspot();
  if (LayoutView* view = CurrentView()) view->ClearSelection();
  track.SetItemRect(*this);
  track.state = track.prevX + track.prevY * renderer_->Width();
}

int PictureItem::DragFeedbackValid(MouseTrack& track) {
  if (track.state >= 0) {
    // Erases the old rectangle before drawing the new one. Rectangles are drawn only for points
    // inside, so a previous point outside left nothing to erase.
    if (track.IsPrevInside()) FocusTo(track, track.prevX, track.prevY);
    if (track.IsCurInside()) FocusTo(track, track.curX, track.curY);
  } else if (HasArea() && (CurrentPictureOptions() & kViewPictureRegions) && track.prevX >= 0 &&
             track.prevY >= 0) {
    TurnIntoRegion(track);
    // Only the current rectangle is drawn, as a region that has just begun has no earlier one.
    if (track.IsCurInside()) FocusTo(track, track.curX, track.curY);
  }
  return 1;
}

void PictureItem::RedrawDragFeedback(MouseTrack& track) {
  if (!track.IsCurInside()) return;
  if (track.state == kLinkPress) {
    InvertItem(track);
  } else if (track.state == kHotspotPress) {
    // Puts back the outline of the hotspot already selected, without selecting it again.
    if (Hotspot* selected = renderer_->Selected()) renderer_->XorHotspotOutline(*selected);
  } else {
    FocusTo(track, track.curX, track.curY);
  }
}

int PictureItem::DragEnded(MouseTrack& track) {
  // Applies the same conditions as DragFeedbackValid, for a press that is still on a hotspot or
  // link, but draws no rectangle.
  if (track.state < 0 && HasArea() && (CurrentPictureOptions() & kViewPictureRegions) &&
      track.prevX >= 0 && track.prevY >= 0)
    TurnIntoRegion(track);
  return 1;
}

void PictureItem::HideDragFeedback(MouseTrack& track) {
  if (track.state == kLinkPress)
    InvertItem(track);
  else if (track.state == kHotspotPress)
    renderer_->DeselectHotspot();
  else if (track.IsCurInside())
    FocusTo(track, track.curX, track.curY);
}

void PictureItem::Activate(LayoutView* view, MouseTrack& track) {
  LayoutHost* host = CurrentLayoutHost();
  if (track.state == kHotspotPress) {
    // Looked up at the current point, not where the press began, so with no hotspot there nothing
    // is followed. An anchor takes precedence over an element.
    Hotspot* hotspot = HotspotUnder(track.curX, track.curY);
    if (!hotspot) return;
    if (WebAnchor* anchor = hotspot->Anchor()) {
      anchor->Follow(view);
    } else if (ElemNode* element = hotspot->Element(); element && host) {
      // The hotspot's own document comes first; the view's document stands in when it has none.
      SgmlDoc* document = hotspot->Document() ? hotspot->Document() : view ? view->Document() : nullptr;
      host->ResolveLinkEnds(view, document, element, 1);
    }
    return;
  }
  if (track.state == kLinkPress) {
    SgmlDoc* document = view ? view->Document() : nullptr;
    const int32_t start = StartPos();
    ElemNode* element = document ? document->ElemSpanning(start, start + 1) : nullptr;
    // The reference's own node is no element of the text: the link is the one around it.
    while (element && element->GetEntity()) element = element->Parent();
    if (element && host) host->ResolveLinkEnds(view, document, element, 1);
    return;
  }
  if (track.state < 0 || !HasArea() || !view) return;
  const int width = renderer_->Width();
  const int height = renderer_->Height();
  const int sx = ToGrid(StartX(track), width);
  const int sy = ToGrid(StartY(track), height);
  const int cx = ToGrid(track.curX, width);
  const int cy = ToGrid(track.curY, height);
  // Compared in pixels, so a drag with no width or no height highlights nothing.
  if (StartX(track) == track.curX || StartY(track) == track.curY) return;
  GraphicRegion region;
  // The smaller coordinate and the absolute difference make the drag's direction irrelevant. On a
  // 400 by 400 picture, dragging from (200, 50) to (100, 150) gives grid points (1024, 256) and
  // (512, 768), so the region has x 512, y 256, w 512 and h 512.
  region.x = std::min(sx, cx);
  region.y = std::min(sy, cy);
  region.w = std::abs(sx - cx);
  region.h = std::abs(sy - cy);
  view->HiliteRegion(ExtIdOf(RefBox()), std::make_unique<Hotspot>(region));
}

}  // namespace vm
