// The window tree: creation, destruction, sizes and window words.
#include "wnd/Window.h"

#include <algorithm>
#include <utility>

#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/WindowTable.h"

namespace vm::wnd {

// Owns the process-wide window table and runs the life of its records, from creation through
// layout to destruction. A window's rectangle and its shown bars determine the client size;
// whatever changes them leads to UpdateClientSize, which sends WM_SIZE when the result differs.
// Messages run window procedures that may destroy windows, so code that goes on after one looks
// the record up again. The back end is optional, and without one the table works alone with bars
// 16 pixels wide.
WindowTable& Table() {
  static WindowTable table;
  return table;
}

// Handles start at 0x10000 and count upwards, so 0 and retired handles both end as null here. The
// pointer holds until that window's record is erased.
WindowRecord* FindWindow(WindowHandle window) {
  auto found = Table().windows.find(window);
  return found == Table().windows.end() ? nullptr : &found->second;
}

Backend* CurrentBackend() { return Table().backend; }

int BarWidth() { return Table().backend ? Table().backend->ScrollBarWidth() : 16; }

gdi::COLORREF BackgroundOf(const WindowRecord& record) { return record.background.value_or(gdi::RGB(255, 255, 255)); }

// Answers the back end installed before, so a caller can put it back. The table keeps a plain
// pointer, and the installed object must outlive its time there.
Backend* InstallBackend(Backend* backend) { return std::exchange(Table().backend, backend); }

namespace {

// Puts a window ahead of its own descendants: children A and B, with A1 under A, give A, A1, B.
// DestroyWindow walks such a list backwards to reach the leaves first.
void CollectDescendants(WindowHandle window, std::vector<WindowHandle>& out) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return;
  for (WindowHandle child : record->children) {
    out.push_back(child);
    CollectDescendants(child, out);
  }
}

// The rectangle of a window whose client area should be width x height with its bars as they are.
void FitRectToClient(WindowRecord& record, int width, int height) {
  // A vertical bar costs width and a horizontal one height: a client of 300 x 200 with a 16 pixel
  // vertical bar needs a rectangle of 316 x 200.
  int bar = BarWidth();
  record.rect.right = record.rect.left + width + (record.bars[kSbVert].shown ? bar : 0);
  record.rect.bottom = record.rect.top + height + (record.bars[kSbHorz].shown ? bar : 0);
}

// The reverse of FitRectToClient, with a floor of 0: a window 10 wide with a 16 pixel bar has a
// client width of 0, not -6.
void ClientSizeOf(const WindowRecord& record, int* width, int* height) {
  int bar = BarWidth();
  *width = std::max(0, record.rect.right - record.rect.left - (record.bars[kSbVert].shown ? bar : 0));
  *height = std::max(0, record.rect.bottom - record.rect.top - (record.bars[kSbHorz].shown ? bar : 0));
}

// Takes the new client size and sends WM_SIZE for it; the caller knows the size changed.
void ApplyClientSize(WindowHandle window, WindowRecord& record, int width, int height) {
  // The size is stored before WM_SIZE goes out, so the procedure reads the new one, and a nested
  // UpdateClientSize with the same result stops there. The message comes last because the record
  // may be gone after it.
  record.clientWidth = width;
  record.clientHeight = height;
  SyncImage(record);
  InvalidateRect(window, nullptr, true);
  SendMessage(window, kWmSize, 0, MakeSizeParam(width, height));
}

}  // namespace

void UpdateClientSize(WindowHandle window) {
  WindowRecord* record = FindWindow(window);
  if (!record) return;
  // Told even when the client size stays the same, since a plain move changes only the place.
  if (Backend* backend = CurrentBackend()) backend->WindowMoved(window);
  int width = 0;
  int height = 0;
  ClientSizeOf(*record, &width, &height);
  if (width != record->clientWidth || height != record->clientHeight) ApplyClientSize(window, *record, width, height);
}

WindowHandle CreateWindow(const WindowSpec& spec) {
  WindowTable& table = Table();
  WindowRecord* parentRecord = FindWindow(spec.parent);
  WindowHandle window = table.next++;
  WindowRecord& record = table.windows[window];
  // An unknown parent makes a top-level window instead of failing.
  record.parent = parentRecord ? spec.parent : 0;
  record.style = spec.style;
  record.rect = spec.rect;
  // An inverted rectangle becomes empty: left 50 and right 20 give right 50, a width of 0.
  record.rect.right = std::max(record.rect.right, record.rect.left);
  record.rect.bottom = std::max(record.rect.bottom, record.rect.top);
  if (!parentRecord) record.screenOrigin = {record.rect.left, record.rect.top};
  record.title = spec.title;
  record.proc = spec.proc;
  record.userData = spec.userData;
  record.background = spec.background;
  // Inserting into the map leaves the parent's record where it was.
  if (parentRecord) parentRecord->children.push_back(window);
  if (Backend* backend = CurrentBackend()) backend->WindowCreated(window);

  // By now the record is filled, linked to its parent and announced to the back end, so the
  // procedure can already use the handle, for example to create children.
  if (SendMessage(window, kWmCreate, 0, reinterpret_cast<intptr_t>(&spec)) == -1) {
    DestroyWindow(window);
    return 0;
  }
  // The procedure may have destroyed the window itself without answering -1.
  WindowRecord* created = FindWindow(window);
  if (!created) return 0;
  if (Backend* backend = CurrentBackend()) backend->WindowMoved(window);
  // One WM_SIZE, even for an empty window.
  int width = 0;
  int height = 0;
  ClientSizeOf(*created, &width, &height);
  // Called directly, because UpdateClientSize would compare an empty window with the initial 0 x 0
  // and send nothing.
  ApplyClientSize(window, *created, width, height);
  return IsWindow(window) ? window : 0;
}

WindowHandle CreateWindow(WindowHandle parent, unsigned style) {
  WindowSpec spec;
  spec.parent = parent;
  spec.style = style;
  return CreateWindow(spec);
}

bool DestroyWindow(WindowHandle window) {
  WindowRecord* record = FindWindow(window);
  // A nested call for a window already on its way out, such as one from its WM_DESTROY procedure,
  // ends here instead of starting over.
  if (!record || record->destroying) return false;
  std::vector<WindowHandle> doomed{window};
  CollectDescendants(window, doomed);
  // The whole subtree is marked before the first message, so no procedure can start a second
  // destruction or a new timer on these windows. The lookup cannot fail, as nothing has run since
  // the list was collected.
  for (WindowHandle each : doomed) FindWindow(each)->destroying = true;
  for (WindowHandle each : doomed) {
    // A procedure may destroy an ancestor of this subtree, which retires these windows too; hence
    // the check here and the one in the loop below.
    if (IsWindow(each)) SendMessage(each, kWmDestroy, 0, 0);
  }
  WindowTable& table = Table();
  // Descendants retire before their ancestors, so a back end can take widgets apart leaf first.
  for (auto each = doomed.rbegin(); each != doomed.rend(); ++each) {
    WindowRecord* gone = FindWindow(*each);
    if (!gone) continue;
    KillWindowTimers(*gone);
    if (table.capture == *each) table.capture = 0;
    // The back end hears of the end while the record can still be looked up.
    if (Backend* backend = CurrentBackend()) backend->WindowDestroyed(*each);
    DropImage(*gone);
    // Unlinking keeps the dead handle out of the parent's child list, which CollectDescendants
    // walks.
    if (WindowRecord* parent = FindWindow(gone->parent)) {
      auto& siblings = parent->children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), *each), siblings.end());
    }
    table.windows.erase(*each);
  }
  return true;
}

// Takes the normal path, so a call that arrives while the window is already being destroyed does
// nothing.
void ScreenWindowGone(WindowHandle window) { DestroyWindow(window); }

gdi::COLORREF ScreenBackground(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  return record ? BackgroundOf(*record) : gdi::RGB(255, 255, 255);
}

bool IsWindow(WindowHandle window) { return FindWindow(window) != nullptr; }

WindowHandle GetParent(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->parent : 0;
}

unsigned GetWindowStyle(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->style : 0;
}

bool IsWindowVisible(WindowHandle window) {
  // Climbs to the top-level window and stops at the first hidden one. An unknown handle skips the
  // loop and counts as not visible.
  for (const WindowRecord* record = FindWindow(window); record; record = FindWindow(record->parent)) {
    if (!(record->style & kWsVisible)) return false;
    if (!record->parent) return true;
  }
  return false;
}

bool ShowWindow(WindowHandle window, bool visible) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  bool was = (record->style & kWsVisible) != 0;
  record->style = visible ? (record->style | kWsVisible) : (record->style & ~kWsVisible);
  // Repeating the current state neither tells the back end nor causes a repaint.
  if (was != visible) {
    if (Backend* backend = CurrentBackend()) backend->WindowMoved(window);
    if (visible) InvalidateRect(window, nullptr, true);
  }
  return true;
}

bool BringWindowToTop(WindowHandle window) {
  if (!FindWindow(window)) return false;
  Table().raised.push_back(window);
  return true;
}

std::vector<WindowHandle> ChildWindows(WindowHandle window) {
  std::vector<WindowHandle> children;
  CollectDescendants(window, children);
  return children;
}

std::string GetWindowText(WindowHandle window) {
  const WindowRecord* record = FindWindow(window);
  return record ? record->title : std::string();
}

bool GetClientRect(WindowHandle window, gdi::RECT* rect) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !rect) return false;
  *rect = gdi::RECT{0, 0, record->clientWidth, record->clientHeight};
  return true;
}

bool GetWindowRect(WindowHandle window, gdi::RECT* rect) {
  const WindowRecord* record = FindWindow(window);
  if (!record || !rect) return false;
  *rect = record->rect;
  return true;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  record->rect = gdi::RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  UpdateClientSize(window);
  // A changed client size has already invalidated the window; this covers a move that keeps the
  // size.
  if (repaint) InvalidateRect(window, nullptr, true);
  return true;
}

bool SetClientSizeFromScreen(WindowHandle window, int width, int height) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  // A child's rectangle is its parent's to set: the screen only says how wide the bars came out.
  if (!(record->style & kWsChild)) FitRectToClient(*record, std::max(0, width), std::max(0, height));
  // For a top-level window the rectangle just fitted yields the size the screen reported. For a
  // child the old rectangle is measured again with the present bar width.
  UpdateClientSize(window);
  return true;
}

namespace {

// Where the window's client area starts on the screen.
bool ClientOrigin(WindowHandle window, gdi::POINT* origin) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return false;
  if (!record->parent) {
    *origin = record->screenOrigin;
    return true;
  }
  // Adds up offsets from the top-level window down: an origin of (100, 100), a child at (5, 5) and
  // its child at (10, 20) give (115, 125). Scroll bars do not count, as they take space at the
  // right and bottom.
  if (!ClientOrigin(record->parent, origin)) return false;
  origin->x += record->rect.left;
  origin->y += record->rect.top;
  return true;
}

}  // namespace

bool SetScreenOrigin(WindowHandle window, int x, int y) {
  WindowRecord* record = FindWindow(window);
  // A child's origin is computed from its parents, so there is nothing to store for it.
  if (!record || record->parent) return false;
  record->screenOrigin = {x, y};
  return true;
}

bool ScreenToClient(WindowHandle window, gdi::POINT* point) {
  gdi::POINT origin;
  // On failure the caller's point is left as it was.
  if (!point || !ClientOrigin(window, &origin)) return false;
  point->x -= origin.x;
  point->y -= origin.y;
  return true;
}

bool ClientToScreen(WindowHandle window, gdi::POINT* point) {
  gdi::POINT origin;
  if (!point || !ClientOrigin(window, &origin)) return false;
  point->x += origin.x;
  point->y += origin.y;
  return true;
}

intptr_t GetWindowLongPtr(WindowHandle window, int index) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  switch (index) {
    case kGwlpUserData: return record->userData;
    case kGwlpWndProc: return reinterpret_cast<intptr_t>(record->proc);
    case kGwlStyle: return static_cast<intptr_t>(record->style);
    default: return 0;
  }
}

intptr_t SetWindowLongPtr(WindowHandle window, int index, intptr_t value) {
  WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  // Read before the switch overwrites it. An unknown index changes nothing and answers 0, which
  // can also be a genuine previous value.
  intptr_t previous = GetWindowLongPtr(window, index);
  switch (index) {
    case kGwlpUserData: record->userData = value; break;
    case kGwlpWndProc: record->proc = reinterpret_cast<WindowProc>(value); break;
    case kGwlStyle: record->style = static_cast<unsigned>(value); break;
    default: return 0;
  }
  return previous;
}

const std::vector<WindowHandle>& RaiseLog() { return Table().raised; }

void ClearRaiseLog() { Table().raised.clear(); }

}  // namespace vm::wnd
