// The document view: its uses, flags, background and life in the view list.
#include "view/DocView.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layout/CurrentView.h"
#include "layout/LayoutHost.h"
#include "view/ViewHost.h"
#include "view/ViewList.h"
#include "view/ViewWnd.h"

namespace vm {

namespace {

constexpr const char kPatternPrefix[] = "\\pattern(";
constexpr size_t kPatternPrefixLength = sizeof(kPatternPrefix) - 1;
constexpr size_t kIconNameLimit = 255;

// Nearer to black than to white.
bool IsDark(uint32_t colorRef) {
  int32_t r = colorRef & 0xFF;
  int32_t g = (colorRef >> 8) & 0xFF;
  int32_t b = (colorRef >> 16) & 0xFF;
  return r * r + g * g + b * b < (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
}

void ReleaseLevelView(void* view) { static_cast<DocView*>(view)->Release(); }

}  // namespace

namespace {

std::unique_ptr<NodeList> NewMarks() {
  ViewHost* host = CurrentViewHost();
  return host ? host->NewMarkList() : std::make_unique<NodeList>();
}

}  // namespace

DocView::DocView() : View(nullptr), marks_(NewMarks()) {}

DocView::DocView(OutputDevice* device, DisplayNode* display, uint16_t flags)
    : View(device), marks_(NewMarks()), display_(display), flags_(flags & ~kViewKeptBits) {
  if (ViewHost* host = CurrentViewHost())
    if (ViewList* views = host->DocViewList()) views->Prepend(this);
}

DocView::~DocView() { delete bgPattern_; }

void DocView::Release() {
  if (--useCount_ <= 0) delete this;
}

VmWord DocView::Window() {
  auto* window = dynamic_cast<ViewWnd*>(Device());
  return window ? static_cast<VmWord>(window->Window()) : 0;
}

void DocView::GotoPos(int32_t position) {
  ViewHost* host = CurrentViewHost();
  if ((flags_ & kRecordsHistory) && host) host->RecordPlace(Document(), topPos_);
  topPos_ = position;
}

void DocView::BringToFront() {
  if (OutputDevice* device = Device()) device->BringToFront();
}

int DocView::SetFlags(uint16_t flags) {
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
  flags_ = static_cast<uint16_t>((flags & ~kViewKeptBits) | (flags_ & kViewKeptBits));
  if (result == 2)
    Relayout();
  else if (result == 1 && Device())
    Device()->Invalidate();
  return result;
}

void DocView::ClearBackground() {
  bgColor_ = nullptr;
  if (OutputDevice* device = Device()) device->SetDark(false);
  delete bgPattern_;
  bgPattern_ = nullptr;
}

void DocView::SetBackground(const char* text) {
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
  size_t length = std::strcspn(name, " )");
  std::string iconName(name, std::min(length, kIconNameLimit));
  bgPattern_ = PatternRenderer(iconName.c_str());
}

void DocView::Relayout() {
  OutputDevice* device = Device();
  if (!device || device->Width() <= 0 || device->Height() <= 0) return;
  ScopedDocView current(this);
  device->Invalidate();
}

void DocView::OnDeviceGone() {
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

void PushCurrentView(DocView* view, uint8_t options) {
  view->AddRef();
  PushCurrentView(view, view->Device(), options, ReleaseLevelView);
}

ScopedDocView::ScopedDocView(DocView* view, uint8_t options) { PushCurrentView(view, options); }

ScopedDocView::~ScopedDocView() { PopCurrentView(); }

int ScaleByScreenDpi(int a, int b) {
  int dpi = gdi::ScreenDpiX();
  int16_t factor = static_cast<int16_t>(b & 0xFFFF);
  return dpi > 0 ? a * factor / dpi : a;
}

}  // namespace vm
