// The document view: a display shown in a window, scrolled to a position, with a selection.
//
// The engine context reaches it through the virtual members below (showing places, history
// steps, dialogs on a view's behalf). A view is counted: it lives while its use count is above 0,
// and the current-view stack holds a use for each level, so a view let go during a callback
// lives to the end of the level. Views belong to the views' list, which they enter and leave
// themselves; the context only borrows them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/NodeList.h"
#include "core/OwnerList.h"
#include "layout/Hotspot.h"
#include "layout/LayoutView.h"
#include "layout/Palette.h"
#include "view/LineWindow.h"
#include "view/View.h"

namespace vm {

class DisplayItem;
class DisplayNode;
class ElemNode;
class ExtId;
class RangeList;
class MarkUnion;
class HitBarTicks;
struct LocateRequest;
class Format;
class Graphic;
class LayoutBox;
class LineBox;
class Navigator;
class PlacedGraphic;
class SgmlDoc;
class StyleSheet;

// A renderer an old line gave back while a resize lays the view out again, kept with the graphic
// and key it was made for until a new item asks for the same pair.
struct ParkedRenderer : ListNode {
  ParkedRenderer(PlacedGraphic* renderer, Graphic* graphic, const void* key)
      : renderer(renderer), graphic(graphic), key(key) {}
  PlacedGraphic* renderer;
  Graphic* graphic;
  const void* key;
};

class DocView : public View, public OwnerListItem, public LayoutView, private LineWindowOwner {
 public:
  // Flag word bits.
  static constexpr uint16_t kHBarShown = 0x0001;
  static constexpr uint16_t kVBarShown = 0x0002;
  static constexpr uint16_t kRecordsHistory = 0x0004;
  static constexpr uint16_t kSelectable = 0x0008;
  static constexpr uint16_t kClickClearsRegion = 0x0010;
  static constexpr uint16_t kShowsHitBar = 0x0020;
  static constexpr uint16_t kShowsOutlines = 0x0040;
  static constexpr uint16_t kRelayoutOnChange = 0x0080;
  static constexpr uint16_t kShowsPartnerSelection = 0x0100;
  static constexpr uint16_t kPartnerShown = 0x0200;
  // The bits the view keeps itself; callers never set them.
  static constexpr uint16_t kViewKeptBits = kHBarShown | kVBarShown | kPartnerShown;

  // A view on the surface showing the display (its use passes to the view), at the front of the
  // view list; the display's page background becomes the view's, and its document leaves the
  // kept-documents cache.
  DocView(ViewSurface* surface, DisplayNode* display, uint16_t flags);
  ~DocView() override;

  void AddRef() override { ++useCount_; }
  // Gives a use back; the last one deletes the view.
  void Release() override;
  int32_t UseCount() const { return useCount_; }

  // 0 nothing to do, 1 repainted, 2 laid out again.
  int SetFlags(uint16_t flags);
  uint16_t Flags() const { return flags_; }
  // Sets or clears kPartnerShown (marks of a selection shown in the boxes); whether it changed.
  bool SetPartnerShown(bool shown) {
    const uint16_t flags = shown ? flags_ | kPartnerShown : flags_ & ~kPartnerShown;
    const bool changed = flags != flags_;
    flags_ = flags;
    return changed;
  }
  // A colour name, or "\pattern(" with an icon name; none clears the background.
  void SetBackground(const char* text);
  ColorEntry* BackgroundColor() const { return bgColor_; }
  DeviceRenderer* BackgroundPattern() const { return bgPattern_; }
  // Lays out again from the top position and repaints, when the device has an area.
  void Relayout() override;
  int32_t TopPos() const { return lines_.TopPos(); }
  // The selection, search hits and marks of the view: text ranges in order, as the search
  // code's range lists hold them.
  NodeList& Marks() { return *marks_; }

  void OnDeviceGone() override;
  int Kind() override { return static_cast<int>(ViewKind::kDocument); }
  virtual void OnDisplayChanged() {}
  virtual void OnSelectionChanged() {}
  virtual void OnContentFits(int width, int height) { (void)width, (void)height; }
  // Shows the partner view's selection as marks; the host-connected views do it.
  virtual void ApplyPartnerSelection() {}
  // The colours of the display, in its palette's order.
  virtual std::vector<PaletteRgb> DisplayColors();
  // The renderer of the style sheet's icon of that name for this view, or none.
  virtual DeviceRenderer* PatternRenderer(const char* iconName) { (void)iconName; return nullptr; }

 protected:
  // A view outside the view list and without a device (test stand-ins).
  DocView();
  // Sets or clears bits the view keeps itself (kViewKeptBits): its bars shown, the partner's
  // selection shown.
  void SetViewBits(uint16_t bits, bool on) {
    bits &= kViewKeptBits;
    flags_ = static_cast<uint16_t>(on ? flags_ | bits : flags_ & ~bits);
  }

 public:
  // The window handle of the view's device; 0 when it has none.
  VmWord Window() override;
  // The display shown, or none.
  DisplayNode* Display() override { return display_; }
  // Whether the view shows nothing, or will once the frames beneath are done with it: a frame
  // that raised a host event asks this afterwards.
  bool StoppedShowing() const { return !display_ || emptying_; }
  // Whether the view may be reused as the target of a jump.
  virtual bool AcceptsJumps() { return true; }
  // The start of the top line; 0 when there is none.
  virtual int32_t FirstVisiblePos();
  // The innermost item at the position lies wholly inside the window.
  virtual bool IsPosVisible(int32_t position);
  // Puts the position at the window top, reusing the laid-out lines when it lies among them; a
  // view that records its places records the one it leaves.
  void GotoPos(int32_t position) override;
  // Replaces the selection by [from, to) and repaints.
  virtual void SelectRange(int32_t from, int32_t to);
  // Asks the device to bring its window to the front.
  void BringToFront() override;
  // The style sheet of the view's display, or none.
  virtual vm::StyleSheet* StyleSheet();
  // The options a view on a host window was opened with (VM_VIEW_...); 0 for the engine's own.
  virtual VmWord HostOptions() { return 0; }
  // Attaches the display at the position; with layout set it lays out and repaints.
  virtual void SetDisplayAt(DisplayNode* display, int32_t position, bool layout) {
    SetDisplay(display, position, layout);
  }
  // Shows the display (its use passes to the view; none: shows nothing) from the position. The
  // place left goes to the history when the view records it; a document no other view shows from
  // its root goes to the kept-documents cache, and the new one comes out of it.
  void SetDisplay(DisplayNode* display, int32_t topPos, bool relayout);
  // The display's root display, or none.
  DisplayNode* RootDisplay();
  // The element the display was made from, kept to find the same place in a display made again.
  ElemNode* RootElement() const { return rootElement_; }
  // The element last made current in the view by activating its item, or none.
  ElemNode* CurrentElement() const { return currentElement_; }
  void SetCurrentElement(ElemNode* element) { currentElement_ = element; }
  // The renderer of a graphic on the view's device for an item of that format, or none when it
  // cannot be placed. The base places nothing.
  virtual PlacedGraphic* RendererFor(Graphic* graphic, const Format* format) {
    (void)graphic;
    (void)format;
    return nullptr;
  }
  // Paints the view's background in the rectangle (device units, right and bottom excluded):
  // its colour, else the device's paper colour.
  void DrawBackground(int left, int top, int right, int bottom) override;
  // The document of the view's display, or none.
  SgmlDoc* Document() override;
  // The navigator the view shows its document with, or none. The base has none.
  vm::Navigator* Navigator() override { return nullptr; }
  // The entry of a navigator display under the pointer; forgotten with the display's boxes.
  LayoutBox* CurrentNavEntry() override { return currentNavEntry_; }
  void SetCurrentNavEntry(LayoutBox* entry) override { currentNavEntry_ = entry; }
  // Shows the position in the view's document the engine's way (nothing without a display); a
  // view on a host window asks the host and its partner first.
  void Jump(ElemNode* element, ElemNode* target, int32_t position) override;
  void ShowElementAttributes(SgmlDoc* document, ElemNode* element) override;

  // ---- Pictures, launch icons and graphic icons (DocViewPictures). The base runs programs and
  // shows graphics and displays through the engine context; a view on a host window asks the
  // host first.
  // The flag bits kViewPictureRegions, kViewOutlinesHotspots and kViewFitsPictures.
  uint16_t PictureOptions() override;
  // Not handled: the icon does its own.
  int ActivateGraphic(ExtId* entity) override { (void)entity; return 0; }
  void LaunchProgram(const std::vector<std::string>& argv, ExtId* entity) override;
  int ShowGraphic(ExtId* entity, const GraphicRegion* region) override;
  void OpenDisplay(SgmlDoc* document, ElemNode* element, DisplayNode* display, int32_t position,
                   int force) override;
  // Scrolls the region of the graphic item at the position into the window: down until the
  // region's bottom meets the window's bottom, never past its top; sideways until its edges are
  // inside, a region as wide as the window centred. Whether the view moved (it repaints then).
  bool BringRegionIntoWindow(int32_t position, const GraphicRegion& region);
  // Where the innermost item at the position stands in the window; none when no line from the
  // top line on holds it.
  std::optional<ItemPlace> ItemPlaceAt(int32_t position) { return lines_.ItemPlaceAt(position); }

  // ---- Links and places (DocViewLinks). The base shows places in the engine's views; a view on a
  // host window asks the host first and shows them on the window's behalf.
  virtual void ShowPosition(SgmlDoc* document, ElemNode* element, SgmlDoc* target,
                            int32_t position, int32_t length, int flags);
  // Not handled: the caller follows the element's links itself.
  int ActivateLink(SgmlDoc* document, ElemNode* element) override { (void)document, (void)element; return 0; }
  // The engine's handling (FollowLinkElement).
  int ActivateLinkElement(ElemNode* element, const LinkRule* rule) override;
  // ShowPosition with flags 0.
  void OpenReference(SgmlDoc* document, ElemNode* element, SgmlDoc* target, int32_t position,
                     int32_t length) override;
  // ShowPosition without an origin.
  void ShowDocPosition(SgmlDoc* document, int32_t position, int32_t length) override;
  // A "TEI-P3" link (the form in any case): the DOC attribute names the entity of the target
  // document (none: this view's), FROM and TO its extended pointers (FROM from this element in
  // this document, else from the target's root; TO relative to FROM's range); the range opens
  // through OpenReference, [0, 0) when FROM does not resolve. Another form shows message 23 and
  // answers 0; otherwise 1.
  int FollowLinkElement(ElemNode* element, const LinkRule* rule);

  // What a display asks of the views showing it before and after it is formatted again: hold the
  // root display while the nodes are made again, then take the new node of the root element
  // (laying out and repainting).
  void ReleaseDisplay() override;
  void RebindDisplay() override;
  // The display was deleted under the view: it is forgotten without a release, and the view
  // leaves the list.
  void DropDeletedDisplay() override;

  // ---- Painting, marks, hit tests and search hits (DocViewPaint, DocViewHits,
  // DocViewSelection).
  // The background, the lines, the marks and the bars; the graphics placed on the device are
  // drawn where the lines put them this time and hidden otherwise.
  void OnPaint() override;
  // The background is filled, tiled or erased over the whole device first.
  bool PaintsWholeDevice() const override { return true; }
  // The visible lines, the marks, the drag range, then both bars.
  virtual void PaintLines();
  // Inverts the marks over the visible lines, as their union (overlapping marks would cancel),
  // and draws the hit-mark bar when it is shown.
  void PaintMarks();
  // The item under a window point and the point relative to it (the innermost item with
  // descend); none when no visible line holds y.
  DisplayItem* ItemAtPoint(int x, int y, int* px, int* py, bool descend);
  // Above the window the top line's far left, below the window or the last line the bottom
  // line's far right.
  DisplayItem* ItemAtPointClamped(int x, int y, int* px, int* py, bool descend);
  // The first non-zero answer of the visible items to the request; 0 when none.
  int FindObject(LocateRequest& request);
  // Marks the hits of the query in the display's element and answers their number; unless flags
  // has kFindNoMove the view moves to a hit it does not show.
  static constexpr int kFindNoMove = 0x10;
  int FindText(const char* text, int flags);
  // Go to a mark: 1 when the view went, 0 when there was none to go to.
  int FirstHit();
  int PrevHit();
  int NextHit();
  int LastHit();
  void ClearSelection() override;
  // Shows query hits through the display's boxes (each counts the hits it shows, as a follower
  // shows its partner's) when there are two or more, and none otherwise (kPartnerShown). Lays the
  // view out again when that changes, and repaints.
  void ShowHits(NodeList& hits);
  // Highlights a region of the entity's graphic (the view takes the region and a use of the
  // entity) on every placement of that entity on the device.
  void HiliteRegion(ExtId* entity, std::unique_ptr<Hotspot> region) override;
  void ClearHilite();
  ExtId* HiliteEntity() const { return hiliteEntity_; }
  Hotspot* HilitedRegion() const { return hiliteRegion_.get(); }
  void OnRendererAttached(DeviceRenderer* renderer) override;
  // ---- end of painting, marks, hit tests and search hits.

  // Inverts the text range [from, to) over the visible lines: painting a range twice leaves the
  // text as it was.
  void RepaintRange(int32_t from, int32_t to) override;
  // The renderer of a graphic for items of the key (any object that tells such items apart):
  // a parked one of the same graphic and key, else none (a screen view places a new one).
  PlacedGraphic* RendererForKey(Graphic* graphic, const void* key) override;
  // Keeps a renderer an item gave back, hidden, while a resize lays out; false otherwise, and
  // the caller releases it.
  bool ParkEmbedded(PlacedGraphic* renderer, const void* key) override;

  // Lazy layout (LineWindow): the whole blocks that touch the window, as lines. Drops the lines
  // and lays out from the position; exact puts the position itself at the window top. Answers
  // the height laid out below the top.
  int LayoutFrom(int32_t position, bool exact) { return lines_.LayoutFrom(position, exact); }

  // Scroll steps, each repainting the window. The vertical ones need a top line.
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void LineLeft();
  void LineRight();
  void PageLeft();
  void PageRight();
  // Sets the horizontal scroll, clamped to the lines' extent.
  void SetScrollX(int x, bool repaint);

  // Keeps the bottom of the top line where it was and lays out again for the new size, handing
  // the renderers the old lines give back to the new items of the same graphic and key.
  void OnSize() override;
  // Tells every visible line where it stands (PlaceItems), with a and b for its items.
  void PlaceLines(int a, intptr_t b) override;

  // The end of the last line whose bottom is inside the window, at least the top line's end.
  int32_t LastVisiblePos() { return lines_.LastVisiblePos(); }
  // The end of the last laid-out line; 0 without lines.
  int32_t LastLinePos() const { return lines_.LastLinePos(); }
  // The line crossing the window's bottom edge, else the last laid-out line; none without lines.
  LineBox* LastVisibleLine() { return lines_.LastVisibleLine(); }
  // The widest left indent + right indent + width of the lines from the top line on.
  int ContentWidth() const { return lines_.ContentWidth(); }
  // Lays out from the position; 1 with the laid-out height and ContentWidth when the lines end
  // before filling `*height` (or without a display, both 0), 0 when they fill it.
  int MeasureFrom(int32_t position, int* width, int* height);

  // What breaks the layout's invariants, empty when they hold.
  std::string CheckLayout() const { return lines_.CheckLayout(); }

  const LineWindow& Lines() const { return lines_; }
  LineBox* TopLine() const { return lines_.TopLine(); }
  int32_t YOffset() const { return lines_.YOffset(); }
  int32_t XOffset() const { return lines_.XOffset(); }
  int32_t XMin() const { return lines_.XMin(); }
  int32_t XMax() const { return lines_.XMax(); }
  // The renderers kept for reuse while a resize lays out; none otherwise.
  NodeList* Parked() const { return parked_.get(); }

  // Scrolling from keys, bars, the wheel and autoscroll; nothing without a display.
  void OnKey(unsigned virtualKey) override;
  void OnScroll(bool horizontal, int code, int thumb) override;
  void OnWheel(int lines, int ctrl, int x, int y) override;
  void OnAutoScroll(int dx, int dy) override;

  // Mouse input (DocViewMouse): a drag selects (the tick scrolls it on while the pointer is
  // outside the window), Shift extends the one mark, a double-click selects a word, a press on the
  // hit-mark bar goes to the nearest mark, and an item that tracks a press is activated when the
  // button comes up over it. One drag runs at a time (TheDragState).
  void OnLButtonDown(int x, int y, int shift) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void OnLButtonDblClk(int x, int y) override;
  void OnTick() override;
  // Follows the pointer: its cursor, the drag's current place, a tracking item's feedback. The
  // tick's call only moves the drag's current place.
  void TrackMouse(int x, int y, bool timer);

 protected:
  LineWindow lines_{*this};
  std::unique_ptr<NodeList> parked_;
  // A bar the new size no longer needs, left while the resize reflowed: it goes once that ends,
  // when the window grew (a bar hidden grows it, one shown shrinks it: no hide and show again
  // without end).
  bool vBarUnneeded_ = false;
  bool hBarUnneeded_ = false;
  int sizedWidth_ = 0;
  int sizedHeight_ = 0;

 private:
  // Asked from inside a host call while a frame beneath lays out or paints this view, a step
  // that drops or moves its lines runs `again` when the outermost engine frame returns instead
  // (`dropped` instead if the view closed meanwhile); true when it waits.
  bool WaitWhileInUse(std::function<void()> again, std::function<void()> dropped = {});
  // Background objects are let go of.
  void ClearBackground();
  // The page background of the display shown, or none.
  void ApplyDisplayBackground();
  // Whether another listed view shows the document from its root element.
  bool OtherViewShowsRoot(SgmlDoc* document);

  LayoutBox* FirstLayoutBox();
  // What the line window asks of its view.
  DisplayNode* LinesDisplay() override { return Display(); }
  SgmlDoc* LinesDocument() override { return Document(); }
  OutputDevice* LinesDevice() override { return Device(); }
  void OpenLinesLevel() override;
  void CloseLinesLevel() override;
  // Tells the subclass what fits, and shows or hides the bars (one a resize's layout no longer
  // needs goes when that layout ends).
  void OnExtentsMeasured(const LineExtents& extents) override;
  // After a resize's reflow: hides the bars it found no longer needed.
  void HideUnneededBars();
  // The display root's text range.
  void RootRange(int32_t* start, int32_t* end);
  void InvalidateWindow();
  // Mouse helpers (DocViewMouse).
  bool OverHitBar(int x);
  void PressHitBar(int y);
  void ExtendSelection(int32_t click);

  int32_t useCount_ = 1;
  // The last point the mouse moved to, as the window's messages carry it.
  int16_t lastMouseX_ = 0;
  int16_t lastMouseY_ = 0;
  std::unique_ptr<NodeList> marks_;
  // Kept with the marks (declared after them, so they go first): the union the paint inverts and
  // the rows of the hit-mark bar's ticks.
  std::unique_ptr<MarkUnion> markUnion_;
  std::unique_ptr<HitBarTicks> hitBarTicks_;
  DisplayNode* display_ = nullptr;
  ElemNode* rootElement_ = nullptr;
  ElemNode* currentElement_ = nullptr;
  LayoutBox* currentNavEntry_ = nullptr;
  uint16_t flags_ = 0;
  // The display waiting to take over is none.
  bool emptying_ = false;
  ColorEntry* bgColor_ = nullptr;
  DeviceRenderer* bgPattern_ = nullptr;  // owned by the device's renderer list

  // Painting and selection helpers (DocViewPaint, DocViewSelection).
  RangeList& MarkList();
  bool SelectionRepaintsWindow();
  void PaintDragRange();
  void SetVerticalBar(ViewSurface& surface, int height);
  // The text the display's boxes span, first box start to last box end, counted again only when
  // the display or its boxes changed.
  struct BoxSpanCache {
    DisplayNode* display = nullptr;
    LayoutBox* first = nullptr;
    uint64_t boxChanges = 0;
    int32_t start = 0;
    int32_t end = 0;
  };
  const BoxSpanCache& BoxSpan();
  BoxSpanCache boxSpan_;
  ExtId* hiliteEntity_ = nullptr;  // one use held
  std::unique_ptr<Hotspot> hiliteRegion_;
};

// Makes the view and its device current with an options byte, holding a use of the view until
// the level is popped (PopCurrentView). A navigator view showing its partner's marks as hit
// counts (kPartnerShown) adds kViewShowsNavigatorHits itself.
void PushCurrentView(DocView* view, uint8_t options = 0);

// A use of the view for the length of a scope: around a call that may raise a host event, whose
// handler may close the view; the view checks Device() afterwards to see whether it was.
class HeldDocView {
 public:
  explicit HeldDocView(DocView* view) : view_(view) { view_->AddRef(); }
  ~HeldDocView() { view_->Release(); }
  HeldDocView(const HeldDocView&) = delete;
  HeldDocView& operator=(const HeldDocView&) = delete;

 private:
  DocView* view_;
};

// A push of the view that pops on every way out of its scope.
class ScopedDocView {
 public:
  explicit ScopedDocView(DocView* view, uint8_t options = 0);
  ~ScopedDocView();
  ScopedDocView(const ScopedDocView&) = delete;
  ScopedDocView& operator=(const ScopedDocView&) = delete;
};

// The renderer as a graphic's placement, or none: background patterns and icons are no placement.
PlacedGraphic* PlacementOf(DeviceRenderer* renderer);

// A x b / the screen's horizontal resolution, b taken as 16 bits: pictures sized for the screen.
int ScaleByScreenDpi(int a, int b);

}  // namespace vm
