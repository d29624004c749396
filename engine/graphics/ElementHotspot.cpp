// Hotspots of hotspot elements.
#include "graphics/ElementHotspot.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "core/CountedRef.h"
#include "graphics/InlineDataStream.h"
#include "layout/LayoutHost.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "view/ViewPlaces.h"

namespace vm {

namespace {

// Turns the attributes of a document element into a clickable region on a picture, measured on a
// square grid that is independent of the picture's pixels. Construction reads the rectangle, zoom
// and line colour first, then the shape, which may come from another element that also supplies a
// colour if none is set. Activation offers the click to the host and follows the element's links
// only if it is not taken. A clone is built from the same document and element, so it reads the
// attributes afresh.
constexpr int kGrid = Hotspot::kGrid;

// A decimal attribute value, as strtol reads it; `fallback` without the attribute.
long NumberAttr(const ElemNode& element, const char* name, long fallback) {
  const char* text = element.GetAttr(name);
  return text ? std::strtol(text, nullptr, 10) : fallback;
}

// x into 0..2047, then w at least 1 and x + w at most 2048.
void ClampSpan(long& at, long& extent) {
  // The position is clamped first, which leaves room for at least one unit: at 2000 an extent of
  // 100 is cut to 48, and at 5000 the position becomes 2047 with an extent of 1.
  at = std::clamp(at, 0L, long{kGrid - 1});
  if (extent <= 0) extent = 1;
  else extent = std::min(extent, kGrid - at);
}

bool StartsCaseBlind(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::char_traits<char>::length(prefix)) == 0;
}

bool EqualsCaseBlind(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool LineColorOf(const ElemNode& element, uint32_t& color) {
  const char* name = element.GetAttr("LINE");
  LayoutHost* host = CurrentLayoutHost();
  const ColorEntry* entry = name && host ? host->ResolveColor(name) : nullptr;
  // On failure the caller's colour is left untouched, so the result must be tested before using
  // it.
  if (!entry) return false;
  color = host->ColorValue(entry);
  return true;
}

}  // namespace

int ParseZoomAttr(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  long value = 0;
  // The cap applies after each digit, so even a very long number cannot overflow.
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min(value * 10 + (*text - '0'), 32767L);
  while (*text == ' ' || *text == '\t') ++text;
  // "50%" gives (12800 + 100) / 100 = 129.
  if (*text == '%') return static_cast<int>(std::min((value * 256 + 100) / 100, 32767L));
  if (value == 0) return 0;
  // Plain numbers are steps that double: 3 gives 256 << 2 = 1024, and 4 or more stop at 2048.
  return 256 << (std::min(value, 4L) - 1);
}

std::vector<HotspotPoint> ReadPolygonPoints(InStream& text, size_t limit) {
  std::vector<HotspotPoint> points;
  bool haveX = false, inNumber = false;
  int value = 0;
  int16_t x = 0;
  auto finish = [&] {
    inNumber = false;
    // The cast loses nothing, since value is held at 2047 or below while digits are read.
    const auto number = static_cast<int16_t>(value);
    value = 0;
    if (!haveX) {
      x = number;
      haveX = true;
    } else {
      points.push_back({x, number});
      haveX = false;
    }
  };
  while (points.size() < limit) {
    const int c = text.GetByte();
    if (c >= '0' && c <= '9') {
      inNumber = true;
      value = std::min(value * 10 + (c - '0'), kGrid - 1);
      continue;
    }
    // This runs before the test for the end, so a number that ends the text still counts. A minus
    // sign is a separator like any other: "-5" reads as 5.
    if (inNumber) finish();
    if (c == 0) break;
  }
  if (haveX && points.size() < limit) points.push_back({x, 0});
  return points;
}

// The region starts as the whole grid and stays so without an element.
ElementHotspot::ElementHotspot(SgmlDoc* document, ElemNode* element)
    : Hotspot(GraphicRegion{0, 0, kGrid, kGrid, 0}), document_(document), element_(element) {
  if (!element_) return;
  long x = NumberAttr(*element_, "RX", 0), y = NumberAttr(*element_, "RY", 0);
  long w = NumberAttr(*element_, "RW", kGrid), h = NumberAttr(*element_, "RH", kGrid);
  ClampSpan(x, w);
  ClampSpan(y, h);
  SetRect({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h),
           ParseZoomAttr(element_->GetAttr("ZOOM"))});
  uint32_t color = 0;
  if (LineColorOf(*element_, color)) SetLineColor(color);
  ReadShape();
}

void ElementHotspot::ReadShape() {
  const char* shape = element_->GetAttr("SHAPE");
  if (!shape) return;
  ElemNode* source = nullptr;
  std::string name;
  // A leading # names the shape directly and takes polygon points from this element's own content;
  // otherwise the value is the ID of an element that describes the shape.
  if (shape[0] == '#') {
    source = element_;
    name = shape + 1;
  } else if (document_) {
    std::string id = shape;
    if (document_->FoldNames()) document_->FoldName(id.data());
    ElemNode* named = document_->FindById(id.c_str());
    const char* form = named ? named->GetAttr("MEROK-AF") : nullptr;
    if (!form || !StartsCaseBlind(form, "shape.")) return;
    source = named;
    // Skips the six characters of "shape.", which the test above has matched.
    name = form + 6;
    uint32_t color = 0;
    // The element's own LINE wins, because the constructor applies it before reading the shape.
    if (!HasLineColor() && LineColorOf(*named, color)) SetLineColor(color);
  }
  if (EqualsCaseBlind(name, "ellipse")) {
    UseSharedPoints(Circle());
  } else if (EqualsCaseBlind(name, "polygon") && source && document_) {
    InlineDataStream content(*document_, *source);
    std::vector<HotspotPoint> points = ReadPolygonPoints(content);
    // Fewer than three points enclose no area, so the hotspot then keeps its rectangle.
    if (points.size() >= 3) UseOwnPoints(std::move(points));
  }
}

void ElementHotspot::Activate(VmWord window) {
  if (!document_ || !element_) return;
  // The host may close the window, and with it the picture that holds this hotspot, or give
  // the document up: the link is followed from a use of the document held here.
  const CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(document_);
  // Copied to a local because this object may be gone once the event returns; nothing after that
  // call may touch a member.
  ElemNode* element = element_;
  ViewPlaces* places = CurrentViewPlaces();
  if (places && places->RaiseTagEvent(window, VM_EV_ELEMENT_ACTIVATED, document.Get(), element, 0)) return;
  if (LayoutHost* host = CurrentLayoutHost()) host->ResolveLinkEnds(nullptr, document.Get(), element, 1);
}

std::unique_ptr<Hotspot> ElementHotspot::Clone() const {
  return std::make_unique<ElementHotspot>(document_, element_);
}

}  // namespace vm
