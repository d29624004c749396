// Navigator entry items.
#include "layout/NavEntryItem.h"

#include <algorithm>
#include <cstdio>

#include "layout/BuiltinIconBox.h"
#include "layout/CurrentView.h"
#include "layout/FontCache.h"
#include "layout/LayoutView.h"
#include "layout/LineBox.h"
#include "layout/LocateRequest.h"
#include "layout/MouseTrack.h"
#include "layout/NavEntryBox.h"
#include "layout/OutputDevice.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Lays out, draws and hit-tests one navigator row: the entry box paints the icon column, and the
// inherited composite lines hold the title, shifted right by textOffset_. MouseDown records in the
// MouseTrack which part was pressed and its rectangle relative to the row; the feedback methods
// and Activate then go by that state, not by a new hit test. Expansion, flags and hit count live
// in the entry box and are read from it when needed. The item itself keeps only the title offset
// and whether the focus rectangle is on screen.
bool navItemsDescend = false;

constexpr uint8_t kTitleLayout =
    CompositeItem::kAlignLeft | CompositeItem::kNoIndents | CompositeItem::kNoSpaceBefore;

}  // namespace

void SetNavItemsDescend(bool descend) { navItemsDescend = descend; }
bool NavItemsDescend() { return navItemsDescend; }

// The title offset is taken once from the box width plus a gap of 4; painting, item lookup and
// locating all shift by it, so they must keep using the same value.
NavEntryItem::NavEntryItem(NavEntryBox* box, LayoutBox* firstTitleBox, int width)
    : CompositeItem(box, nullptr, width, kTitleLayout), textOffset_(box->Width() + 4) {
  BuildLines(width, firstTitleBox);
}

NavEntryBox* NavEntryItem::Entry() const { return static_cast<NavEntryBox*>(Box()); }

int32_t NavEntryItem::StartPos() { return Box()->Position(); }

int NavEntryItem::Descent() {
  // The call is qualified because this class's own Ascent() returns 0: the whole height lies below
  // the drawing point. A title lower than the icon row still gets rowHeight.
  return std::max(CompositeItem::Ascent(), NavMetricsFor(CurrentOutputDevice()).rowHeight);
}

int NavEntryItem::Width() { return textOffset_ + CompositeItem::Width(); }

void NavEntryItem::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  NavEntryBox* entry = Entry();
  entry->Paint(x, y);
  CompositeItem::Paint(x + textOffset_, y);
  if (!(CurrentViewOptions() & kViewShowsNavigatorHits) || entry->HitCount() == 0) return;
  char text[16];
  // 999 is printed as it is, 1000 and above become ">999".
  int length = entry->HitCount() > 999 ? std::snprintf(text, sizeof text, ">999")
                                       : std::snprintf(text, sizeof text, "%d", entry->HitCount());
  FontEntry* font = device->DefaultFont(0, 0);
  if (!font) return;
  const NavMetrics& metrics = NavMetricsFor(device);
  device->SelectFont(font);
  device->SelectColor(device->TextColor());
  int width = MeasureText(device, font, text, length);
  int right = x + entry->IconColumn() - 2;
  // Centres the font's height in the row, then steps down to the baseline: rowHeight 20 with
  // ascent 11 and descent 3 gives (20 - 14) / 2 + 11, so y + 14.
  int baseline = y + (metrics.rowHeight - (font->Ascent() + font->Descent())) / 2 + font->Ascent();
  device->DrawText(right - width, baseline, text, length);
  font->ReleaseUse();
}

bool NavEntryItem::OverIcon(int x, int y) {
  NavEntryBox* entry = Entry();
  int left = entry->IconLeft();
  int top = entry->IconTop();
  int icon = entry->IconNumber();
  int height = BuiltinIconAscentOnDevice(icon) + BuiltinIconDescentOnDevice(icon);
  return x >= left && x < left + BuiltinIconWidthOnDevice(icon) && y >= top && y < top + height;
}

int NavEntryItem::IconCursorShape() {
  NavEntryBox* entry = Entry();
  if (!entry->HasChildren()) return 10;
  return entry->IsExpanded() ? 8 : 9;
}

int NavEntryItem::CursorShapeAt(int x, int y) {
  if (y < 0 || y >= Descent()) return 0;
  if (OverIcon(x, y)) return IconCursorShape();
  // The test starts at the box width, not at textOffset_, so the gap counts as title, as in
  // MouseDown: with a box 40 wide the title is drawn from 44, yet 41 already gives the link
  // cursor.
  if (x >= Entry()->Width() && x < Width()) return 7;
  return 0;
}

int NavEntryItem::MouseDown(int x, int y, MouseTrack& track) {
  NavEntryBox* entry = Entry();
  if (x >= entry->Width()) {
    track.left = textOffset_;
    track.top = 0;
    track.right = Width();
    track.bottom = Descent();
    track.textHit = 1;
    track.state = kTitleHit;
    return 1;
  }
  // An entry without children has nothing to toggle, so a press on its icon is left untaken and 0
  // is returned.
  if (entry->HasChildren() && OverIcon(x, y)) {
    int icon = entry->IconNumber();
    track.left = entry->IconLeft();
    track.top = entry->IconTop();
    track.right = track.left + BuiltinIconWidthOnDevice(icon);
    track.bottom = track.top + BuiltinIconAscentOnDevice(icon) + BuiltinIconDescentOnDevice(icon);
    track.textHit = 0;
    track.state = kIconHit;
    return 1;
  }
  return 0;
}

void NavEntryItem::DrawIconPressed(const MouseTrack& track, bool pressed) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  NavEntryBox* entry = Entry();
  // The background goes first because the icon is drawn again over the same spot on every change;
  // the mark comes last so that it stays on top.
  if (LayoutView* view = CurrentView())
    view->DrawBackground(track.x + track.left, track.y + track.top, track.x + track.right,
                         track.y + track.bottom);
  device->DrawIcon(entry->IconNumber(), track.x + entry->IconLeft(), track.y + entry->IconTop(),
                   pressed ? 0 : 1);
  if (entry->Flags() & NavEntryBox::kMarked)
    device->DrawIcon(kIconNavLw, track.x + entry->Width() - BuiltinIconWidthOnDevice(kIconNavLw),
                     track.y + entry->IconTop(), pressed ? 0 : 1);
}

void NavEntryItem::RedrawDragFeedback(MouseTrack& track) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  if (track.state == kTitleHit) {
    // The focus rectangle goes by drawing it twice: shown while the pointer is inside.
    bool inside = track.IsCurInside();
    if (inside != focusShown_) {
      device->DrawFocusRect(track.x + track.left, track.y + track.top, track.x + track.right,
                            track.y + track.bottom);
      // Must follow every draw: a second draw erases the rectangle. For pointer positions inside,
      // inside, outside, only the first and third calls draw.
      focusShown_ = inside;
    }
  } else if (track.state == kIconHit) {
    DrawIconPressed(track, track.IsCurInside());
  }
}

void NavEntryItem::HideDragFeedback(MouseTrack& track) {
  OutputDevice* device = CurrentOutputDevice();
  if (!device) return;
  if (track.state == kTitleHit && focusShown_) {
    device->DrawFocusRect(track.x + track.left, track.y + track.top, track.x + track.right,
                          track.y + track.bottom);
    focusShown_ = false;
  } else if (track.state == kIconHit) {
    DrawIconPressed(track, false);
  }
}

void NavEntryItem::Activate(LayoutView* view, MouseTrack& track) {
  if (!view) return;
  NavEntryBox* entry = Entry();
  if (track.state == kTitleHit) {
    // The flag decides where the view lands: at the start of the whole entry element, or at the
    // start of its title.
    ElemNode* to = (entry->Flags() & NavEntryBox::kLocate) ? entry->EntryElement() : entry->TitleElement();
    view->Jump(entry->EntryElement(), entry->TitleElement(), static_cast<int32_t>(to->Start()));
  } else if (track.state == kIconHit) {
    // The entry may go with the lines the re-layout drops: nothing of it is read afterwards.
    ScopedCurrentView current(view, CurrentOutputDevice());
    // Toggling comes before the re-layout because it changes the display's box list, from which
    // the new lines are made.
    entry->Toggle();
    view->Relayout();
  }
}

DisplayItem* NavEntryItem::ItemAt(int x, int y, int* outX, int* outY) {
  if (navItemsDescend && x >= textOffset_) {
    DisplayItem* item = CompositeItem::ItemAt(x - textOffset_, y, outX, outY);
    // Getting this item back means no deeper item was found; the outputs are then set again below,
    // in the row's own coordinates instead of the shifted ones.
    if (item != this) return item;
  }
  *outX = x;
  *outY = y;
  return this;
}

int NavEntryItem::MatchesLocate(LocateRequest& request, int x, int y) {
  bool matches = false;
  switch (request.kind) {
    case LocateRequest::kAny:
      matches = true;
      break;
    case LocateRequest::kTextInRange:
      // Half-open: a range from 100 to 120 matches entries starting at 100 up to 119.
      matches = StartPos() >= request.from && StartPos() < request.to;
      break;
    case LocateRequest::kOwnedElement:
      matches = request.element == Entry()->EntryElement() || request.element == Entry()->TitleElement();
      break;
    default:
      break;
  }
  // An entry that does not match also keeps its title lines from being searched.
  if (!matches || !request.callback) return 0;
  NavEntryBox* entry = Entry();
  int icon = entry->IconNumber();
  LocateHit hit;
  hit.cursorShape = IconCursorShape();
  hit.start = StartPos();
  hit.length = 0;
  hit.x = x + entry->IconLeft();
  hit.top = y + entry->IconTop();
  hit.width = BuiltinIconWidthOnDevice(icon);
  hit.height = BuiltinIconAscentOnDevice(icon) + BuiltinIconDescentOnDevice(icon);
  // The callback is offered the icon, then the title as a whole, then objects inside the title
  // lines; the first nonzero answer ends the search and is returned.
  if (int answer = request.callback(hit)) return answer;
  hit.cursorShape = 7;
  hit.x = x + textOffset_;
  hit.top = y;
  hit.width = CompositeItem::Width();
  hit.height = Descent();
  hit.length = Length();
  if (int answer = request.callback(hit)) return answer;
  int top = y;
  for (LineBox* line = FirstLine(); line; line = line->Next()) {
    if (int answer = line->FindObject(request, x + textOffset_, top, CompositeItem::Width()))
      return answer;
    top += line->Height();
  }
  return 0;
}

}  // namespace vm
