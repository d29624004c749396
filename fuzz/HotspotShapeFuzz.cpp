// Fuzz target of hotspot shapes: the input, split at NUL bytes, gives a hotspot element's RX, RY,
// RW, RH, ZOOM, LINE and SHAPE values and the content of the hotspot and of a shape element
// ("s1", a polygon; "s2" an ellipse). Every hotspot read must have its rectangle within the
// 2048-unit grid (at least 1 wide and high), a zoom within 0..32767 and at most the point limit,
// each point on the grid; the polygon reader over the raw input likewise.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "graphics/ElementHotspot.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"

namespace vm::fuzz {
namespace {

int Accept(const VmParseRecord*, VmWord) { return 1; }

class BytesStream final : public InStream {
 public:
  BytesStream(const uint8_t* data, size_t size) : InStream(nullptr), data_(data), size_(size) {}
  bool IsOpen() override { return true; }
  void Fill() override { SetBlock(data_, size_, kLastBlock); }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A field as an attribute literal's or element content's text: the characters that would end
// it or start markup become blanks.
std::string Plain(const std::string& field) {
  std::string text = field;
  for (char& c : text)
    if (c == '"' || c == '&' || c == '<' || c == '>' || c == ']' || c == '\0') c = ' ';
  return text;
}

void Check(const Hotspot& hotspot) {
  const GraphicRegion& rect = hotspot.Rect();
  if (rect.x < 0 || rect.y < 0 || rect.w < 1 || rect.h < 1 || rect.x + rect.w > 2048 || rect.y + rect.h > 2048 ||
      rect.zoom < 0 || rect.zoom > 32767)
    std::abort();
  if (hotspot.Points().size() > Hotspot::kMaxPoints) std::abort();
  for (const HotspotPoint& point : hotspot.Points())
    if (point.x < 0 || point.y < 0 || point.x > 2048 || point.y > 2048) std::abort();
  for (int gy : {0, 1, 1023, 2047})
    for (int gx : {0, 1, 1023, 2047}) (void)hotspot.Contains(gx, gy);
}

}  // namespace

int FuzzHotspotShape(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  BytesStream raw(data, size);
  for (const HotspotPoint& point : ReadPolygonPoints(raw))
    if (point.x < 0 || point.y < 0 || point.x > 2047 || point.y > 2047) std::abort();

  std::vector<std::string> fields(9);
  size_t field = 0;
  for (size_t i = 0; i < size && field < fields.size(); ++i) {
    if (data[i] == 0)
      ++field;
    else
      fields[field] += static_cast<char>(data[i]);
  }
  const int zoom = ParseZoomAttr(fields[4].c_str());
  if (zoom < 0 || zoom > 32767) std::abort();

  static const char* const kNames[] = {"RX", "RY", "RW", "RH", "ZOOM", "LINE", "SHAPE"};
  std::string text =
      "<!DOCTYPE doc [\n<!NOTATION XBM SYSTEM>\n<!ENTITY pic SYSTEM \"pic.xbm\" NDATA XBM>\n"
      "<!ELEMENT doc - - (hs|shape)*>\n<!ELEMENT (hs|shape) - - (#PCDATA)>\n"
      "<!ATTLIST hs MEROK-AF NAME #FIXED HOTSPOT GRAPHIC ENTITY #REQUIRED\n"
      "  RX CDATA #IMPLIED RY CDATA #IMPLIED RW CDATA #IMPLIED RH CDATA #IMPLIED\n"
      "  ZOOM CDATA #IMPLIED LINE CDATA #IMPLIED SHAPE CDATA #IMPLIED>\n"
      "<!ATTLIST shape ID ID #REQUIRED MEROK-AF CDATA #IMPLIED LINE CDATA #IMPLIED>\n]>\n"
      "<doc><shape id=s1 merok-af=\"shape.polygon\">" + Plain(fields[8]) + "</shape>"
      "<shape id=s2 merok-af=\"shape.ellipse\" line=red>x</shape><hs graphic=pic";
  for (size_t i = 0; i < 7; ++i)
    if (!fields[i].empty()) text += std::string(" ") + kNames[i] + "=\"" + Plain(fields[i]) + "\"";
  text += ">" + Plain(fields[7]) + "</hs><hs graphic=pic shape=\"#polygon\">" + Plain(fields[7]) + "</hs></doc>\n";

  FuzzContext context(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/hotspots.sgm", nullptr, 0);
  {
    HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
    parser.ParseDoc(id, false);
    if (SgmlDoc* doc = parser.Document())
      for (ElemNode* element = doc->Root() ? doc->Root()->FirstChild() : nullptr; element;
           element = element->NextSibling())
        Check(ElementHotspot(doc, element));
  }
  id->Release();
  return 0;
}

}  // namespace vm::fuzz
