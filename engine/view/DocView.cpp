// The document view: its uses, flags, background and life in the view list.
#include "view/DocView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/Atom.h"
#include "core/Reentry.h"
#include "sgml/model/ElemNode.h"
#include "search/RangeList.h"
#include "layout/CurrentView.h"
#include "layout/DisplayNode.h"
#include "layout/DrawingLevel.h"
#include "layout/LayoutHost.h"
#include "view/HitBarTicks.h"
#include "view/MarkUnion.h"
#include "view/ViewHost.h"
#include "view/ViewList.h"
#include "view/ViewPlaces.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

// Manages what a document view shows and how long it lives. SetDisplay is the centre: it drops
// everything tied to the old display, passes the old document to history and cache, then adopts
// the new display, its background and layout. Steps that drop or move lines run with the view
// current, and SetDisplay and Relayout first ask WaitWhileInUse whether a frame beneath still
// needs those lines. When a display is formatted again, ReleaseDisplay comes first and
// RebindDisplay after it, with rootElement_ as the link between old and new nodes.
constexpr const char kPatternPrefix[] = "\\pattern(";
// sizeof counts the closing zero, so one is taken off: 9 characters to compare and skip.
constexpr size_t kPatternPrefixLength = sizeof(kPatternPrefix) - 1;
constexpr size_t kIconNameLimit = 255;

// Nearer to black than to white.
bool IsDark(uint32_t colorRef) {
  int32_t r = colorRef & 0xFF;
  int32_t g = (colorRef >> 8) & 0xFF;
  int32_t b = (colorRef >> 16) & 0xFF;
  // Compares squared distances to black and to white, which comes down to r + g + b being at most
  // 382. Grey 127 (sum 381) is dark, grey 128 (sum 384) is not, and pure red (sum 255) is dark.
  return r * r + g * g + b * b < (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
}

}  // namespace

namespace {

std::unique_ptr<NodeList> NewMarks() {
  ViewHost* host = CurrentViewHost();
  return host ? host->NewMarkList() : std::make_unique<RangeList>();
}

}  // namespace

DocView::DocView() : View(nullptr), marks_(NewMarks()), markUnion_(std::make_unique<MarkUnion>(MarkList())),
    hitBarTicks_(std::make_unique<HitBarTicks>(MarkList())) {}

DocView::DocView(ViewSurface* surface, DisplayNode* display, uint16_t flags)
    : View(surface), marks_(NewMarks()), markUnion_(std::make_unique<MarkUnion>(MarkList())),
      hitBarTicks_(std::make_unique<HitBarTicks>(MarkList())), display_(display),
      flags_(flags & ~kViewKeptBits) {
  // The display's use is taken over from the caller, so there is no AddRef here.
  if (display_) {
    rootElement_ = display_->Element();
    ApplyDisplayBackground();
    display_->AddView(this);
  }
  ViewHost* host = CurrentViewHost();
  if (!host) return;
  if (ViewList* views = host->DocViewList()) views->Prepend(this);
  if (SgmlDoc* document = Document()) host->ForgetDocument(document);
}

DocView::~DocView() {
  if (display_) display_->RemoveView(this);
  ClearHilite();
  // The items give their renderers back to the view current while they go; this one is no
  // longer counted, so it is made current without a use.
  if (!lines_.IsEmpty()) {
    ScopedCurrentView current(this, Device());
    lines_.DropLines();
  }
  delete bgPattern_;
}

void DocView::InvalidateWindow() {
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

void DocView::Release() {
  if (--useCount_ <= 0) delete this;
}

VmWord DocView::Window() {
  // A view closed from inside a host call names no window while its teardown waits: the window
  // is the host's again, and nothing more is raised on the view's behalf.
  if (IsClosing(this)) return 0;
  // The device need not be a window; one that is not a ViewWnd answers 0.
  auto* window = dynamic_cast<ViewWnd*>(Device());
  return window ? static_cast<VmWord>(window->Window()) : 0;
}

void DocView::BringToFront() {
  if (ViewSurface* surface = Surface()) surface->BringToFront();
}

int DocView::SetFlags(uint16_t flags) {
  // Only the bits tested below choose the result. With flags_ 0x0021 and a request of 0x0008, the
  // hit bar bit changes, so the answer is 1 and flags_ becomes 0x0009: the request plus the kept
  // kHBarShown.
  const uint16_t change = flags ^ flags_;
  int result = 0;
  if (change & kRelayoutOnChange) {
    result = 2;
  } else if (change & kShowsPartnerSelection) {
    if (flags & kShowsPartnerSelection)
      ApplyPartnerSelection();
    else
      flags_ &= ~kPartnerShown;
    result = 2;
  } else if (change & (kShowsHitBar | kShowsOutlines)) {
    result = 1;
  }
  // flags_ is read again here so that a change to kPartnerShown made above survives. The new word
  // must be stored before the layout or repaint below, which work from it.
  flags_ = static_cast<uint16_t>((flags & ~kViewKeptBits) | (flags_ & kViewKeptBits));
  if (result == 2)
    Relayout();
  else if (result == 1 && Surface())
    Surface()->Invalidate();
  return result;
}

void DocView::ClearBackground() {
  bgColor_ = nullptr;
  if (OutputDevice* device = Device()) device->SetDark(false);
  delete bgPattern_;
  bgPattern_ = nullptr;
}

void DocView::SetBackground(const char* text) {
  // Clearing comes first, so each early return below leaves the view with no background.
  ClearBackground();
  if (!Display() || !text || !Device()) return;
  if (std::strncmp(text, kPatternPrefix, kPatternPrefixLength) != 0) {
    bgColor_ = Device()->CreateColor(text);
    LayoutHost* host = CurrentLayoutHost();
    if (bgColor_ && host) Device()->SetDark(IsDark(host->ColorValue(bgColor_)));
    return;
  }
  const char* name = text + kPatternPrefixLength;
  while (*name == ' ') ++name;
  // The name ends at the first space or closing parenthesis: "\pattern( Paper )" gives "Paper".
  // Without either, the rest of the text is the name, cut to 255 bytes.
  size_t length = std::strcspn(name, " )");
  std::string iconName(name, std::min(length, kIconNameLimit));
  bgPattern_ = PatternRenderer(iconName.c_str());
}

bool DocView::WaitWhileInUse(std::function<void()> again, std::function<void()> dropped) {
  // False means the caller goes on at once. After true it must return without touching the lines,
  // because the whole step runs again later.
  if (!TeardownsWait() || !ViewHasLevel(this)) return false;
  // The queued step holds a bare pointer to the view, so this use keeps the view alive until the
  // step has run and gives it back.
  AddRef();
  RunWhenSafe([this, again = std::move(again), dropped = std::move(dropped)] {
    // Tested when the step runs, not when it is queued, since the view may close or lose its
    // device in between.
    if (!IsClosing(this) && Device())
      again();
    else if (dropped)
      dropped();
    Release();
  });
  return true;
}

void DocView::Relayout() {
  OutputDevice* device = Device();
  if (!device || device->Width() <= 0 || device->Height() <= 0) return;
  // A web closed from an event during this view's layout, say: its lines stay until the frame
  // beneath is done with them.
  if (WaitWhileInUse([this] { Relayout(); })) return;
  ScopedDocView current(this);
  lines_.LayoutFrom(lines_.TopPos(), true);
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

void DocView::OnDeviceGone() {
  // The order matters: SetDisplay still needs the surface and puts the view back in the list, so
  // Unlink and ForgetDevice follow it. Release comes last because it may delete the view.
  SetDisplay(nullptr, 0, true);
  Unlink();
  ForgetDevice();
  bgPattern_ = nullptr;  // went with the device's renderers
  Release();
}

void DocView::DrawBackground(int left, int top, int right, int bottom) {
  OutputDevice* device = Device();
  if (!device) return;
  device->FillRect(left, top, right, bottom, bgColor_ ? bgColor_ : device->PaperColor());
}

SgmlDoc* DocView::Document() {
  DisplayNode* display = Display();
  return display ? display->Document() : nullptr;
}

vm::StyleSheet* DocView::StyleSheet() {
  DisplayNode* display = Display();
  return display ? display->StyleSheet() : nullptr;
}

DisplayNode* DocView::RootDisplay() {
  DisplayNode* display = Display();
  return display ? display->RootDisplay() : nullptr;
}

std::vector<PaletteRgb> DocView::DisplayColors() {
  DisplayNode* display = Display();
  vm::Palette* palette = display ? display->Palette() : nullptr;
  return palette ? palette->colors : std::vector<PaletteRgb>{};
}

void DocView::ApplyDisplayBackground() {
  Atom* color = display_ ? display_->PageColor() : nullptr;
  SetBackground(color ? color->Text() : nullptr);
}

bool DocView::OtherViewShowsRoot(SgmlDoc* document) {
  ViewHost* host = CurrentViewHost();
  ViewList* list = host ? host->DocViewList() : nullptr;
  if (!list || !document) return false;
  for (OwnerListItem* item = list->First(); item; item = item->Next()) {
    auto* view = static_cast<DocView*>(item);
    if (view == this || view->Document() != document) continue;
    DisplayNode* display = view->Display();
    ElemNode* root = display ? display->Element() : nullptr;
    // Only a display made from an element without a parent counts; a view of a mere section does
    // not keep the document out of the cache.
    if (root && !root->Parent()) return true;
  }
  return false;
}

void DocView::SetDisplay(DisplayNode* display, int32_t topPos, bool relayout) {
  // The display's use passes to the view, or back if the view closed while it waited.
  if (WaitWhileInUse([this, display, topPos, relayout] { SetDisplay(display, topPos, relayout); },
                     [display] { if (display) display->Release(); })) {
    // Lets StoppedShowing answer true already while the emptying is still waiting.
    emptying_ = !display;
    return;
  }
  emptying_ = false;
  ViewHost* host = CurrentViewHost();
  // Both documents are read now, because the old display is released before the last comparison
  // below.
  SgmlDoc* oldDocument = display_ ? display_->Document() : nullptr;
  SgmlDoc* newDocument = display ? display->Document() : nullptr;
  const bool hadMarks = !marks_->IsEmpty();
  Unlink();
  if (display_) display_->RemoveView(this);
  {
    ScopedDocView current(this);
    // The lines go while the old display is still held, as their items refer to its boxes.
    lines_.DropLines();
    boxSpan_ = {};
    marks_->DeleteAll();
    ClearHilite();
    if (ViewSurface* surface = Surface())
      for (DeviceRenderer* renderer = surface->FirstRenderer(); renderer;
           renderer = static_cast<DeviceRenderer*>(renderer->Next()))
        renderer->StopHotspotAnimation();
    if (display_) {
      // The top position is still the one being left; SetTopPos replaces it only further down.
      if ((flags_ & kRecordsHistory) && host) host->RecordPlace(oldDocument, lines_.TopPos());
      // Moving between two displays of the same document does not count as leaving it, so nothing
      // is cached then.
      if ((!display || newDocument != oldDocument) && host && host->DocCacheInUse() &&
          !OtherViewShowsRoot(oldDocument))
        host->RememberDocument(oldDocument);
      // display_ is already null when Release runs, so code reached from there finds no old
      // display in the view.
      std::exchange(display_, nullptr)->Release();
    }
    lines_.ClearOffsets();
    lines_.SetTopPos(topPos);
    currentElement_ = nullptr;
    currentNavEntry_ = nullptr;
    display_ = display;
    if (display_) {
      rootElement_ = display_->Element();
      ApplyDisplayBackground();
      if (flags_ & kShowsPartnerSelection) ApplyPartnerSelection();
      if (relayout) Relayout();
    } else if (ViewSurface* surface = Surface()) {
      rootElement_ = nullptr;
      SetBackground(nullptr);
      if (flags_ & kHBarShown) {
        // The bit is cleared before the bar is hidden, so a resize caused by hiding it already
        // finds the bar marked as gone.
        SetViewBits(kHBarShown, false);
        surface->HideHScroll();
      }
      if (flags_ & kVBarShown) {
        SetViewBits(kVBarShown, false);
        surface->HideVScroll();
      }
      surface->Invalidate();
    }
    if (host)
      if (ViewList* list = host->DocViewList()) list->Prepend(this);
    if (display_) display_->AddView(this);
    if (host && newDocument && newDocument != oldDocument) host->ForgetDocument(newDocument);
    if (hadMarks) OnSelectionChanged();
  }
  OnDisplayChanged();
}

void DocView::ReleaseDisplay() {
  if (!display_) return;
  DisplayNode* root = display_->RootDisplay();
  // The root gets its use before the shown display loses its own. When the view shows the root
  // itself, the count goes up by one and down by one and never touches zero.
  if (root) root->AddRef();
  {
    ScopedDocView current(this);
    lines_.DropLines();
    lines_.ClearOffsets();
  }
  display_->MoveView(this, root);
  currentNavEntry_ = nullptr;
  std::exchange(display_, root)->Release();
}

void DocView::RebindDisplay() {
  if (display_) {
    // rootElement_ outlived ReleaseDisplay for this lookup. If the element has no node any more,
    // the view ends up without a display and skips the layout, but OnDisplayChanged is still
    // called.
    DisplayNode* node = rootElement_ ? display_->FindNodeOfElement(rootElement_) : nullptr;
    if (node) node->AddRef();
    display_->MoveView(this, node);
    std::exchange(display_, node)->Release();
  }
  currentElement_ = nullptr;
  currentNavEntry_ = nullptr;
  if (display_) {
    rootElement_ = display_->Element();
    ApplyDisplayBackground();
    Relayout();
  }
  OnDisplayChanged();
}

void DocView::DropDeletedDisplay() {
  if (!lines_.IsEmpty()) {
    // The boxes the items refer to still stand while the display reports its views.
    ScopedDocView current(this);
    lines_.DropLines();
  }
  // Set to null without a Release, since the display is already being deleted.
  display_ = nullptr;
  rootElement_ = currentElement_ = nullptr;
  currentNavEntry_ = nullptr;
  Unlink();
}

void DocView::ShowElementAttributes(SgmlDoc* document, ElemNode* element) {
  if (ViewPlaces* places = CurrentViewPlaces()) places->ShowElementAttributes(this, document, element);
}

void DocView::Jump(ElemNode* element, ElemNode* target, int32_t position) {
  (void)target;
  if (!display_) return;
  ViewPlaces* places = CurrentViewPlaces();
  if (places && Document()) places->ShowRange(Document(), element, Document(), position, 0, 1);
}

void PushCurrentView(DocView* view, uint8_t options) {
  DisplayNode* display = view->Display();
  if (display && display->Kind() == DisplayKind::kNavigator && (view->Flags() & DocView::kPartnerShown))
    options |= kViewShowsNavigatorHits;
  // kHeld makes the level hold a use of the view, unlike the destructor's push, where the count
  // has already run out.
  PushCurrentView(view, view->Device(), options, ViewUse::kHeld);
}

ScopedDocView::ScopedDocView(DocView* view, uint8_t options) { PushCurrentView(view, options); }

ScopedDocView::~ScopedDocView() { PopCurrentView(); }

int ScaleByScreenDpi(int a, int b) {
  int dpi = gdi::ScreenDpiX();
  // Only the low 16 bits of b count, read as signed: 0x10060 works as 96.
  int16_t factor = static_cast<int16_t>(b & 0xFFFF);
  // Multiplying before dividing keeps the precision: 200 by 96 at 192 dpi gives 100. When no
  // resolution is known, a comes back unchanged.
  return dpi > 0 ? a * factor / dpi : a;
}

}  // namespace vm
