// Navigator entry boxes: metrics, splicing, painting and notifications.
#include "layout/NavEntryBox.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "layout/BuiltinIconBox.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutHost.h"
#include "layout/LayoutView.h"
#include "layout/LineBox.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryItem.h"
#include "layout/OutputDevice.h"
#include "layout/TagSet.h"
#include "search/RangeItem.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Counting stops once past this many hits: the count shows ">999" either way.
constexpr int kHitCountLimit = 1000;
constexpr int kLevelIndent = 12;

// Keyed by resolution, the default font measured and whether the icons were loaded: a printer,
// a second screen or another font measures its own.
using MetricsKey = std::tuple<int, int, const FontEntry*, bool>;

// Map nodes stay in place as keys are added, so references handed out by NavMetricsFor remain
// valid.
std::map<MetricsKey, NavMetrics>& MetricsCache() {
  static std::map<MetricsKey, NavMetrics> cache;
  return cache;
}

NavMetrics Measure(OutputDevice* device, FontEntry* font) {
  NavMetrics m;
  LayoutHost* host = CurrentLayoutHost();
  // The icon numbers from kIconNavC to kIconAtNavO must stay consecutive; without a host the icon
  // sizes stay 0.
  for (int icon = kIconNavC; icon <= kIconAtNavO && host; ++icon) {
    // Icon metrics are screen pixels: on this device they take its resolution.
    LayoutHost::IconMetrics icons = host->BuiltinIconMetrics(icon);
    m.iconWidth = std::max(m.iconWidth, device ? device->ScreenToX(icons.width) : icons.width);
    m.iconHeight = std::max(m.iconHeight, device ? device->ScreenToY(icons.height) : icons.height);
  }
  if (font) {
    // Digits may differ in width, so the widest one taken three times sizes the hit column for any
    // count up to 999.
    for (char digit = '0'; digit <= '9'; ++digit) {
      const char text[3] = {digit, digit, digit};
      m.hitDigitsWidth = std::max(m.hitDigitsWidth, MeasureText(device, font, text, 3));
    }
    m.fontAscent = font->Ascent();
    m.fontDescent = font->Descent();
  }
  m.rowHeight = std::max(m.iconHeight, m.fontAscent + m.fontDescent);
  return m;
}

}  // namespace

const NavMetrics& NavMetricsFor(OutputDevice* device) {
  FontEntry* font = device ? device->DefaultFont(0, 0) : nullptr;
  // Without a device the key falls back to 96 dpi and no font. The last part keeps sizes measured
  // before a host existed from being reused once there is one.
  MetricsKey key{device ? device->DpiX() : 96, device ? device->DpiY() : 96, font,
                 CurrentLayoutHost() != nullptr};
  auto& cache = MetricsCache();
  auto at = cache.find(key);
  if (at == cache.end()) at = cache.emplace(key, Measure(device, font)).first;
  if (font) font->ReleaseUse();
  return at->second;
}

NavEntryBox::NavEntryBox(ElemNode* entry, ElemNode* title, CharFormat* format, int level,
                         uint32_t titleFlags, NodeList* list)
    : LayoutBox(title ? static_cast<int32_t>(title->Start()) : 0, format),
      entry_(entry),
      title_(title),
      list_(list),
      level_(level) {
  if (titleFlags & kTitleLocate) flags_ |= kLocate;
}

NavEntryBox::~NavEntryBox() {
  // A collapsed entry's children are its own; an expanded one's are in the display's list.
  // Unlinked one at a time so a deep chain of entries does not recurse through the lists.
  while (ListNode* child = children_.PopFirst()) delete child;
  titleBoxes_.DeleteAll();
}

// The sibling links record the tree whether or not the child is visible; the node itself goes into
// the display's list under an expanded parent, else into children_.
void NavEntryBox::AddChild(NavEntryBox* child) {
  child->parent_ = this;
  child->prevSibling_ = lastChild_;
  if (lastChild_) lastChild_->nextSibling_ = child;
  else firstChild_ = child;
  lastChild_ = child;
  if (IsExpanded()) {
    // If the previous child P is expanded and its last child Q is collapsed, the walk goes P, Q
    // and stops, so the new child lands behind Q and not between P and its children.
    NavEntryBox* after = this;
    // Behind the last listed descendant of the previous child.
    for (NavEntryBox* at = child->prevSibling_; at; at = at->IsExpanded() ? at->lastChild_ : nullptr)
      after = at;
    if (NodeList* list = Containing()) list->InsertAfter(after, child);
  } else {
    children_.Append(child);
  }
}

// Finds the list this box sits in by climbing through expanded parents: up to the top entry's
// list_, or to the children_ of the first collapsed parent on the way. Its own expanded state
// plays no part.
NodeList* NavEntryBox::Containing() {
  if (!parent_) return list_;
  return parent_->IsExpanded() ? parent_->Containing() : &parent_->children_;
}

bool NavEntryBox::Expand() {
  if (!firstChild_ || IsExpanded()) return false;
  NodeList* list = Containing();
  if (!list) return false;
  // Moving the insertion point along keeps the order: children A and B end up as this, A, B, while
  // inserting each behind this would give B, A.
  ListNode* after = this;
  while (ListNode* child = children_.PopFirst()) {
    list->InsertAfter(after, child);
    after = child;
  }
  flags_ |= kExpanded;
  return true;
}

bool NavEntryBox::Collapse() {
  if (!IsExpanded()) return false;
  // Children collapse first, which takes their own descendants back out of the list and leaves
  // just the direct children to remove here.
  for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_) child->Collapse();
  NodeList* list = Containing();
  flags_ &= static_cast<uint8_t>(~kExpanded);
  // The walk uses sibling links because Remove and Append change the list links.
  for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_) {
    if (list) list->Remove(child);
    children_.Append(child);
  }
  return true;
}

// The end is exclusive: an entry from 100 to 200 holds 100 and 199 but not 200, so adjoining
// entries never both claim a position.
bool NavEntryBox::EntryHolds(int32_t position) const {
  return position >= static_cast<int32_t>(entry_->Start()) &&
         position < static_cast<int32_t>(entry_->End());
}

// An expanded entry covers its title alone, as its children are boxes with text of their own; a
// collapsed one stands for the whole entry. From position 100, with the title ending at 120 and
// the entry at 300, that is 20 or 200.
int32_t NavEntryBox::TextLength() {
  ElemNode* to = (IsExpanded() && firstChild_) ? title_ : entry_;
  return static_cast<int32_t>(to->End()) - Position();
}

// The full row counts as descent because Paint places the icons downwards from y.
int NavEntryBox::Descent() { return NavMetricsFor(CurrentOutputDevice()).rowHeight; }

int NavEntryBox::IconColumn() {
  // At level 2 the icon column starts at 24, or at 45 when hits are shown and three digits take
  // 21.
  int column = kLevelIndent * level_;
  if (CurrentViewOptions() & kViewShowsNavigatorHits)
    column += NavMetricsFor(CurrentOutputDevice()).hitDigitsWidth;
  return column;
}

// Uses the widest icon of the set, so the width does not change when the entry expands or becomes
// current.
int NavEntryBox::Width() { return IconColumn() + NavMetricsFor(CurrentOutputDevice()).iconWidth; }

int NavEntryBox::IconNumber() {
  int icon = firstChild_ ? (IsExpanded() ? kIconNavO : kIconNavC) : kIconNavE;
  LayoutView* view = CurrentView();
  // The flag belongs to the box but the current entry to each view, so both must agree. The shift
  // relies on the current icons following the same order as the plain ones.
  if ((flags_ & kCurrent) && view && view->CurrentNavEntry() == this) icon += kIconAtNavC - kIconNavC;
  return icon;
}

// Narrower icons are aligned to the right edge: with a width of 61 and an icon of 12, the icon
// starts at 49.
int NavEntryBox::IconLeft() { return Width() - BuiltinIconWidthOnDevice(IconNumber()); }

int NavEntryBox::IconTop() {
  int icon = IconNumber();
  int height = BuiltinIconAscentOnDevice(icon) + BuiltinIconDescentOnDevice(icon);
  // Centres the icon in the row, then lowers it by the offset EmitItems found for a tall title:
  // row 20, icon 12 and offset 3 give 7.
  return (NavMetricsFor(CurrentOutputDevice()).rowHeight - height) / 2 + iconOffset_;
}

void NavEntryBox::EmitItems(NodeList& items) {
  OutputDevice* device = CurrentOutputDevice();
  const NavMetrics& metrics = NavMetricsFor(device);
  if (titleBoxes_.IsEmpty()) {
    LayoutBox::EmitItems(items);
    return;
  }
  // The title gets what the icon column leaves, less 10: a device 600 wide and a box 61 wide leave
  // 529.
  int available = (device ? device->Width() : 250) - Width() - 10;
  auto* item = new NavEntryItem(this, static_cast<LayoutBox*>(titleBoxes_.First()), available);
  iconOffset_ = 0;
  // The first line with a height decides the offset. A line of 24 in a row of 16 lowers the icon
  // by 4, keeping it level with the middle of that line; lower rows have no effect.
  for (LineBox* line = item->FirstLine(); line; line = line->Next()) {
    int height = line->Height();
    if (height == 0) continue;
    if (height > metrics.rowHeight) iconOffset_ = (height - metrics.rowHeight) / 2;
    break;
  }
  items.Append(item);
}

void NavEntryBox::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  device->DrawIcon(IconNumber(), x + IconLeft(), y + IconTop(), 1);
  // The mark is drawn after the entry's icon and shares its right edge, so it lies on top where
  // they overlap.
  if (flags_ & kMarked) {
    int height = BuiltinIconAscentOnDevice(kIconNavLw) + BuiltinIconDescentOnDevice(kIconNavLw);
    int top = (NavMetricsFor(device).rowHeight - height) / 2 + iconOffset_;
    device->DrawIcon(kIconNavLw, x + Width() - BuiltinIconWidthOnDevice(kIconNavLw), y + top, 1);
  }
}

// Reaches collapsed descendants too, since it follows the sibling links and not the display's
// list.
void NavEntryBox::MarkAll(bool on) {
  if (on) flags_ |= kMarked;
  else flags_ &= static_cast<uint8_t>(~kMarked);
  for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_) child->MarkAll(on);
}

void NavEntryBox::CountHits(NodeList* ranges) {
  int count = 0;
  const int32_t start = static_cast<int32_t>(entry_->Start());
  const int32_t end = static_cast<int32_t>(entry_->End());
  for (ListNode* node = ranges ? ranges->First() : nullptr; node && count <= kHitCountLimit;
       node = node->Next()) {
    auto* range = static_cast<RangeItem*>(node);
    // Ranges must be ordered by start, as the scan ends at the first one starting at or past the
    // entry's end. For an entry from 100 to 200, a range 90 to 100 is not counted and 199 to 205
    // is.
    if (range->Start() >= end) break;
    if (range->End() > start) ++count;
  }
  hitCount_ = static_cast<uint16_t>(count);
  // Children of a collapsed entry are not in the display's list, so they are counted from here;
  // those of an expanded entry are listed boxes that can be notified themselves.
  if (!IsExpanded())
    for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_) child->CountHits(ranges);
}

// Opens the chain of collapsed entries around the position, level by level, until an entry has no
// children or is already expanded.
void NavEntryBox::ExpandAt(int32_t position) {
  if (!EntryHolds(position) || IsExpanded() || !firstChild_) return;
  Expand();
  for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_) child->ExpandAt(position);
}

// Walks a null-terminated array ordered by element start and returns where it stopped, so entries
// asked in document order share one pass. Null means the record is used up.
ElemNode** NavEntryBox::RestoreExpansion(ElemNode** item) {
  while (item && *item && (*item)->Start() < entry_->Start()) ++item;
  // Nested elements can share a start, so the pointer decides the match. The matched item is not
  // stepped over; the scan of a later entry passes it.
  while (item && *item && (*item)->Start() == entry_->Start()) {
    if (*item == entry_) {
      Expand();
      return item;
    }
    ++item;
  }
  return item && *item ? item : nullptr;
}

int NavEntryBox::PointerAt(int kind, int32_t position, int x, int y) {
  bool inside = EntryHolds(position);
  // Gives way to a listed child holding the position, so the mark falls on the innermost visible
  // entry; a collapsed entry keeps it for its hidden descendants.
  if (inside && IsExpanded())
    for (NavEntryBox* child = firstChild_; child; child = child->nextSibling_)
      if (child->EntryHolds(position)) inside = false;
  const uint8_t before = flags_;
  LayoutView* view = CurrentView();
  if (inside) {
    flags_ |= kCurrent;
    // Must come before the repaint below, because IconNumber asks the view which entry is current.
    if (view) view->SetCurrentNavEntry(this);
  } else {
    flags_ &= static_cast<uint8_t>(~kCurrent);
  }
  OutputDevice* device = CurrentOutputDevice();
  // Redraws on a pointer move that changed the flag; kNavPointerPlaced updates the state without
  // drawing. The background goes first so that the former icon does not show through.
  if (kind == kNavPointerMoved && before != flags_ && device && device->Width() > 0 &&
      device->Height() > 0) {
    int left = x + IconLeft();
    int top = y + IconTop();
    int icon = IconNumber();
    int right = left + BuiltinIconWidthOnDevice(icon);
    int bottom = top + BuiltinIconAscentOnDevice(icon) + BuiltinIconDescentOnDevice(icon);
    if (view) view->DrawBackground(left, top, right, bottom);
    Paint(x, y);
  }
  return 0;
}

void NavEntryBox::FillQuery(NavEntryQuery* query) {
  query->parentEntry = parent_;
  query->entry = entry_;
  query->title = title_;
  query->hitCount = hitCount_;
  query->flags = static_cast<int8_t>(flags_);
  query->level = static_cast<int8_t>(level_);
}

// Top-level entries have no sibling links, as AddChild alone sets them. The list is walked
// instead, passing over expanded descendants and boxes of other kinds.
NavEntryBox* NavEntryBox::TopLevelNeighbour(bool next) {
  for (LayoutBox* box = next ? Next() : Prev(); box; box = next ? box->Next() : box->Prev()) {
    auto* entry = dynamic_cast<NavEntryBox*>(box);
    if (entry && !entry->parent_) return entry;
  }
  return nullptr;
}

int NavEntryBox::Navigate(int kind, NavEntryQuery* query) {
  if (!query) return 0;
  // A query without an element is answered by whichever box receives it, with its own data and for
  // any query kind.
  if (!query->entry) {
    FillQuery(query);
    return 1;
  }
  // A top-level entry searches its whole subtree, collapsed parts included, so nested entries
  // answer 0 and leave the query to it.
  if (parent_) return 0;
  ElemNode* element = query->entry;
  auto contains = [element](NavEntryBox* box) {
    return element->Start() >= box->entry_->Start() && element->End() <= box->entry_->End();
  };
  if (!contains(this)) return 0;
  NavEntryBox* at = this;
  while (at->entry_ != element) {
    NavEntryBox* inner = nullptr;
    for (NavEntryBox* child = at->firstChild_; child && !inner; child = child->nextSibling_)
      if (contains(child)) inner = child;
    // An element that has no entry of its own resolves to the innermost entry containing it.
    if (!inner) break;
    query->parentEntry = at;
    at = inner;
  }
  NavEntryBox* found = nullptr;
  switch (kind) {
    case kNavQueryEntry:
      found = at;
      break;
    case kNavQueryParent:
      found = at->parent_;
      break;
    case kNavQueryFirstChild:
      found = at->firstChild_;
      break;
    case kNavQueryPrev:
      found = at->parent_ ? at->prevSibling_ : at->TopLevelNeighbour(false);
      break;
    case kNavQueryNext:
      found = at->parent_ ? at->nextSibling_ : at->TopLevelNeighbour(true);
      break;
    default:
      return 0;
  }
  // Here -1 says the element was located but has no such relative, while 0 says this box does not
  // cover it.
  if (!found) return -1;
  found->FillQuery(query);
  return 1;
}

int NavEntryBox::Notify(int x, int y, int kind, intptr_t argument) {
  switch (kind) {
    case kNavPointerMoved:
    case kNavPointerPlaced:
      return PointerAt(kind, static_cast<int32_t>(argument), x, y);
    case kNavIsMarked:
      // Both answers are non-zero, so an unmarked entry still differs from a box that does not
      // know the code and answers 0.
      return (flags_ & kMarked) ? 2 : 1;
    case kNavMark:
    case kNavUnmark:
      MarkAll(kind == kNavMark);
      return 0;
    case kNavCollectTags:
      if (auto* set = reinterpret_cast<TagSet*>(argument))
        set->Append(title_, entry_, (flags_ & kMarked) ? 1 : 0);
      return 0;
    case kNavCountHits:
      CountHits(reinterpret_cast<NodeList*>(argument));
      return 0;
    case kNavExpandAt:
      ExpandAt(static_cast<int32_t>(argument));
      return 0;
    case kNavExpandedElement:
      // Pointers do not fit the answer: the element goes through the argument.
      if (!IsExpanded()) return 0;
      if (auto** out = reinterpret_cast<ElemNode**>(argument)) *out = entry_;
      return 1;
    case kNavRestoreExpansion: {
      // The argument holds the place in the record; it is moved to where the scan stopped.
      auto** place = reinterpret_cast<ElemNode***>(argument);
      if (!place) return 0;
      *place = RestoreExpansion(*place);
      return *place ? 1 : 0;
    }
    case kNavQueryEntry:
    case kNavQueryParent:
    case kNavQueryFirstChild:
    case kNavQueryPrev:
    case kNavQueryNext:
      return Navigate(kind, reinterpret_cast<NavEntryQuery*>(argument));
    case kNavCollapse:
    case kNavExpand: {
      // Just the entry owning the element answers: 2 when its state changed, 1 when there was
      // nothing to do, such as expanding an entry without children.
      if (reinterpret_cast<ElemNode*>(argument) != entry_) return 0;
      return (kind == kNavExpand ? Expand() : Collapse()) ? 2 : 1;
    }
    default:
      return 0;
  }
}

std::string DescribeNavEntry(NavEntryBox& entry, int32_t documentEnd) {
  std::string title;
  for (ListNode* node = entry.TitleBoxes().First(); node; node = node->Next()) {
    auto* box = static_cast<LayoutBox*>(node);
    // The length and the copy must use the same range, since the buffer is sized from this answer.
    int32_t length = box->TextLengthIn(0, documentEnd);
    if (length <= 0) continue;
    std::string text(static_cast<size_t>(length), '\0');
    box->CopyText(0, documentEnd, text.data());
    title += text;
  }
  // Breaks copy as line ends: the title shows as one line, blanks run together.
  std::string shown;
  for (char c : title) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // A blank is dropped at the start and after another blank, and one left at the end is removed
    // below: a line end, 'A', two tabs, 'B' and a blank become 'A B'.
    if (c == ' ' && (shown.empty() || shown.back() == ' ')) continue;
    shown += c;
  }
  if (!shown.empty() && shown.back() == ' ') shown.pop_back();
  title = shown;
  // Level 2, flags 0, 5 hits, title Intro and icon 7 give four blanks and then 2 0 5 'Intro' 7.
  return std::string(2 * static_cast<size_t>(entry.Level()), ' ') + std::to_string(entry.Level()) +
         " " + std::to_string(entry.Flags()) + " " + std::to_string(entry.HitCount()) + " '" +
         title + "' " + std::to_string(entry.IconNumber());
}

}  // namespace vm
