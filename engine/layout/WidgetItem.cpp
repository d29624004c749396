// Widgets in lines.
#include "layout/WidgetItem.h"

#include <algorithm>

#include "layout/CurrentView.h"
#include "layout/EntityItems.h"
#include "layout/FontCache.h"
#include "layout/LayoutView.h"
#include "layout/OutputDevice.h"
#include "layout/PlacedGraphic.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/WidgetBox.h"
#include "style/GenText.h"

namespace vm {

// Ends in one of two states: with a renderer, whose extent is taken, or without one, with a label
// and a font to measure it. With neither renderer nor font the extent stays 0 and Paint draws
// nothing.
WidgetItem::WidgetItem(WidgetBox* box) : DisplayItem(box) {
  LayoutView* view = CurrentView();
  if (view && box->WidgetGraphic())
    renderer_ = view->RendererForKey(box->WidgetGraphic(), box->Format());
  if (renderer_) {
    TakeRendererExtent();
    return;
  }
  label_ = std::string("Widget: ") + box->WidgetName();
  // The dots replace everything from the third place before the limit: a label of 300 characters
  // keeps 252 and ends at 255.
  if (label_.size() > kGenTextMax) label_.replace(kGenTextMax - 3, std::string::npos, "...");
  OutputDevice* device = CurrentOutputDevice();
  font_ = device ? device->DefaultFont(0, 0) : nullptr;
  if (!font_) return;
  // The extra units leave room around the text for the frame and its shadow, which Paint draws
  // inside this extent.
  ascent_ = static_cast<int16_t>(font_->Ascent() + 2);
  descent_ = static_cast<int16_t>(font_->Descent() + 3);
  width_ = static_cast<int16_t>(
      MeasureText(device, font_, label_.data(), static_cast<int>(label_.size())) + 6);
}

WidgetItem::~WidgetItem() {
  if (!renderer_) return;
  LayoutView* view = CurrentView();
  // The view is offered the renderer first; it is released here only when there is no view or the
  // view does not take it.
  if (!view || !view->ParkEmbedded(renderer_, Box()->Format())) renderer_->Release();
}

void WidgetItem::TakeRendererExtent() {
  width_ = static_cast<int16_t>(renderer_->Width());
  descent_ = static_cast<int16_t>(renderer_->Descent());
  // The renderer's height includes its descent: height 100 with descent 20 gives ascent 80.
  ascent_ = static_cast<int16_t>(renderer_->Height() - renderer_->Descent());
}

void WidgetItem::Paint(int x, int y) {
  if (renderer_) {
    renderer_->Draw(x, y - ascent_, false);
    return;
  }
  OutputDevice* device = CurrentOutputDevice();
  if (!device || !font_) return;
  device->SelectColor(device->TextColor());
  device->DrawRect(x, y - ascent_, x + width_ - 2, y + descent_ - 1);
  device->DrawLine(x + 2, y + descent_, x + width_ - 1, y + descent_);
  device->DrawLine(x + width_ - 1, y + descent_, x + width_ - 1, y - ascent_ + 1);
  // Selected through the device, so the next word in another font selects its own again.
  device->SelectFont(font_);
  device->DrawText(x + 2, y, label_.data(), static_cast<int>(label_.size()));
}

int WidgetItem::MinWidth() {
  if (renderer_ && (CurrentPictureOptions() & kViewFitsPictures)) return renderer_->MinWidth();
  return width_;
}

void WidgetItem::FitWidth(int width) {
  if (!renderer_ || !(CurrentPictureOptions() & kViewFitsPictures)) return;
  // The renderer is not asked to go below its own minimum width. The extent is cached in the item,
  // so it must be taken again after any shrinking.
  renderer_->ShrinkToWidth(std::max(width, static_cast<int>(renderer_->MinWidth())));
  TakeRendererExtent();
}

void WidgetItem::SplitToWidth(int spaceLeft, int pageHeight, NodeList& items) {
  if (renderer_ && pageHeight > 0 && PrintFitGraphics()) {
    // With a page height of 1000, 800 units left are 80 percent and the graphic must fit in them;
    // 700 left are 70 percent, so only the full page height limits it. The 64-bit product cannot
    // overflow.
    const int limit = int64_t{spaceLeft} * 100 / pageHeight > 75 ? spaceLeft : pageHeight;
    if (renderer_->Height() > limit) {
      renderer_->ShrinkToHeight(limit);
      TakeRendererExtent();
    }
  }
  items.Append(this);
}

}  // namespace vm
