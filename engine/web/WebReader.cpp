// Reading a parsed web document into a web.
#include "web/WebReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/CharTable.h"
#include "core/CoreContext.h"
#include "core/PagedText.h"
#include "core/StrRoutines.h"
#include "graphics/ElementHotspot.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "web/Location.h"
#include "web/WebHost.h"
#include "web/WebImpl.h"

namespace vm {

namespace {

// Message numbers handed to ShowEngineMessage when a link or an anchor's location cannot be read
// as it stands.
constexpr int kMsgBadLink = 33;
constexpr int kMsgBadLinkends = 34;
constexpr int kMsgBadLocator = 36;
constexpr int kMsgExtraLocator = 37;
constexpr int kMsgNoGraphic = 38;
constexpr int kMsgBadOrigin = 39;
// Hotspot rectangles are measured on a grid of 2048 by 2048 units, whatever the graphic's size:
// origins run from 0 to 2047, and an extent of 2048 from origin 0 covers the whole side.
constexpr int32_t kGrid = 2048;

// Packs a string into an integer message argument, a null one as the empty string. Only the
// pointer travels, so the text must live until the message call returns.
intptr_t Arg(const char* text) { return reinterpret_cast<intptr_t>(text ? text : ""); }

// False for a null element, so callers need no check of their own. Case does not count: "web" and
// "WEB" are the same type.
bool Is(const ElemNode* element, const char* type) {
  return element && StrCmpI(element->TypeNameText(), type) == 0;
}

// The document's text as the web keeps it: display characters, LF at every line end, TAB at
// every tab; places in it are the document's positions.
std::string FileText(SgmlDoc& document) {
  std::string text;
  PagedText* store = document.Text();
  const int64_t length = document.TextLength();
  if (!store || length <= 0) return text;
  // Room for the copy's closing NUL, then cut to the text copied.
  text.resize(static_cast<size_t>(length) + 1);
  const char* end = store->CopyText(text.data(), 0, static_cast<int32_t>(length), true);
  text.resize(static_cast<size_t>(end - text.data()));
  // Line ends and tabs are held as marks beside the text, so they are put in afterwards, each over
  // the character at its own position. Nothing is inserted, which keeps every offset equal to the
  // document's position.
  for (TextMark* mark = document.Marks().First(); mark; mark = mark->NextMark()) {
    const auto at = static_cast<size_t>(mark->Position());
    // A mark may stand at the very end of the text, where there is no character to replace. A
    // negative position turns into a huge unsigned one and is skipped here too.
    if (at >= text.size()) continue;
    if (mark->Kind() == TextMark::kLineEnd) text[at] = '\n';
    if (mark->Kind() == TextMark::kTab) text[at] = '\t';
  }
  return text;
}

// Start and length, not start and end: an element from 120 to 135 gives {120, 15}. No element
// gives the default place.
TextPlace PlaceOf(const ElemNode* element) {
  if (!element) return {};
  return TextPlace{static_cast<int32_t>(element->Start()),
                   static_cast<int32_t>(element->End() - element->Start())};
}

// Two decimal numbers separated by blanks; missing and negative ones are 0.
void ReadNarrow(const char* text, int32_t* start, int32_t* end) {
  *start = 0;
  *end = 0;
  if (!text) return;
  char* rest = nullptr;
  long first = std::strtol(text, &rest, 10);
  // strtol leaves the rest at the start when it finds no number, so both results stay 0. "12 30"
  // gives 12 and 30, "12" gives 12 and 0, and "-5 7" gives 0 and 7.
  if (rest == text) return;
  *start = static_cast<int32_t>(std::clamp<long>(first, 0, INT32_MAX));
  const char* after = rest;
  long second = std::strtol(after, &rest, 10);
  if (rest != after) *end = static_cast<int32_t>(std::clamp<long>(second, 0, INT32_MAX));
}

// Reads one document into one web, in a single Run. The first pass fills the table of anchor IDs
// that the link pass looks up.
class Reader {
 public:
  Reader(WebImpl& web, SgmlDoc& document) : web_(web), doc_(document) {}

  void Run() {
    web_.SetDtdId(doc_.DtdId());
    if (WebHost* host = CurrentWebHost()) web_.SetCharMap(host->CharMapOf(&doc_));
    // Must come before the passes: the web's name and the polygon points are fetched with ReadText
    // by their place, not from the elements.
    web_.SetFileText(FileText(doc_));
    ElemNode* root = doc_.Root();
    // Without the web DTD (no ELEMENT declaration gave the root a model) the anchors' IDs and
    // references are no IDs: nothing that names one is read. A file that is no web is not read
    // whole either: a save would put a web in its place.
    web_.SetReadWhole(Is(root, "WEB") && root->Type()->Model());
    if (!root) return;
    // Anchors and links take separate walks, so a link may stand before the anchors it names.
    FirstPass(root);
    ReadLinks(root);
    ReadIcons();
    const char* version = root->GetAttr("VERSION");
    // The versions are compared as text: "2.00" and "2.10" give 2, while "1.00", "2.0" (shorter,
    // so lower) and a missing attribute give 0. The writer adds its old declarations for anything
    // below 2.
    web_.SetVersion(version && std::strcmp(version, "2.00") >= 0 ? 2 : 0);
  }

 private:
  // The elements below the root in document order; `enter` says whether an element's children
  // are walked too. No recursion and no allocation, however deep or wide the tree.
  template <typename Visit>
  static void Walk(ElemNode* root, Visit visit) {
    ElemNode* element = root;
    while (element) {
      // The root itself is visited first, so a visitor that refuses it ends the walk at once.
      if (visit(element) && element->FirstChild()) {
        element = element->FirstChild();
        continue;
      }
      while (element != root && !element->NextSibling()) element = element->Parent();
      // The climb stops at the root, whose own siblings are never entered; coming back to it means
      // that the tree is done.
      element = element == root ? nullptr : element->NextSibling();
    }
  }

  // Anchors and the web name; neither is searched inside.
  void FirstPass(ElemNode* root) {
    Walk(root, [this](ElemNode* element) {
      if (Is(element, "ANCHOR")) {
        WebAnchorImpl* anchor = ReadAnchor(*element);
        // One anchor that could not be read is enough to mark the web as not read whole, even
        // though the others are kept.
        if (!anchor) web_.SetReadWhole(false);
        const char* id = element->GetIdValue();
        // With a repeated ID the first anchor keeps it, since emplace does not replace. An anchor
        // without an ID stays in the web, but no link can reach it.
        if (anchor && id) ids_.emplace(id, anchor);
        return false;
      }
      if (Is(element, "WEBNAME")) {
        if (!haveName_) {
          // Set before the text is looked at: the first name element counts even when it is empty,
          // and later ones are ignored.
          haveName_ = true;
          const TextPlace place = PlaceOf(element);
          // Kept whole, as long as the file holds it. An empty text (a name element cut short)
          // is no name.
          std::string name = web_.ReadText(place.place, place.length);
          if (!name.empty()) web_.SetReadName(std::move(name));
        }
        return false;
      }
      return true;
    });
  }

  void ReadLinks(ElemNode* root) {
    Walk(root, [this](ElemNode* element) {
      if (Is(element, "LINK")) ReadLink(*element);
      return true;
    });
  }

  void ReadLink(const ElemNode& link) {
    const char* value = link.GetAttr("LINKENDS");
    const std::string_view ends = value ? value : "";
    std::string_view words[2];
    size_t count = 0;
    size_t at = 0;
    // Takes the first two words and ignores what follows. For "ID3 ID7" the first round stores
    // "ID3" and leaves `at` at 3, and the second skips the blank and stores "ID7".
    while (count < 2) {
      at = ends.find_first_not_of(" \t\r\n", at);
      if (at == std::string_view::npos) break;
      // The last word has no blank after it; the search then gives npos, which the minimum turns
      // into the end of the text.
      const size_t stop = std::min(ends.find_first_of(" \t\r\n", at), ends.size());
      words[count++] = ends.substr(at, stop - at);
      at = stop;
    }
    if (count < 2) {
      ShowEngineMessage(kMsgBadLinkends, Arg(value));
      return;
    }
    auto from = ids_.find(words[0]);
    auto to = ids_.find(words[1]);
    if (from == ids_.end() || to == ids_.end()) {
      // The words are views into the attribute with no closing NUL, so they are copied into
      // strings. These temporaries last until the call has returned.
      ShowEngineMessage(kMsgBadLink, Arg(std::string(words[0]).c_str()), Arg(std::string(words[1]).c_str()));
      return;
    }
    web_.AddLink(from->second, to->second, true);
  }

  void ReadIcons() {
    // The order matters: the position in this table is the icon number given to SetIcon.
    static constexpr const char* kNames[WebImpl::kIcons] = {"NoteIcon", "BkmkIcon", "LinkIcon"};
    for (int icon = 0; icon < WebImpl::kIcons; ++icon) {
      Entity* entity = doc_.FindEntityExact(kNames[icon]);
      ExtId* id = entity ? entity->GetExtId() : nullptr;
      // An icon needs both an external identifier and a notation; without either its slot is set
      // to none.
      if (!id || !entity->GetNotation()) {
        web_.SetIcon(icon, nullptr, nullptr);
        continue;
      }
      ExtId* mask = nullptr;
      if (auto* external = dynamic_cast<ExternalEntity*>(entity)) {
        // The MASK data attribute holds the name of another entity, not a file. If it is absent or
        // names nothing, the icon is set without a mask.
        const char* maskName = external->GetDataAttr("MASK");
        Entity* maskEntity = maskName ? doc_.FindEntity(maskName) : nullptr;
        mask = maskEntity ? maskEntity->GetExtId() : nullptr;
      }
      web_.SetIcon(icon, id, mask);
    }
  }

  // The location chain of an anchor, origin first; empty when it loops (message 36).
  std::vector<ElemNode*> Chain(ElemNode* last) {
    std::vector<ElemNode*> chain;
    // Chains are short: a set only for long ones.
    constexpr size_t kShortChain = 16;
    std::unordered_set<const ElemNode*> seen;
    // Tells whether the element is already in the chain. From 16 elements on, the set is first
    // seeded with the whole chain; after that the test itself inserts each new element, so the set
    // keeps up with the chain.
    auto met = [&](const ElemNode* element) {
      if (chain.size() < kShortChain) return std::find(chain.begin(), chain.end(), element) != chain.end();
      if (seen.empty()) seen.insert(chain.begin(), chain.end());
      return !seen.insert(element).second;
    };
    for (ElemNode* element = last; element;) {
      if (met(element)) {
        const char* id = element->GetIdValue();
        ShowEngineMessage(kMsgBadLocator, Arg(id ? id : element->TypeNameText()));
        return {};
      }
      chain.push_back(element);
      const char* source = element->GetAttr("LOCSRC");
      // A LOCSRC that names no element ends the chain just as a missing one does; the element
      // carrying it then becomes the origin, and ReadAnchor judges it by its type.
      element = source ? doc_.FindById(source) : nullptr;
    }
    // Collected from the anchor's end backwards: DATALOC, TREELOC, NAMELOC becomes NAMELOC,
    // TREELOC, DATALOC.
    std::reverse(chain.begin(), chain.end());
    return chain;
  }

  std::unique_ptr<EntityLoc> TextLocation(const std::vector<ElemNode*>& chain) {
    std::string elementName;
    ExtId* entity = ResolveNameLoc(doc_, *chain[0], &elementName);
    if (!entity) return nullptr;
    RangeDesc desc;
    desc.id = elementName;
    size_t next = 1;
    auto readData = [&](const ElemNode& data) {
      const DimList dims = ReadDimList(doc_, data);
      // First word 0 is no word run: its count and trims mean nothing.
      if (dims.first == 0) return;
      desc.firstToken = dims.first;
      desc.tokenCount = dims.count;
      ReadNarrow(data.GetAttr("NARROW"), &desc.narrowStart, &desc.narrowEnd);
    };
    // After the name location may come a TREELOC, a DATALOC, or a TREELOC and then a DATALOC.
    if (next < chain.size() && Is(chain[next], "TREELOC")) {
      desc.markers = SplitContentNumbers(doc_, *chain[next]);
      ++next;
      if (next < chain.size()) {
        if (Is(chain[next], "DATALOC"))
          readData(*chain[next]);
        else
          ShowEngineMessage(kMsgBadLocator, Arg(chain[next]->TypeNameText()));
        ++next;
      }
    } else if (next < chain.size()) {
      if (Is(chain[next], "DATALOC")) readData(*chain[next]);
      ++next;
    }
    // Only the first surplus element is reported, and the location is still made from those before
    // it.
    if (next < chain.size()) ShowEngineMessage(kMsgExtraLocator, Arg(chain[next]->TypeNameText()));
    return std::make_unique<ElementLoc>(entity, std::move(desc));
  }

  std::unique_ptr<EntityLoc> RegionLocation(const ElemNode& spot, const char* anchorId) {
    const char* graphic = spot.GetAttr("GRAPHIC");
    Entity* entity = graphic ? doc_.FindEntity(graphic) : nullptr;
    ExtId* id = entity ? entity->GetExtId() : nullptr;
    if (!id) {
      ShowEngineMessage(kMsgNoGraphic, Arg(anchorId));
      return nullptr;
    }
    auto number = [&](const char* name, int32_t fallback) {
      const char* text = spot.GetAttr(name);
      return text ? StrToInt(text) : fallback;
    };
    GraphicRegion rect;
    rect.x = std::clamp(number("RX", 0), 0, kGrid - 1);
    rect.y = std::clamp(number("RY", 0), 0, kGrid - 1);
    // The origin is clamped first, so at least one unit is left for the extent. RX 2000 with RW
    // 500 gives a width of 48, which ends at the grid's edge, and RW 0 gives 1.
    rect.w = std::min(std::max(number("RW", kGrid), 1), kGrid - rect.x);
    rect.h = std::min(std::max(number("RH", kGrid), 1), kGrid - rect.y);
    rect.zoom = ParseZoomAttr(spot.GetAttr("ZOOM"));
    const char* shape = spot.GetAttr("SHAPE");
    // The SHAPE attribute decides, not the element's name; a missing or unknown shape is a
    // rectangle.
    int kind = HotspotLoc::kRectangle;
    if (shape && shape[0] == '#' && StrCmpI(shape + 1, "POLYGON") == 0) kind = HotspotLoc::kPolygon;
    else if (shape && shape[0] == '#' && StrCmpI(shape + 1, "ELLIPSE") == 0) kind = HotspotLoc::kEllipse;
    auto location = std::make_unique<HotspotLoc>(id, rect, kind);
    if (kind == HotspotLoc::kPolygon) {
      const TextPlace place = PlaceOf(&spot);
      // Only the numbers count: the blanks around them are the file's layout.
      std::string points = web_.ReadText(place.place, place.length);
      const size_t first = points.find_first_not_of(" \t\r\n");
      points = first == std::string::npos ? std::string()
                                          : points.substr(first, points.find_last_not_of(" \t\r\n") - first + 1);
      location->SetPolygonText(std::move(points));
    }
    if (const char* line = spot.GetAttr("LINE")) location->SetLine(nullptr, line);
    return location;
  }

  WebAnchorImpl* ReadAnchor(const ElemNode& anchor) {
    const char* linkEnd = anchor.GetAttr("LINKEND");
    ElemNode* last = linkEnd ? doc_.FindById(linkEnd) : nullptr;
    if (!last) return nullptr;
    const std::vector<ElemNode*> chain = Chain(last);
    if (chain.empty()) return nullptr;
    const char* anchorId = anchor.GetIdValue();
    std::unique_ptr<EntityLoc> location;
    // The origin's type picks the kind of location. For a hotspot the rest of the chain is not
    // used.
    if (Is(chain[0], "NAMELOC")) {
      location = TextLocation(chain);
    } else if (Is(chain[0], "HOTSPOT") || Is(chain[0], "HOTPOLY")) {
      location = RegionLocation(*chain[0], anchorId);
    } else {
      ShowEngineMessage(kMsgBadOrigin, Arg(anchorId));
      return nullptr;
    }
    if (!location) return nullptr;
    // The document entry is looked up while the location is still held here, as the next line
    // moves it away. Both steps follow the last failure exit, so an unreadable anchor adds neither
    // entry nor anchor.
    WebDoc* entry = web_.FindOrAddDocEntry(location->Entity());
    WebAnchorImpl* made = web_.PushAnchor(entry, std::move(location));
    const ElemNode* head = nullptr;
    const ElemNode* note = nullptr;
    // Only direct children count, and of several HEAD or NOTE elements the last one wins.
    for (const ElemNode* child = anchor.FirstChild(); child; child = child->NextSibling()) {
      if (Is(child, "HEAD")) head = child;
      if (Is(child, "NOTE")) note = child;
    }
    uint8_t flags = 0;
    const char* bookmark = anchor.GetAttr("BOOKMARK");
    const char* hilite = anchor.GetAttr("HILITE");
    if (bookmark && std::strcmp(bookmark, "1") == 0) flags |= WebAnchorImpl::kBookmark;
    if (hilite && std::strcmp(hilite, "1") == 0) flags |= WebAnchorImpl::kHighlight;
    // The name and note are handed over as places in the file text, not as strings; a missing
    // element gives the default place.
    made->SetReadTexts(PlaceOf(head), PlaceOf(note), flags);
    return made;
  }

  WebImpl& web_;
  SgmlDoc& doc_;
  // Keyed by the ANCHOR elements' ID values, which live as long as the parsed document.
  std::unordered_map<std::string_view, WebAnchorImpl*> ids_;
  bool haveName_ = false;
};

}  // namespace

void ReadWeb(WebImpl& web, SgmlDoc& document) { Reader(web, document).Run(); }

}  // namespace vm
