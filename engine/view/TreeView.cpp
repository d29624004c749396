// The element-tree view: geometry, walks, painting, mouse, keys and scrolling.
#include "view/TreeView.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "layout/FontCache.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "view/ViewPlaces.h"

namespace vm {

namespace {

// Lays a document's open elements out as a tree of boxes, then draws, hit-tests and scrolls it.
// Painting, measuring, hit-testing and locating an element all go through WalkTree, so they agree
// on where a box lies; only the origin, the lower limit and the callbacks differ. Box sizes come
// from the font once, in the constructor, and Measure must run again whenever a branch opens or
// closes. Mouse, key and scroll handlers change the scroll offsets and ask for a repaint, and
// OnPaint then brings the offsets into range and updates the bars.
constexpr unsigned kVkPrior = 0x21;
constexpr unsigned kVkNext = 0x22;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkDown = 0x28;

// What the tree view tells the surface's cursor request: itself as the asking view, and the
// hit kinds under the mouse.
constexpr int kTreeAsker = 4;
constexpr int kHitNothing = 0;
constexpr int kHitName = 7;
constexpr int kHitOpenExpander = 8;
constexpr int kHitClosedExpander = 9;
constexpr int kHitLeafExpander = 10;

bool Collapsed(const ElemNode* element) { return (element->Flags() & kNodeCollapsed) != 0; }
// Both tests are needed: closing a branch marks its leaves as collapsed too, so the mark alone
// does not mean that children are hidden.
bool ShowsChildren(const ElemNode* element) { return element->FirstChild() && !Collapsed(element); }

int Clamp16(int value) { return std::clamp(value, 0, 0x7FFF); }

// Saturates instead of wrapping, so a sum made in 64 bits can be stored in the 32-bit scroll and
// size members.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One open element whose children the walk is going through: the child it is at, the column
// of the children and the mid-heights of the first child's row and of the current one.
struct Level {
  ElemNode* child;
  int64_t x;
  int64_t firstMid;
  int64_t lastMid;
};

// Visits the open part of the tree in drawing order, each element with its box corner, on an
// explicit stack. The walk stops for good at the first box that starts below `bottom` (the
// elements after it lie lower still) and when `visit` answers true. `close` hears of each level
// left, with the children's column and the mid-heights of its first and last child; a level
// left at a stop below the window gets a last mid-height below `bottom` when more children
// follow.
template <typename Visit, typename Close>
void WalkTree(ElemNode* root, int64_t x, int64_t y, int64_t column, int64_t row, int64_t half,
              int64_t bottom, Visit visit, Close close) {
  std::vector<Level> stack;
  ElemNode* node = root;
  while (node) {
    // y never decreases along the walk, which is why the first box below the limit can end it.
    // Callers that pass the largest int64_t as bottom never get here, so bottom + row cannot
    // overflow for them.
    if (y > bottom) {
      for (size_t i = stack.size(); i-- > 0;) {
        Level& level = stack[i];
        // The innermost level's current child is the very box that ended the walk, so that level
        // runs past the window in any case; an outer level does so only if its child has a further
        // sibling.
        const bool more = i + 1 == stack.size() || level.child->NextSibling();
        close(level.x, level.firstMid, more ? std::max(level.lastMid, bottom + row) : level.lastMid);
      }
      return;
    }
    if (visit(node, x, y)) return;
    if (ShowsChildren(node)) {
      x += column;
      // A first child shares its parent's row: x moves one column right and y stays. First and
      // last mid-height start out equal, and remain so for an only child.
      stack.push_back({node->FirstChild(), x, y + half, y + half});
      node = node->FirstChild();
      continue;
    }
    node = nullptr;
    // Climbs until some level has a next sibling, closing each finished level on the way. Only a
    // step to a sibling starts a new row. When the stack runs empty, node is still null and the
    // outer loop ends.
    while (!stack.empty()) {
      Level& level = stack.back();
      if (ElemNode* next = level.child->NextSibling()) {
        y += row;
        level.child = next;
        level.lastMid = y + half;
        x = level.x;
        node = next;
        break;
      }
      close(level.x, level.firstMid, level.lastMid);
      stack.pop_back();
    }
  }
}

// The widest name among the element types the document uses.
int WidestTypeName(OutputDevice* device, FontEntry* font, SgmlDoc* document) {
  int widest = 0;
  for (ElemTypeUse* use = document->FirstElementType(); use; use = use->NextUse()) {
    const char* name = use->Type() ? use->Type()->NameText() : nullptr;
    if (name) widest = std::max(widest, MeasureText(device, font, name, static_cast<int>(std::strlen(name))));
  }
  return widest;
}

}  // namespace

// A box corner in tree coordinates: the root at 0,0, with neither margin nor scroll offset
// applied. 64 bits keep deep or long trees from overflowing.
struct TreeView::Place {
  int64_t x;
  int64_t y;
};

TreeView::TreeView(ViewSurface* surface, SgmlDoc* document) : View(surface), document_(document) {
  if (document_) document_->AddRef();
  OutputDevice* device = Device();
  font_ = device ? device->DefaultFont(0, 0) : nullptr;
  if (font_) {
    // The name sits to the right of a square as wide as the box is high, which serves as the
    // expander. With Ascent() 12, Descent() 4 and a widest name of 70, the box is 18 high and 70 +
    // 18 + 4 = 92 wide. Without a font both sizes stay 0.
    boxHeight_ = Clamp16(font_->Ascent() + font_->Descent() + 2);
    const int widest = document_ ? WidestTypeName(device, font_, document_) : 0;
    boxWidth_ = Clamp16(widest + boxHeight_ + 4);
  }
  // Has to come after the box sizes, from which the column and row steps are made.
  Measure();
}

TreeView::~TreeView() {
  if (font_) font_->ReleaseUse();
  if (document_) document_->Release();
}

void TreeView::AddRef() {
  if (uses_ < UINT16_MAX) ++uses_;
}

// The last release deletes the view, so a caller must not touch it afterwards unless it holds
// another use.
void TreeView::Release() {
  if (uses_ > 0 && --uses_ == 0) delete this;
}

void TreeView::DetachFromWindow() {
  if (ViewSurface* surface = Surface()) surface->DetachClient();
}

// Replaces the base's outright delete by giving up one use, so a click still running in
// OnLButtonUp keeps the view alive. The link is dropped first, since otherwise the base destructor
// would reach for a surface that is going away.
void TreeView::OnDeviceGone() {
  ForgetDevice();
  Release();
}

void TreeView::Repaint() {
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

void TreeView::ReadExtent() {
  if (OutputDevice* device = Device()) {
    viewWidth_ = device->Width();
    viewHeight_ = device->Height();
  }
}

void TreeView::Measure() {
  const int64_t column = boxWidth_ + kGap;
  const int64_t row = boxHeight_ + kGap;
  int64_t width = column;
  int64_t lastY = 0;
  if (ElemNode* root = document_ ? document_->Root() : nullptr) {
    // The walk starts x at one column rather than 0, so x is each box's right edge plus the gap.
    // With a column of 100 and a row of 26, a root with three leaf children has x up to 200 and
    // lastY 52, giving 210 by 88 once the 10 for both margins is added.
    WalkTree(
        root, column, 0, column, row, 0, std::numeric_limits<int64_t>::max(),
        [&](ElemNode*, int64_t x, int64_t y) {
          width = std::max(width, x);
          lastY = y;
          return false;
        },
        [](int64_t, int64_t, int64_t) {});
  }
  treeWidth_ = Clamp32(width + 10);
  treeHeight_ = Clamp32(lastY + row + 10);
}

void TreeView::OnPaint() {
  OutputDevice* device = Device();
  if (!device) return;
  ReadExtent();
  if (viewWidth_ <= 0 || viewHeight_ <= 0) return;
  // Dragging, the wheel and OnScroll may leave the offsets outside the tree; here they are
  // limited. A tree 500 high in a window of 200 turns an offset of 900 into 300. A tree smaller
  // than the window gives a negative limit, which the outer max turns into 0.
  scrollX_ = std::max(0, std::min(scrollX_, treeWidth_ - viewWidth_));
  scrollY_ = std::max(0, std::min(scrollY_, treeHeight_ - viewHeight_));
  device->SelectFont(font_);
  device->SelectColor(device->TextColor());
  DrawTree();
  UpdateBars();
}

void TreeView::DrawTree() {
  ElemNode* root = document_ ? document_->Root() : nullptr;
  OutputDevice* device = Device();
  if (!root || !device) return;
  const int64_t column = boxWidth_ + kGap;
  const int64_t row = boxHeight_ + kGap;
  WalkTree(
      root, kMargin - int64_t{scrollX_}, kMargin - int64_t{scrollY_}, column, row, boxHeight_ / 2,
      viewHeight_,
      [&](ElemNode* element, int64_t x, int64_t y) {
        // Skips boxes outside the window but goes on walking, as later ones may be visible. The
        // test also keeps the coordinates small enough for the casts to int; the walk's own limit
        // bounds y from below the window.
        if (y + boxHeight_ >= 0 && x + boxWidth_ >= 0 && x <= viewWidth_)
          DrawBox(element, static_cast<int>(x), static_cast<int>(y));
        return false;
      },
      [&](int64_t x, int64_t firstMid, int64_t lastMid) {
        // An only child needs no vertical line: the short line DrawBox draws from its parent's
        // edge is enough.
        if (firstMid == lastMid) return;
        // Cuts the line to just around the window, so that a branch with thousands of rows above
        // or below it still gives coordinates that fit an int.
        const int64_t top = std::max<int64_t>(firstMid, -boxHeight_);
        const int64_t bottom = std::min<int64_t>(lastMid, viewHeight_);
        if (x - 4 < 0 || x - 4 > viewWidth_ || top > bottom || bottom < 0) return;
        device->DrawLine(static_cast<int>(x - 4), static_cast<int>(top), static_cast<int>(x - 4),
                         static_cast<int>(bottom));
      });
}

void TreeView::DrawBox(ElemNode* element, int x, int y) {
  OutputDevice& device = *Device();
  const int w = boxWidth_;
  const int h = boxHeight_;
  device.DrawRect(x, y, x + w, y + h);
  device.DrawLine(x + 1, y + h + 1, x + w + 2, y + h + 1);
  device.DrawLine(x + w + 1, y + 1, x + w + 1, y + h + 1);
  // An element with at least one attribute value gets a second frame, two pixels outside the box.
  AttrValue* const* values = element->GetAttrs();
  if (values && *values) device.DrawRect(x - 2, y - 2, x + w + 2, y + h + 2);
  const char* name = element->TypeNameText();
  if (name && font_)
    device.DrawText(x + h + 1, y + font_->Ascent() + 1, name, static_cast<int>(std::strlen(name)));
  if (element->FirstChild() && Collapsed(element)) {
    device.DrawLine(x + 2, y + 2, x + h - 2, y + h - 2);
    device.DrawLine(x + h - 2, y + 2, x + 2, y + h - 2);
  }
  if (ElemNode* parent = element->Parent()) {
    // A first child is joined to its parent's right edge, a later one to the vertical line four
    // pixels to its left. With boxes 92 wide and the parent at x 5, the children stand at 105: the
    // first line starts at 97, the others at 101.
    const int from = parent->FirstChild() == element ? x - kGap : x - 4;
    device.DrawLine(from, y + h / 2, x, y + h / 2);
  }
  // Comes last because it inverts what is already drawn; one pixel inside, it leaves the frame as
  // it is.
  if (element == selected_) device.InvertRect(x + 1, y + 1, x + w - 1, y + h - 1);
}

void TreeView::UpdateBars() {
  ViewSurface* surface = Surface();
  if (!surface) return;
  if (viewHeight_ < treeHeight_) {
    // The bits record which bars the surface was told to show, so showing and hiding happen only
    // on a change, while range and position are sent at every paint.
    if (!(scrollBars_ & kVBarShown)) {
      surface->ShowVScroll();
      scrollBars_ |= kVBarShown;
    }
    surface->SetVScroll(scrollY_, viewHeight_, treeHeight_);
  } else if (scrollBars_ & kVBarShown) {
    surface->HideVScroll();
    scrollBars_ &= ~kVBarShown;
  }
  if (viewWidth_ < treeWidth_) {
    if (!(scrollBars_ & kHBarShown)) {
      surface->ShowHScroll();
      scrollBars_ |= kHBarShown;
    }
    surface->SetHScroll(scrollX_, viewWidth_, treeWidth_);
  } else if (scrollBars_ & kHBarShown) {
    surface->HideHScroll();
    scrollBars_ &= ~kHBarShown;
  }
}

TreeView::Hit TreeView::NodeAt(int x, int y) {
  Hit hit;
  ElemNode* root = document_ ? document_->Root() : nullptr;
  if (!root) return hit;
  // A window whose first paint is still to come has its extent already.
  ReadExtent();
  // Uses the same origin and steps as DrawTree, so a point hits the box seen there. The half
  // height is 0 because no lines are drawn from this walk.
  WalkTree(
      root, kMargin - int64_t{scrollX_}, kMargin - int64_t{scrollY_}, boxWidth_ + kGap,
      boxHeight_ + kGap, 0, viewHeight_,
      [&](ElemNode* element, int64_t left, int64_t top) {
        if (x < left || x > left + boxWidth_ || y < top || y > top + boxHeight_) return false;
        hit = {element, static_cast<int>(x - left), static_cast<int>(y - top)};
        return true;
      },
      [](int64_t, int64_t, int64_t) {});
  return hit;
}

int TreeView::HitKindAt(int x, int y) {
  Hit hit = NodeAt(x, y);
  if (!hit.element) return kHitNothing;
  // The leading square, boxHeight_ wide, is the expander; OnLButtonUp divides the box at the same
  // place.
  if (hit.x >= boxHeight_) return kHitName;
  if (!hit.element->FirstChild()) return kHitLeafExpander;
  return Collapsed(hit.element) ? kHitClosedExpander : kHitOpenExpander;
}

void TreeView::OnMouseMove(int x, int y) {
  ViewSurface* surface = Surface();
  if (dragging_) {
    // Up to three pixels of movement still count as a click. After that every move pans, and the
    // first step includes the whole way from the press: pressed at x 100, a move to 102 does
    // nothing, and one to 90 then adds 10 to scrollX_.
    if (panning_ || std::abs(x - dragX_) > 3 || std::abs(y - dragY_) > 3) {
      panning_ = true;
      scrollX_ = Clamp32(int64_t{scrollX_} + dragX_ - x);
      scrollY_ = Clamp32(int64_t{scrollY_} + dragY_ - y);
      dragX_ = x;
      dragY_ = y;
      Repaint();
    }
    if (surface) surface->SetHitCursor(x, y, kTreeAsker, kHitNothing, 1);
    return;
  }
  if (surface) surface->SetHitCursor(x, y, kTreeAsker, HitKindAt(x, y), 0);
}

void TreeView::OnLButtonDown(int x, int y, int) {
  dragging_ = true;
  panning_ = false;
  dragX_ = x;
  dragY_ = y;
}

void TreeView::OnLButtonUp(int x, int y) {
  // The selection may re-enter the engine and close the window: the view stays until the end.
  AddRef();
  dragging_ = false;
  if (!panning_) {
    // Cleared before the hit test, so a click on empty space or on an expander also removes the
    // selection.
    selected_ = nullptr;
    Hit hit = NodeAt(x, y);
    if (hit.element && hit.x < boxHeight_) {
      ElemNode* element = hit.element;
      if (element->FirstChild()) {
        if (Collapsed(element)) {
          element->SetFlags(element->Flags() & ~kNodeCollapsed);
        } else {
          // The whole subtree closes, so reopening shows the children closed.
          for (ElemNode* node = element; node;) {
            node->SetFlags(node->Flags() | kNodeCollapsed);
            if (node->FirstChild()) {
              node = node->FirstChild();
              continue;
            }
            while (node != element && !node->NextSibling()) node = node->Parent();
            node = node == element ? nullptr : node->NextSibling();
          }
        }
        Measure();
      }
    } else if (hit.element) {
      selected_ = hit.element;
      OnSelect(hit.element);
    }
    Repaint();
  }
  panning_ = false;
  // Must stay the last step: if the window went during OnSelect, this deletes the view.
  Release();
}

void TreeView::OnSelect(ElemNode* element) {
  if (ViewPlaces* places = CurrentViewPlaces())
    places->ShowRange(document_, element, document_, static_cast<int32_t>(element->Start()),
                      static_cast<int32_t>(element->End() - element->Start()), 0);
}

void TreeView::OnKey(unsigned virtualKey) {
  switch (virtualKey) {
    case kVkPrior:
      OnScroll(false, kScrollPageBack, 0);
      break;
    case kVkNext:
      OnScroll(false, kScrollPageOn, 0);
      break;
    case kVkUp:
      OnScroll(false, kScrollLineBack, 0);
      break;
    case kVkDown:
      OnScroll(false, kScrollLineOn, 0);
      break;
    default:
      break;
  }
}

void TreeView::OnScroll(bool horizontal, int code, int thumb) {
  ReadExtent();
  // A reference, so one body serves both axes and the result goes straight into the chosen member.
  int32_t& scroll = horizontal ? scrollX_ : scrollY_;
  const int64_t extent = horizontal ? viewWidth_ : viewHeight_;
  int64_t value = scroll;
  switch (code) {
    case kScrollPageBack:
      // A page is four fifths of the window, so some of the old content stays visible: 400 of 500
      // pixels.
      value -= extent * 4 / 5;
      break;
    case kScrollLineBack:
      value -= kLineStep;
      break;
    case kScrollLineOn:
      value += kLineStep;
      break;
    case kScrollPageOn:
      value += extent * 4 / 5;
      break;
    case kScrollThumb:
      // The vertical bar works on 0..8192; 64 bits, as a tall tree times the thumb passes 32.
      value = horizontal ? thumb : int64_t{treeHeight_} * thumb / 8192;
      break;
    default:
      return;
  }
  scroll = Clamp32(value);
  Repaint();
}

void TreeView::OnWheel(int lines, int, int, int) {
  // Positive line counts move towards the top: 3 lines take 30 off the offset.
  scrollY_ = Clamp32(int64_t{scrollY_} - int64_t{lines} * kLineStep);
  Repaint();
}

void TreeView::OnAutoScroll(int dx, int dy) {
  ReadExtent();
  // Returns the part of the step that the tree allows: at offset 290 with a limit of 300, a step
  // of 20 gives 10. At the edge it gives 0, and the view is not repainted for nothing.
  auto cut = [](int32_t scroll, int delta, int32_t tree, int view) {
    const int64_t high = std::max<int64_t>(0, int64_t{tree} - view);
    return std::clamp<int64_t>(int64_t{scroll} + delta, 0, std::max<int64_t>(high, 0)) - scroll;
  };
  const int64_t x = cut(scrollX_, dx, treeWidth_, viewWidth_);
  const int64_t y = cut(scrollY_, dy, treeHeight_, viewHeight_);
  if (x == 0 && y == 0) return;
  scrollX_ = Clamp32(scrollX_ + x);
  scrollY_ = Clamp32(scrollY_ + y);
  Repaint();
}

void TreeView::ShowElement(ElemNode* element) {
  ElemNode* root = document_ ? document_->Root() : nullptr;
  if (!root || !element) return;
  bool opened = false;
  // Opens the element itself as well as its ancestors. The walk below enters open branches only,
  // so it would miss the element under a closed one.
  for (ElemNode* node = element; node; node = node->Parent()) {
    if (Collapsed(node)) {
      node->SetFlags(node->Flags() & ~kNodeCollapsed);
      opened = true;
    }
  }
  if (opened) Measure();
  ReadExtent();
  ElemNode* previous = selected_;
  selected_ = element;
  bool found = false;
  Place place{0, 0};
  // Locating walks the whole open tree: the box may lie anywhere below the window.
  WalkTree(
      root, 0, 0, boxWidth_ + kGap, boxHeight_ + kGap, 0, std::numeric_limits<int64_t>::max(),
      [&](ElemNode* node, int64_t x, int64_t y) {
        if (node != element) return false;
        place = {x, y};
        found = true;
        return true;
      },
      [](int64_t, int64_t, int64_t) {});
  // An element that the walk from the root does not reach leaves the earlier selection and the
  // scroll offsets as they were.
  if (!found) {
    selected_ = previous;
    return;
  }
  const int64_t left = place.x + kMargin - scrollX_;
  const int64_t top = place.y + kMargin - scrollY_;
  // A box already wholly visible does not move the picture. Otherwise it goes to about the middle:
  // a box 92 wide at x 300 in a window of 400 gives 300 - 154 = 146, and the next paint limits the
  // offset to the tree.
  if (left < 0 || top < 0 || left + boxWidth_ > viewWidth_ || top + boxHeight_ > viewHeight_) {
    scrollX_ = Clamp32(place.x - (viewWidth_ - boxWidth_) / 2);
    scrollY_ = Clamp32(place.y - (viewHeight_ - boxHeight_) / 2);
  }
  Repaint();
}

}  // namespace vm
