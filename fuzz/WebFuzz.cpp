// Fuzz target of web files: the input is parsed with the project's web DTD and read into a web.
// Every save of a web the engine would open (its parse went through) must parse without error
// and read back to the same web: the same name, icons, anchors (entity, location, name, note,
// flags) and links; a save the writer refuses is fine. The saves are read back three times: the
// first names entities by the resolved paths it writes where the input may have had relative
// ones, and each save reverses the order of the lists it read (they keep the newest first), so
// the fourth save must also equal the second byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "SheetFuzzText.h"
#include "core/StrRoutines.h"
#include "graphics/ElementHotspot.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/MemInStream.h"
#include "web/EntityLoc.h"
#include "web/WebImpl.h"
#include "web/WebReader.h"
#include "web/WebWriter.h"

namespace vm::fuzz {
namespace {

std::string EntityText(ExtId* entity) {
  if (!entity) return "-";
  std::string text = entity->GetName() ? entity->GetName() : "?";
  // A document entry without a notation is written as one of the SGML notation, which names the
  // same document.
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  Notation* notation = external ? external->GetNotation() : nullptr;
  if (notation && StrCmpI(notation->Name(), "SGML") != 0) text += " NDATA " + std::string(notation->Name());
  return text;
}

std::string Numbers(const std::vector<int32_t>& numbers) {
  std::string text;
  for (int32_t n : numbers) text += " " + std::to_string(n);
  return text;
}

std::string LocationText(const EntityLoc& location) {
  std::string text = EntityText(location.Entity());
  if (const auto* element = dynamic_cast<const ElementLoc*>(&location)) {
    const RangeDesc& d = element->Desc();
    return text + " id=" + d.id + " tree" + Numbers(d.markers) + " data " + std::to_string(d.firstToken) + " " +
           std::to_string(d.tokenCount) + " narrow " + std::to_string(d.narrowStart) + " " +
           std::to_string(d.narrowEnd);
  }
  const auto* spot = dynamic_cast<const HotspotLoc*>(&location);
  if (!spot) return text + " ?";
  const GraphicRegion r = *spot->GetRegion();
  // The file holds the zoom in whole percent.
  const int percent = r.zoom ? std::max(1, r.zoom * 100 / 256) : 0;
  text += " spot " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
          std::to_string(r.h) + " zoom " + std::to_string(percent) + " shape " + std::to_string(spot->Shape()) +
          " line [" + spot->LineName() + "]";
  if (spot->Shape() == HotspotLoc::kPolygon) {
    std::vector<HotspotPoint> points = spot->StoredPoints();
    if (points.empty()) {
      MemInStream polygon(spot->PolygonText().data(), spot->PolygonText().size());
      points = ReadPolygonPoints(polygon);
    }
    text += " points";
    for (HotspotPoint p : points) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}

std::string AnchorText(WebAnchorImpl& anchor) {
  return LocationText(anchor.Location()) + "\n  name [" + anchor.FullName() + "]\n  note [" + anchor.FullNote() +
         "]\n  flags " + std::to_string(anchor.IsBookmark()) + std::to_string(anchor.IsHighlight());
}

// What a web holds, in an order that does not depend on the order of its lists.
std::string Describe(WebImpl& web) {
  // A web without a name is written with the untitled text, which hosts get for none.
  std::string text = "name [" + web.GetName().value_or("<untitled>") + "]\n";
  for (int icon = 0; icon < WebImpl::kIcons; ++icon)
    text += "icon " + EntityText(web.IconEntity(icon)) + " mask " + EntityText(web.IconMask(icon)) + "\n";
  std::vector<std::string> anchors;
  std::map<const WebAnchorImpl*, std::string> of;
  for (const auto& entry : web.Docs()) {
    for (const auto& anchor : entry->anchors) {
      of[anchor.get()] = AnchorText(*anchor);
      anchors.push_back(of[anchor.get()]);
    }
  }
  std::vector<std::string> links;
  for (const WebLink& link : web.Links()) links.push_back(of[link.from] + "\n <-> " + of[link.to]);
  std::sort(anchors.begin(), anchors.end());
  std::sort(links.begin(), links.end());
  for (const std::string& anchor : anchors) text += "anchor " + anchor + "\n";
  for (const std::string& link : links) text += "link " + link + "\n";
  return text;
}

// Opens the project's DTDs and nothing else: a web's document type that does not resolve must not
// open the input in its place, as every other name below "/fuzz/" would.
class WebFuzzContext : public SheetFuzzContext {
 public:
  using SheetFuzzContext::SheetFuzzContext;
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override {
    const std::string name = path ? std::string(path) : entity ? entity->GetPath().value_or("") : "";
    if (name.rfind(VM_DATA_DIR "/catalog/", 0) != 0) return nullptr;
    return SheetFuzzContext::OpenInput(entity, path);
  }
};

struct Round {
  bool web = false;     // the text gave a web
  bool failed = false;  // its parse stopped at an error
  std::string description;
  std::optional<std::string> saved;
};

Round ReadAndSave(const std::string& text) {
  Round round;
  ParseSheetDocument(
      text.data(), text.size(),
      [&round](SgmlDoc* doc) {
        if (!doc || !doc->Root()) return;
        WebImpl web(nullptr);
        ReadWeb(web, *doc);
        round.web = true;
        round.description = Describe(web);
        round.saved = WebFileText(web);
      },
      &round.failed);
  return round;
}

[[noreturn]] void Fail(const char* what, const std::string& saved, const Round& before, const Round& after) {
  std::fprintf(stderr, "%s\nSAVED\n%s\nBEFORE\n%s\nAFTER\n%s\n", what, saved.c_str(), before.description.c_str(),
               after.description.c_str());
  std::abort();
}

// The save of the round read back: parsed without error, the same web.
Round ReadBack(const Round& before) {
  Round after = ReadAndSave(*before.saved);
  if (!after.web || after.failed) Fail("a save that does not parse", *before.saved, before, after);
  if (after.description != before.description) Fail("a save that reads back to another web", *before.saved, before, after);
  if (!after.saved) Fail("a web read from a save that cannot be saved", *before.saved, before, after);
  return after;
}

}  // namespace

int FuzzWeb(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  WebFuzzContext context(data, size);
  // The input is read and saved whatever its parse said; but the engine opens only webs whose
  // parse went through, so only those must come back.
  const Round first = ReadAndSave(std::string(reinterpret_cast<const char*>(data), size));
  if (!first.saved || first.failed) return 0;
  const Round second = ReadBack(first);
  const Round third = ReadBack(second);
  const Round fourth = ReadBack(third);
  if (*fourth.saved != *second.saved) Fail("the fourth save differs from the second", *fourth.saved, second, fourth);
  return 0;
}

}  // namespace vm::fuzz
