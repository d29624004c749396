// The web family of exports: webs opened, created, named, edited, saved and closed; anchors on
// selections, elements, ranges and graphic regions; their names, notes, bookmarks and hotspot
// shapes; links; the enumerations of anchors, bookmarks, linked anchors, cached documents, a
// document's instructions and entities; anchors at window points and places in views.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "VmExportBodies.h"
#include "api/DocRangeCheck.h"
#include "api/HostCopy.h"
#include "api/WindowGraphicView.h"
#include "context/DocCache.h"
#include "context/EntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HandleSnapshot.h"
#include "context/HeldFiles.h"
#include "context/HostContext.h"
#include "context/VirtualLoad.h"
#include "core/CharTable.h"
#include "core/EngineMessages.h"
#include "core/EntryGuard.h"
#include "core/PagedText.h"
#include "core/Reentry.h"
#include "layout/DisplayItem.h"
#include "layout/Hotspot.h"
#include "layout/LocateRequest.h"
#include "search/RangeList.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/FileSink.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/ViewFactory.h"
#include "web/TagCursor.h"
#include "web/WebAnchorImpl.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"
#include "web/WebList.h"
#include "web/WebReader.h"
#include "web/WebWriter.h"

namespace vm {
namespace {

// Anchor state bits.
constexpr VmWord kStateLive = 1;
// The state bits are numbered apart from the Filter flags below, so a state word cannot be passed
// as a filter: 0x10 is linked in both, but 1 is live here and "every anchor" there.
constexpr VmWord kStateBookmark = 2;
constexpr VmWord kStateNote = 4;
constexpr VmWord kStateLinked = 0x10;

// Anchor filter flags.
enum Filter : VmWord {
  // Overrides all the other flags: Passes returns true on it before it looks at the anchor.
  kEvery = 1,
  kBookmarked = 2,
  kWithNote = 4,
  kOnRegion = 8,
  kWithLinks = 0x10,
  kNotBookmarked = 0x20,
  kWithoutNote = 0x40,
  kOnText = 0x80,
  kWithoutLinks = 0x100,
};

// Regions are kept on a grid of 2048 units across and 2048 down, whatever size the picture is
// shown at, so they survive zooming and resizing.
constexpr int32_t kGrid = 2048;
// The most points VmGetSpotPoint writes out. VmSetSpotPoint takes fewer than this, so at most 99.
constexpr size_t kMaxPoints = 100;
// Only the starting size; VmEnumDocObjects enlarges its buffer for a longer instruction.
constexpr size_t kInstructionBuffer = 4096;

HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

// A web or anchor closed from inside a host call keeps its handle until it goes, but is dead to
// the host already.
WebImpl* WebOf(VmHWeb web) {
  // The lookup by kind is what makes the static cast valid: only an entry registered as a web is
  // read as a WebFace, and the dynamic cast then narrows it to WebImpl.
  HandleEntry* entry = Handles().LookupKind(HandleFromWord(web), HandleKind::kWeb);
  auto* found = entry ? dynamic_cast<WebImpl*>(static_cast<WebFace*>(entry->Object())) : nullptr;
  return found && !IsClosing(found) ? found : nullptr;
}

// An anchor is dead as soon as its web is closing, even if nobody deleted the anchor itself, so
// both marks are tested.
WebAnchorImpl* AnchorOf(VmHAnchor anchor) {
  HandleEntry* entry = Handles().LookupKind(HandleFromWord(anchor), HandleKind::kAnchor);
  auto* found = entry ? dynamic_cast<WebAnchorImpl*>(static_cast<WebAnchor*>(entry->Object())) : nullptr;
  return found && !IsClosing(found) && !IsClosing(found->OwnWeb()) ? found : nullptr;
}

// The gate for the exports that add anchors, complete links or save in place. A valid web outside
// editing looks to them the same as a bad handle.
WebImpl* EditedWeb(VmHWeb web) {
  WebImpl* found = WebOf(web);
  return found && found->IsEditing() ? found : nullptr;
}

WebList* OpenWebs() { return Host().Webs().OpenWebs(); }

// A view without a document counts as no view, which lets the callers use view->Document()
// untested.
DocView* DocViewOf(VmHWnd window) {
  DocView* view = Host().Views().FindDocView(window);
  return view && view->Document() ? view : nullptr;
}

GraphicView* GraphicViewOf(VmHWnd window) { return GraphicViewOfWindow(Host(), window); }

bool FitsInt(VmWord value) { return value >= INT32_MIN && value <= INT32_MAX; }

// A region as the link source and the note dialog take it: 16-bit grid values.
struct GridRect {
  int16_t x, y, w, h;
};
// Narrowing to 16 bits loses nothing for places on the grid, which run from 0 to 2048.
GridRect GridOf(const Hotspot& region) {
  const GraphicRegion& r = region.Rect();
  return {static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), static_cast<int16_t>(r.w), static_cast<int16_t>(r.h)};
}

// The region the window's view highlights and the entity it lies on: a document view's
// highlighted picture region, else a graphic view's highlight on its picture.
struct ShownRegion {
  // Both pointers are borrowed from the view and last no longer than its highlight. The two
  // functions below fill both or neither, so callers test `region` alone and then use `entity`
  // freely.
  ExtId* entity = nullptr;
  const Hotspot* region = nullptr;
};
ShownRegion HilitedRegionOf(DocView& view) {
  if (!view.HilitedRegion() || !view.HiliteEntity()) return {};
  return {view.HiliteEntity(), view.HilitedRegion()};
}
ShownRegion HilitedRegionOf(GraphicView& view) {
  if (!view.Hilite() || !view.Entity()) return {};
  return {view.Entity(), view.Hilite()};
}

RangeList& MarksOf(DocView& view) { return static_cast<RangeList&>(view.Marks()); }

// The one selected range of the view, or none.
RangeItem* OnlyRange(DocView& view) {
  RangeList& marks = MarksOf(view);
  // Two or more ranges count as none, so callers go on to the highlighted region instead of
  // picking one range.
  return marks.Count() == 1 ? marks.FirstItem() : nullptr;
}

// The first characters of a range, at most a name's length.
std::string RangeText(SgmlDoc& document, int32_t start, int32_t end) {
  // Added in 64 bits, because a start near the top of the 32-bit range plus the name length would
  // overflow. A range whose end lies before its start gives an empty text.
  const int64_t to = std::min<int64_t>(end, int64_t{start} + static_cast<int64_t>(WebImpl::kMaxName));
  std::string text(static_cast<size_t>(std::max<int64_t>(to - start, 0)), '\0');
  // CopyText answers how many characters it delivered, and the string is cut to that so no filler
  // zeros end up in a name.
  text.resize(static_cast<size_t>(document.CopyText(text.data(), start, to)));
  return text;
}

// The name of a new anchor on a region, as the host may have replaced it.
std::string HotspotText() {
  char buffer[128] = {};
  // The text may lie in the local buffer, so it is copied into a string before the function
  // returns. A null or empty text falls back to the fixed word.
  const char* text = Host().GetItemText(kTextHotspot, buffer);
  return text && *text ? text : "HOTSPOT";
}

VmWord Register(WebAnchor* anchor) { return anchor ? Handles().RegisterAnchor(anchor) : 0; }

// Takes the result of AddTextAnchor or AddGraphicAnchor as it comes: null survives the cast and
// gives 0. The name is applied before the handle is registered, and the handle is given whatever
// ApplyName answers.
VmWord NameAndRegister(WebAnchor* made, const std::string& name) {
  auto* anchor = static_cast<WebAnchorImpl*>(made);
  if (!anchor) return 0;
  anchor->ApplyName(name.c_str());
  return Register(anchor);
}

// The flags are alternatives, not conditions that must all hold. Filter 6 (bookmarked or with
// note) passes an anchor that has a note but is no bookmark; 0x22 passes every anchor, since each
// is bookmarked or not; filter 0 passes none.
bool Passes(WebAnchorImpl& anchor, VmWord filter) {
  if (filter & kEvery) return true;
  const bool bookmark = anchor.IsBookmark();
  const bool note = anchor.HasNote();
  const bool text = anchor.Location().IsTextLoc();
  const bool links = anchor.LinkCount() > 0;
  return ((filter & kBookmarked) && bookmark) || ((filter & kNotBookmarked) && !bookmark) ||
         ((filter & kWithNote) && note) || ((filter & kWithoutNote) && !note) ||
         ((filter & kOnRegion) && !text) || ((filter & kOnText) && text) ||
         ((filter & kWithLinks) && links) || ((filter & kWithoutLinks) && !links);
}

// Hands the anchors to the procedure, each registered for the walk only; the first non-zero
// answer ends the walk. Anchors the procedure deletes (or whose web it closes) are skipped.
VmWord Report(const std::vector<WebAnchor*>& anchors, VmWord filter, VmEnumProc proc, VmWord data) {
  HandleSnapshot walk(Handles());
  // Every anchor is registered before the first host call, so the vector of raw pointers is not
  // read again once the procedure can delete anchors.
  for (WebAnchor* anchor : anchors) walk.Add(Handles().RegisterAnchor(anchor));
  return walk.Walk<WebAnchor>(HandleKind::kAnchor, [&](uint32_t handle, WebAnchor* anchor) -> VmWord {
    // The filter is applied when an anchor's turn comes, not when it was collected, so a note or
    // bookmark changed by an earlier call counts. A filtered anchor answers 0, which lets the walk
    // go on.
    if (IsClosing(anchor->Web()) || !Passes(*static_cast<WebAnchorImpl*>(anchor), filter)) return 0;
    return CallHostProcedure(proc, VmWord{handle}, data);
  });
}

// Opens the web of the identifier: the open one, else one read from the parsed entity.
VmWord LoadWebHandle(ExtId* entity, VmParseProc progress, VmWord userData) {
  WebList* webs = OpenWebs();
  if (!webs || !entity) return 0;
  // A web already open is shared: nothing is parsed, the progress procedure is not called, and
  // only the count of opens rises.
  WebImpl* web = webs->FindWeb(entity);
  if (!web) {
    CountedRef<SgmlDoc> document;
    {
      // The parser lives only in this inner block. The document it made is shared out before the
      // block ends, so ReadWeb works on it after the parser is gone. A stopped parse leaves
      // `document` empty and the open fails.
      HostSgmlParser parser(progress, userData, nullptr, nullptr);
      parser.ParseDoc(entity, false);
      if (!parser.StopFlag()) document = CountedRef<SgmlDoc>::Share(parser.Document());
    }
    if (!document) return 0;
    auto made = std::make_unique<WebImpl>(entity);
    ReadWeb(*made, *document);
    // The host opened it: the documents that name it leave it alone.
    made->SetDocWebCount(-1);
    // The list owns the web from here on; `made` is empty after the move, so the pointer that
    // AddWeb returns is used.
    web = webs->AddWeb(std::move(made));
  }
  // Counted for new and shared webs alike: each successful open needs its own VmCloseWeb. Opened
  // twice, the web stands at 2 and the first close brings it to 1.
  web->SetHostOpens(web->HostOpens() + 1);
  return Handles().RegisterWeb(web);
}

// Closes one open of the web; it goes when nobody holds it open any more.
void ReleaseWeb(WebImpl* web) {
  // Kept at 0 or above, so a web held only by documents does not go negative.
  web->SetHostOpens(std::max(web->HostOpens() - 1, 0));
  // Either count above 0 keeps the web. One that the host opened first carries a document count of
  // -1, so for it the host's opens alone decide.
  if (web->HostOpens() > 0 || web->DocWebCount() > 0) return;
  if (WebList* webs = OpenWebs()) webs->DeleteWeb(web);
}

}  // namespace
}  // namespace vm

namespace vm::exports {

// Works in a fixed order: check the name, work out the target path, make sure nothing open uses
// it, write the file, close it, then read it back as an ordinary open. A refusal before the
// writing leaves the disk untouched.
VmWord VmNewWeb(const char* fileName, const char* publicId, const char* webName) {
  if (!fileName || !*fileName) return 0;
  // A name the new file could not give back whole is refused, as VmSetWebName refuses it.
  if (webName) {
    // WebFileKeeps gives the name as a file would return it. Its result is measured, not the
    // host's text, so the length limit applies to what is really stored. A null name skips the
    // check and is allowed.
    const std::optional<std::string> kept = WebFileKeeps(webName);
    if (!kept || kept->size() > WebImpl::kMaxName) return 0;
  }
  CountedRef<ExtId> entity = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, fileName, publicId);
  // Written where the file name leads as a system identifier (never where a catalog maps the
  // public identifier), so that documents and webs find it as they find other files.
  CountedRef<ExtId> file = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, fileName, nullptr);
  const std::optional<std::string> path = file->GetPath();
  // With no path from the lookup, the host's file name is used as it stands.
  const std::string target = path ? *path : fileName;
  // The file of an open web, or of any object the engine holds, stays as it is: the new file
  // would empty it under that object, and the answer would be the open web.
  WebList* webs = OpenWebs();
  if (!webs) return 0;
  // Both identities are tried, since with a public identifier the web may be known by either. The
  // last test covers files held by objects other than webs.
  if (webs->FindWeb(entity.Get()) || webs->FindWeb(file.Get()) ||
      EngineHoldsFile(Host(), target.c_str())) {
    ShowEngineMessage(kMsgCantCreateFile, reinterpret_cast<intptr_t>(target.c_str()));
    return 0;
  }
  {
    FileSink sink(target.c_str(), nullptr, false);
    const std::string text = NewWebFileText(webName);
    sink.Write(text.data(), text.size());
    // Write is not tested by itself, so the answer of Close decides whether the file counts as
    // written. Closing also has to come before LoadWebHandle reads the same file.
    if (sink.Close() != 1) return 0;
  }
  // Loaded by the identity that has the public identifier, and without a progress procedure. A 0
  // here is returned to the host with the new file left on the disk.
  const VmWord handle = LoadWebHandle(entity.Get(), nullptr, 0);
  // Its file holds only what was just written: a save loses nothing of it, whether or not the
  // catalog found the web DTD to read it back.
  if (WebImpl* made = WebOf(handle)) made->SetReadWhole(true);
  return handle;
}

VmWord VmOpenWeb(const char* systemId, const char* publicId, VmParseProc progress, VmWord userData) {
  // One identifier is enough; only the lack of both is refused.
  if (!systemId && !publicId) return 0;
  CountedRef<ExtId> entity = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, systemId, publicId);
  return LoadWebHandle(entity.Get(), progress, userData);
}

VmWord VmOpenWebText(const char* text, const char* name, const char* publicId, VmParseProc progress,
                     VmWord userData) {
  // The virtual loader supplies an identifier for the text, and from there the web takes the same
  // road as in VmOpenWeb, with the same count of opens and the same close.
  return LoadVirtualText(Host(), VirtualFamily::kWeb, text, name, publicId,
                         [&](ExtId* id) { return LoadWebHandle(id, progress, userData); });
}

VmWord VmOpenWebProc(VmReadProc readProc, VmWord readData, const char* name, const char* publicId,
                     VmParseProc progress, VmWord userData) {
  // Differs from VmOpenWebText just in the source: the characters come from the host's read
  // procedure instead of one string.
  return LoadVirtualProc(Host(), VirtualFamily::kWeb, readProc, readData, name, publicId,
                         [&](ExtId* id) { return LoadWebHandle(id, progress, userData); });
}

char* VmGetWebName(VmHWeb web, char* buffer, VmWord size) {
  WebImpl* found = WebOf(web);
  if (!found) return nullptr;
  const std::optional<std::string> name = found->GetName();
  // A web without a name answers with the host's untitled text, so null is not how a nameless web
  // shows itself; a dead or unknown handle gives null.
  return CopyToHostBuffer(name ? *name : std::string(Host().UntitledText()), buffer, size);
}

VmWord VmSetWebName(VmHWeb web, const char* name) {
  WebImpl* found = WebOf(web);
  // Editing is not tested here; SetWebName decides, and its refusal becomes 0.
  return found && found->SetWebName(name) ? 1 : 0;
}

VmWord VmBeginWebEdit(VmHWeb web) {
  WebImpl* found = WebOf(web);
  return found && found->BeginEdit() ? 1 : 0;
}

VmWord VmEndWebEdit(VmHWeb web) {
  WebImpl* found = WebOf(web);
  if (!found) return 0;
  // The answer is 1 for any valid web, whether or not it was being edited.
  found->EndEdit();
  return 1;
}

VmWord VmSaveWeb(VmHWeb web) {
  WebImpl* found = EditedWeb(web);
  // An unmodified web answers 0 and writes nothing, so a 0 does not by itself mean that writing
  // failed.
  if (!found || !found->IsModified()) return 0;
  // The path is resolved before the save and used after it, when the other holders of that file
  // are told that it has been written over. The web itself is passed along so that it can be told
  // apart from them.
  const std::optional<std::string> path = found->Entity() ? found->Entity()->GetPath() : std::nullopt;
  if (!found->Save(nullptr)) return 0;
  if (path) FileWrittenOver(Host(), path->c_str(), found);
  return 1;
}

VmWord VmSaveWebAs(VmHWeb web, const char* fileName) {
  // Asks for a valid web only, not for editing or changes, so an untouched web can be copied to
  // another file.
  WebImpl* found = WebOf(web);
  if (!found || !fileName || !found->SaveAs(fileName)) return 0;
  // Other objects of the file written leave the name lookup: the next open reads it.
  FileWrittenOver(Host(), fileName, found);
  return 1;
}

// Takes back one open. With two opens outstanding, the first call only lowers the count from 2 to
// 1; the second is the last close, which saves first and then lets the web go unless documents
// still hold it.
VmWord VmCloseWeb(VmHWeb web) {
  WebImpl* found = WebOf(web);
  if (!found) return 0;
  // A closing save that fails keeps the web and its handles: the host may save elsewhere, or end
  // editing and close to discard the changes.
  if (found->HostOpens() <= 1 && !SaveForLastClose(*found)) return 0;
  // The last close from inside a host call: the web and its anchors go when the outermost frame
  // returns (after anchors deleted before it).
  // Its going raises events; a handler cannot close it a second time.
  if (found->HostOpens() <= 1 && found->DocWebCount() <= 0) {
    // From this mark on WebOf and AnchorOf refuse the web and its anchors, although the count is
    // lowered and the web deleted only when ReleaseWeb runs, perhaps later.
    MarkClosing(found);
    TearDownWhenSafe([found] { ReleaseWeb(found); }, found);
  } else
    ReleaseWeb(found);
  return 1;
}

// The note dialog over the view's one selected range, named by its text; with `annotate` the
// dialog opens on the note.
static VmWord ShowNoteDlgForSelection(VmHWnd window, VmHWeb web, bool annotate) {
  // Needs a web in editing, then tries the window as a document view and after that as a graphic
  // view. The answer 1 means that the web and a view were found; it is also given when nothing was
  // selected and no dialog came up.
  WebImpl* found = EditedWeb(web);
  if (!found) return 0;
  auto forRegion = [&](const ShownRegion& shown) {
    const GridRect rect = GridOf(*shown.region);
    Host().ShowNoteDlgForRegion(0, found, shown.entity, rect.x, rect.y, rect.w, rect.h, annotate);
  };
  if (DocView* view = DocViewOf(window)) {
    SgmlDoc* document = view->Document();
    // A single selected range wins over a highlighted region; the region is considered only when
    // there is not exactly one range.
    if (RangeItem* range = OnlyRange(*view)) {
      const std::string name = RangeText(*document, range->Start(), range->End());
      // This call takes a start and a length, while the link calls below take a start and an end.
      // A range from 40 to 65 is passed here as 40 and 25.
      Host().ShowNoteDlgForRange(0, found, document, range->Start(), range->End() - range->Start(),
                                 name.c_str(), annotate);
    } else if (const ShownRegion shown = HilitedRegionOf(*view); shown.region) {
      forRegion(shown);
    }
    return 1;
  }
  GraphicView* graphic = GraphicViewOf(window);
  if (!graphic) return 0;
  // The region is tested, not the view: a graphic view without a highlight falls through to the
  // answer 1.
  if (const ShownRegion shown = HilitedRegionOf(*graphic); shown.region) {
    // A copied anchor hotspot opens its anchor's note.
    if (WebAnchor* anchor = shown.region->Anchor())
      Host().ShowNoteDlgForAnchor(0, anchor, nullptr);
    else
      forRegion(shown);
  }
  return 1;
}

VmWord VmAnchorSelection(VmHWnd window, VmHWeb web) { return ShowNoteDlgForSelection(window, web, false); }

VmWord VmAnnotateSelection(VmHWnd window, VmHWeb web) { return ShowNoteDlgForSelection(window, web, true); }

// The first half of making a link by hand. The place is kept in the host context, not in a web, so
// no web is named until VmCompleteLink. Without a single range or a highlighted region the answer
// is 0.
VmWord VmMarkLinkSource(VmHWnd window) {
  ShownRegion shown;
  if (DocView* view = DocViewOf(window)) {
    if (RangeItem* range = OnlyRange(*view)) {
      // Start and end offsets, not a length.
      Host().SetLinkSourceRange(view->Document(), range->Start(), range->End());
      return 1;
    }
    shown = HilitedRegionOf(*view);
  } else if (GraphicView* graphic = GraphicViewOf(window)) {
    shown = HilitedRegionOf(*graphic);
  }
  if (!shown.region) return 0;
  const GridRect rect = GridOf(*shown.region);
  Host().SetLinkSourceRegion(shown.entity, rect.x, rect.y, rect.w, rect.h);
  return 1;
}

// Answers whether the link was made: completing without a pending source makes none.
VmWord VmCompleteLink(VmHWnd window, VmHWeb web) {
  WebImpl* found = EditedWeb(web);
  // The pending source is tested before the window is read, so the selection does not matter while
  // there is nothing to link from.
  if (!found || !Host().HasLinkSource()) return 0;
  ShownRegion shown;
  if (DocView* view = DocViewOf(window)) {
    // Reads the selection in the same order as VmMarkLinkSource, so one gesture means the same
    // place at both ends of the link.
    if (RangeItem* range = OnlyRange(*view))
      return Host().LinkToRange(found, view->Document(), range->Start(), range->End());
    shown = HilitedRegionOf(*view);
  } else if (GraphicView* graphic = GraphicViewOf(window)) {
    shown = HilitedRegionOf(*graphic);
  }
  if (!shown.region) return 0;
  const GridRect rect = GridOf(*shown.region);
  return Host().LinkToRegion(found, shown.entity, rect.x, rect.y, rect.w, rect.h);
}

// Anchors the one selected range, or failing that the highlighted picture region of a document
// view. For graphic views VmNewViewSpotAnchor is the way.
VmWord VmNewSelAnchor(VmHWnd window, VmHWeb web, const char* name) {
  WebImpl* found = EditedWeb(web);
  DocView* view = DocViewOf(window);
  if (!found || !view) return 0;
  SgmlDoc* document = view->Document();
  if (RangeItem* range = OnlyRange(*view)) {
    WebAnchor* made = found->AddTextAnchor(document, range->Start(), range->End() - range->Start());
    // Only a null name is replaced by the text of the range; an empty one is passed on as the host
    // gave it.
    return NameAndRegister(made, name ? name : RangeText(*document, range->Start(), range->End()));
  }
  Hotspot* region = view->HilitedRegion();
  ExtId* entity = view->HiliteEntity();
  if (!region || !entity) return 0;
  const GraphicRegion& rect = region->Rect();
  // The region is already in grid units, so it goes in unscaled, with zoom 0.
  WebAnchor* made = found->AddGraphicAnchor(entity, rect.x, rect.y, rect.w, rect.h, 0);
  return NameAndRegister(made, name ? name : HotspotText());
}

VmWord VmNewViewSpotAnchor(VmHWnd window, VmHWeb web, const char* name, VmWord x, VmWord y, VmWord width,
                           VmWord height, VmWord zoom) {
  WebImpl* found = EditedWeb(web);
  GraphicView* view = GraphicViewOf(window);
  if (!found || !view || !view->Entity()) return 0;
  // With every value inside 32 bits, the products with the grid size below fit in 64 bits.
  if (!FitsInt(x) || !FitsInt(y) || !FitsInt(width) || !FitsInt(height)) return 0;
  const int64_t shownWidth = view->ScaledWidth();
  const int64_t shownHeight = view->ScaledHeight();
  // The shown size is the divisor below, so a picture without extent is refused before the
  // division.
  if (shownWidth <= 0 || shownHeight <= 0) return 0;
  // Window pixels to the picture's grid through the scroll position and the shown size; the
  // place divides signed, the extent unsigned, and each value keeps 16 bits.
  const auto gridX = static_cast<int16_t>((int64_t{view->ScrollX()} + x) * kGrid / shownWidth);
  // Scrolled down by 100 in a picture shown 512 high, a click at 156 gives (100 + 156) * 2048 /
  // 512 = 1024, the middle of the grid.
  const auto gridY = static_cast<int16_t>((int64_t{view->ScrollY()} + y) * kGrid / shownHeight);
  // An extent does not depend on where the view is scrolled, so no scroll position is added: 128
  // pixels of a picture shown 512 wide become 128 * 2048 / 512 = 512 units.
  const auto gridW = static_cast<int16_t>(uint64_t{static_cast<uint32_t>(width)} * kGrid / static_cast<uint64_t>(shownWidth));
  const auto gridH = static_cast<int16_t>(uint64_t{static_cast<uint32_t>(height)} * kGrid / static_cast<uint64_t>(shownHeight));
  WebAnchor* made = found->AddGraphicAnchor(view->Entity(), gridX, gridY, gridW, gridH, static_cast<int16_t>(zoom));
  return NameAndRegister(made, name ? name : HotspotText());
}

// Takes grid units directly, so no view has to show the picture. Values beyond the grid are pulled
// in, not refused.
VmWord VmNewEntSpotAnchor(VmHWeb web, VmHEnt ent, const char* name, VmWord x, VmWord y, VmWord width,
                          VmWord height, VmWord zoom) {
  WebImpl* found = EditedWeb(web);
  EntHandle* handle = Handles().LookupEntHandle(HandleFromWord(ent));
  // The handle may carry no external entity; there is then no picture to anchor and the call
  // answers 0.
  ExtId* entity = handle ? handle->Entity() : nullptr;
  if (!found || !entity) return 0;
  // A negative place turns into a very large unsigned number and is then cut to the last grid
  // unit: -1 becomes 4294967295 and ends as 2047.
  auto gridX = static_cast<uint32_t>(x);
  auto gridY = static_cast<uint32_t>(y);
  auto gridW = static_cast<uint32_t>(width);
  auto gridH = static_cast<uint32_t>(height);
  // Limited to 2047 and not 2048, so at least one unit remains for the extent below.
  gridX = std::min<uint32_t>(gridX, kGrid - 1);
  gridY = std::min<uint32_t>(gridY, kGrid - 1);
  // Summed in 64 bits so that a huge width cannot wrap round and pass the test. Place 2000 with
  // width 100 would end at 2100, so the width becomes 2048 - 2000 = 48.
  if (uint64_t{gridX} + gridW > kGrid) gridW = kGrid - gridX;
  if (uint64_t{gridY} + gridH > kGrid) gridH = kGrid - gridY;
  WebAnchor* made = found->AddGraphicAnchor(entity, static_cast<int16_t>(gridX), static_cast<int16_t>(gridY),
                                            static_cast<int16_t>(gridW), static_cast<int16_t>(gridH),
                                            static_cast<int16_t>(zoom));
  return NameAndRegister(made, name ? name : HotspotText());
}

VmWord VmNewTagAnchor(VmHWeb web, VmHTag tag, const char* name) {
  WebImpl* found = EditedWeb(web);
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  if (!found || !cursor || !cursor->Document()) return 0;
  int64_t start = 0;
  int64_t end = 0;
  // The range comes back as start and end in 64 bits, while anchors take a 32-bit start and a
  // length: 40 to 65 becomes start 40, length 25.
  cursor->GetRange(start, end);
  SgmlDoc* document = cursor->Document();
  WebAnchor* made = found->AddTextAnchor(document, static_cast<int32_t>(start), static_cast<int32_t>(end - start));
  return NameAndRegister(made, name ? name : RangeText(*document, static_cast<int32_t>(start), static_cast<int32_t>(end)));
}

VmWord VmNewRangeAnchor(VmHWeb web, VmHDoc doc, VmWord position, VmWord length, const char* name) {
  WebImpl* found = EditedWeb(web);
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  // The check has to come before the casts below: it gets the host's own words, so an oversized
  // position is judged before it is cut to 32 bits.
  if (!found || !document || !CheckDocRange(*document, position, length)) return 0;
  const auto start = static_cast<int32_t>(position);
  const auto end = static_cast<int32_t>(position + length);
  WebAnchor* made = found->AddTextAnchor(document, start, end - start);
  return NameAndRegister(made, name ? name : RangeText(*document, start, end));
}

// Finds the place afresh at every call by resolving the anchor in its document. The out variables
// are written only when that succeeds.
VmWord VmGetAnchorPos(VmHAnchor anchor, VmWord* positionOut, VmWord* lengthOut) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found || !found->Location().IsTextLoc()) return 0;
  // Only a loaded document is looked for, and none is opened here; until the document is loaded
  // the anchor has no position to report.
  SgmlDoc* document = LoadedDocumentOf(found->Location().Entity());
  int32_t start = 0;
  int32_t length = 0;
  if (!document || !found->ResolveIn(document, &start, &length)) return 0;
  if (positionOut) *positionOut = start;
  if (lengthOut) *lengthOut = length;
  return 1;
}

VmWord VmGetAnchorEnt(VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  return found && found->Location().Entity() ? Handles().RegisterEnt(found->Location().Entity()) : 0;
}

VmWord VmGetAnchorWeb(VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // This does not raise HostOpens as an open does, so the handle brings no VmCloseWeb of its own
  // with it.
  return found ? Handles().RegisterWeb(found->OwnWeb()) : 0;
}

VmWord VmActivateAnchor(VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found) return 0;
  // After this call `found` may point to an anchor that is gone. It is therefore only compared
  // with a fresh lookup of the handle and not followed again.
  found->Follow(nullptr);
  // Following tells the host (events 40 and 7): a handler may have deleted the anchor or closed
  // its web.
  return AnchorOf(anchor) == found ? 1 : 0;
}

VmWord VmShowNoteDialog(VmHWnd owner, VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  return found ? Host().ShowNoteDlgForAnchor(owner, found, nullptr) : 0;
}

VmWord VmShowLinkDialog(VmHWnd owner, VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  return found ? Host().ShowLinkDlgForAnchor(owner, found) : 0;
}

VmWord VmDeleteAnchor(VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found || !found->OwnWeb()->IsEditing()) return 0;
  // Removing it tells the host (events 15 and 21): from inside a host call it goes when the
  // outermost frame returns, so a handler cannot delete it a second time halfway.
  MarkClosing(found);
  // The host gets its 1 whether the removal has run or still waits. Until it runs, the closing
  // mark makes AnchorOf refuse the handle.
  TearDownWhenSafe([found] { found->OwnWeb()->RemoveAnchor(found); }, found);
  return 1;
}

VmWord VmLinkAnchors(VmHAnchor first, VmHAnchor second) {
  WebAnchorImpl* a = AnchorOf(first);
  WebAnchorImpl* b = AnchorOf(second);
  // A link lives inside one web, so both anchors must belong to the same one, and it must be in
  // editing.
  if (!a || !b || a->OwnWeb() != b->OwnWeb() || !a->OwnWeb()->IsEditing()) return 0;
  a->OwnWeb()->AddLink(a, b, true);
  return 1;
}

VmWord VmUnlinkAnchors(VmHAnchor first, VmHAnchor second) {
  WebAnchorImpl* a = AnchorOf(first);
  WebAnchorImpl* b = AnchorOf(second);
  if (!a || !b || a->OwnWeb() != b->OwnWeb() || !a->OwnWeb()->IsEditing()) return 0;
  // The answer does not depend on whether the two were linked: 1 means that the anchors were valid
  // and their web editable.
  a->OwnWeb()->RemoveLinks(a, b);
  return 1;
}

char* VmGetAnchorNote(VmHAnchor anchor, char* buffer, VmWord size) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // An anchor without a note gives null, the same as a bad handle; VmGetAnchorState tells the two
  // apart.
  if (!found || !found->HasNote()) return nullptr;
  return CopyToHostBuffer(found->GetNote(), buffer, size);
}

VmWord VmSetAnchorNote(VmHAnchor anchor, const char* text) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // Editing is not tested here. For notes, names and bookmarks the anchor's own Apply method
  // decides, and its refusal becomes 0.
  return found && found->ApplyNote(text) ? 1 : 0;
}

char* VmGetAnchorName(VmHAnchor anchor, char* buffer, VmWord size) {
  WebAnchorImpl* found = AnchorOf(anchor);
  return found ? CopyToHostBuffer(found->GetName(), buffer, size) : nullptr;
}

VmWord VmSetAnchorName(VmHAnchor anchor, const char* name) {
  WebAnchorImpl* found = AnchorOf(anchor);
  return found && found->ApplyName(name) ? 1 : 0;
}

VmWord VmSetBookmark(VmHAnchor anchor, VmWord flag) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // Any non-zero flag sets the bookmark, and 0 clears it.
  return found && found->ApplyBookmark(flag != 0) ? 1 : 0;
}

VmWord VmGetAnchorState(VmHAnchor anchor) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found) return 0;
  // Set for every valid anchor, so a state of 0 can only mean a bad or closing handle. A linked
  // bookmark without a note gives 1 + 2 + 0x10 = 0x13.
  VmWord state = kStateLive;
  if (found->IsBookmark()) state |= kStateBookmark;
  if (found->HasNote()) state |= kStateNote;
  if (found->LinkCount() > 0) state |= kStateLinked;
  return state;
}

VmWord VmAnchorAtPoint(VmHWnd window, VmWord x, VmWord y) {
  // Tested first, since the coordinates are cast to int below and a larger word would land on
  // another point.
  if (!FitsInt(x) || !FitsInt(y)) return 0;
  DocView* view = DocViewOf(window);
  if (!view) {
    GraphicView* graphic = GraphicViewOf(window);
    // In a graphic view the hotspot found may carry no anchor; Register turns that null into 0.
    Hotspot* hotspot = graphic ? graphic->HotspotAt(static_cast<int>(x), static_cast<int>(y), true) : nullptr;
    return hotspot ? Register(hotspot->Anchor()) : 0;
  }
  ScopedDocView current(view);
  int px = 0;
  int py = 0;
  DisplayItem* item = view->ItemAtPoint(static_cast<int>(x), static_cast<int>(y), &px, &py, true);
  // The item found need not contain the point, so the point is checked against the item's own box,
  // edges included. In an item with ascent 12 and descent 4, a py of 16 still counts and 17 does
  // not.
  if (!item || px < 0 || py < 0 || px > item->Width() || py > item->Ascent() + item->Descent()) return 0;
  auto* anchor = static_cast<WebAnchor*>(item->HotspotAt(px, py));
  return Register(anchor);
}

VmWord VmGetSpotRect(VmHAnchor anchor, VmWord* xOut, VmWord* yOut, VmWord* widthOut, VmWord* heightOut,
                     VmWord* zoomOut) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // A text anchor has no region, so it ends in the same 0 as a bad handle, with nothing written.
  const std::optional<GraphicRegion> rect = found ? found->Location().GetRegion() : std::nullopt;
  if (!rect) return 0;
  if (xOut) *xOut = rect->x;
  if (yOut) *yOut = rect->y;
  if (widthOut) *widthOut = rect->w;
  if (heightOut) *heightOut = rect->h;
  if (zoomOut) *zoomOut = rect->zoom;
  return 1;
}

VmWord VmSetSpotRect(VmHAnchor anchor, VmWord x, VmWord y, VmWord width, VmWord height, VmWord zoom) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found) return 0;
  // Holds each value to the 32-bit range instead of refusing it: 5000000000 becomes 2147483647. A
  // plain cast would turn it into an unrelated number.
  auto word = [](VmWord value) { return static_cast<int32_t>(std::clamp<VmWord>(value, INT32_MIN, INT32_MAX)); };
  // Set first, so the new zoom is already in place when SetRect, which is also given the anchor,
  // runs.
  found->Location().SetZoom(word(zoom));
  found->Location().SetRect(found, word(x), word(y), word(width), word(height));
  return 1;
}

VmWord VmGetSpotPoint(VmHAnchor anchor, VmWord* pointCountOut, VmWord* points) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found || !found->Location().GetRegion()) return 0;
  auto* spot = dynamic_cast<HotspotLoc*>(&found->Location());
  // A region whose location is not a HotspotLoc is reported as a rectangle.
  const int shape = spot ? spot->Shape() : HotspotLoc::kRectangle;
  // A host that passes neither pointer gets the shape alone, and the outline is not built.
  if (pointCountOut || points) {
    const std::vector<HotspotPoint> outline = found->Location().GetPoints();
    // Fewer than three points enclose no area, so the call answers 0 and writes nothing.
    if (outline.size() < 3) return 0;
    if (points)
      for (size_t i = 0; i < outline.size() && i < kMaxPoints; ++i) {
        // The points lie flat as x and y pairs: point 3 is at words 6 and 7. No size is passed in,
        // so the host's array must hold two words for every point, up to 200 words.
        points[2 * i] = outline[i].x;
        points[2 * i + 1] = outline[i].y;
      }
    // Capped like the loop above, so the count never exceeds the points written.
    if (pointCountOut) *pointCountOut = static_cast<VmWord>(std::min(outline.size(), kMaxPoints));
  }
  // Moved up by one so that 0 stays free for failure; VmSetSpotPoint takes the same numbers and
  // subtracts the one again.
  return shape + 1;
}

VmWord VmSetSpotPoint(VmHAnchor anchor, VmWord shape, VmWord pointCount, const VmWord* points) {
  WebAnchorImpl* found = AnchorOf(anchor);
  // The count comes from the host and steers the reading of its array, so it is bounded before any
  // point is touched.
  if (!found || pointCount < 0 || pointCount >= static_cast<VmWord>(kMaxPoints)) return 0;
  // A null array is accepted with a count of 0; the outline then goes on empty.
  if (pointCount > 0 && !points) return 0;
  std::vector<HotspotPoint> outline;
  for (VmWord i = 0; i < pointCount; ++i)
    outline.push_back({static_cast<int16_t>(points[2 * i]), static_cast<int16_t>(points[2 * i + 1])});
  // Undoes the shift of VmGetSpotPoint, so a shape read there can be passed back unchanged. The
  // answer is that of SetShape.
  return found->Location().SetShape(found, static_cast<int>(shape - 1), outline);
}

char* VmGetSpotColor(VmHAnchor anchor, char* buffer, VmWord size) {
  WebAnchorImpl* found = AnchorOf(anchor);
  auto* spot = found ? dynamic_cast<HotspotLoc*>(&found->Location()) : nullptr;
  // Only a HotspotLoc keeps a line name; for other locations the answer is null, not the default
  // colour.
  if (!spot) return nullptr;
  // No stored name reads as RED, so the host sees a colour even where none was set.
  return CopyToHostBuffer(spot->LineName().empty() ? "RED" : spot->LineName(), buffer, size);
}

VmWord VmSetSpotColor(VmHAnchor anchor, const char* colourName) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found || !colourName || !found->Location().GetRegion()) return 0;
  found->Location().SetLine(found, colourName);
  return 1;
}

VmWord VmEnumWebAnchors(VmHWeb web, VmWord filter, VmEnumProc proc, VmWord userData) {
  WebImpl* found = WebOf(web);
  if (!found || !proc) return 0;
  std::vector<WebAnchor*> anchors;
  // Goes through the web's groups in order and through each group from its last anchor to its
  // first. The list is complete before Report calls the host, so the procedure may add or delete
  // anchors without disturbing these loops.
  for (const auto& entry : found->Docs())
    for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it) anchors.push_back(it->get());
  return Report(anchors, filter, proc, userData);
}

VmWord VmEnumDocAnchors(VmHDoc doc, VmWord filter, VmEnumProc proc, VmWord userData) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !proc) return 0;
  std::vector<WebAnchor*> anchors;
  LocationIndex& index = document->Locations();
  // The index can hold other anchors than those of webs. These are left out because Passes is
  // reached through a static cast to WebAnchorImpl, which would be wrong for them.
  for (const LocationEntry* entry = index.First(); entry; entry = index.After(entry))
    if (dynamic_cast<WebAnchorImpl*>(entry->anchor)) anchors.push_back(entry->anchor);
  return Report(anchors, filter, proc, userData);
}

VmWord VmEnumEntAnchors(VmHEnt ent, VmWord filter, VmEnumProc proc, VmWord userData) {
  EntHandle* handle = Handles().LookupEntHandle(HandleFromWord(ent));
  ExtId* entity = handle ? handle->Entity() : nullptr;
  WebList* webs = OpenWebs();
  if (!entity || !proc || !webs) return 0;
  std::vector<WebAnchor*> anchors;
  // An entity has no list of its anchors here, so every open web is asked for those it has on it.
  for (const auto& web : webs->Webs())
    for (WebAnchor* anchor : web->CollectGraphicAnchors(entity)) anchors.push_back(anchor);
  return Report(anchors, filter, proc, userData);
}

VmWord VmEnumBookmarks(VmEnumProc proc, VmWord userData) {
  WebList* webs = OpenWebs();
  if (!proc || !webs) return 0;
  // Copied because the procedure may set or clear bookmarks, which would change the list while it
  // is being walked.
  const std::vector<WebAnchor*> anchors(webs->Bookmarks().begin(), webs->Bookmarks().end());
  return Report(anchors, kEvery, proc, userData);
}

VmWord VmEnumLinkedAnchors(VmHAnchor anchor, VmEnumProc proc, VmWord userData) {
  WebAnchorImpl* found = AnchorOf(anchor);
  if (!found || !proc) return 0;
  // Linked ends are reported without a filter, so the procedure sees each one that is still alive
  // when its turn comes.
  return Report(found->OwnWeb()->CollectLinkEnds(found), kEvery, proc, userData);
}

VmWord VmEnumCachedDocs(VmEnumProc proc, VmWord userData) {
  DocCache* cache = Host().GetDocCache();
  if (!proc || !cache) return 0;
  HandleSnapshot walk(Handles());
  // The whole chain is read before the first host call, so the procedure may load or drop
  // documents without breaking the step to NextEntry.
  for (DocCacheEntry* entry = cache->FirstEntry(); entry; entry = entry->NextEntry())
    walk.Add(Handles().RegisterDoc(entry->Doc()));
  return walk.Walk<SgmlDoc>(HandleKind::kDoc, [&](uint32_t handle, SgmlDoc*) {
    return CallHostProcedure(proc, VmWord{handle}, userData);
  });
}

// Copies the text of every instruction out of the document first and only then calls the host.
// Once the calls begin, neither the document nor its marks are read again, so the procedure may
// even unload it. The instructions of the prolog come before those of the content.
VmWord VmEnumDocObjects(VmHDoc doc, VmEnumProc proc, VmWord userData) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !proc) return 0;
  struct Instruction {
    std::string text;
    int32_t position;
    int32_t length;
  };
  std::vector<Instruction> found;
  // Copies the characters from `from` up to but not including `to`. The text is stored in runs, so
  // one TextAt call may give only part: if the first run holds 6 of 10 characters, `at` moves on
  // by 6 and the next call fetches the other 4.
  auto textOf = [&](int64_t from, int64_t to) {
    std::string text(static_cast<size_t>(std::max<int64_t>(to - from, 0)), '\0');
    PagedText* store = document->Text();
    for (int64_t at = from; store && at < to;) {
      const uint8_t* end = nullptr;
      const uint8_t* run = store->TextAt(static_cast<int32_t>(at), &end);
      // An empty or missing run would leave `at` where it is and the loop without an end, so
      // copying stops. The characters not reached stay zero, and read as a C string the text ends
      // there.
      if (!run || end <= run) break;
      // The stored codes go through CharToDisplay one by one, so the host gets display characters,
      // not the raw bytes.
      for (; run < end && at < to; ++run, ++at) text[static_cast<size_t>(at - from)] = static_cast<char>(CharToDisplay(*run));
    }
    return text;
  };
  for (TextMark* mark = document->FirstPrologMark(); mark; mark = mark->NextMark()) {
    // Three kinds, numbered just after kContentPi, are taken from the prolog; its other marks are
    // passed over.
    if (mark->Kind() < TextMark::kContentPi + 1 || mark->Kind() > TextMark::kContentPi + 3) continue;
    auto* range = static_cast<RangeMark*>(mark);
    // Prolog instructions are reported with position and length 0, while those in the content
    // carry their real place.
    found.push_back({textOf(range->Position(), range->End()), 0, 0});
  }
  for (TextMark* mark = document->Marks().First(); mark; mark = mark->NextMark()) {
    if (mark->Kind() != TextMark::kContentPi) continue;
    auto* range = static_cast<RangeMark*>(mark);
    found.push_back({textOf(range->Position(), range->End()), static_cast<int32_t>(range->Position()),
                     static_cast<int32_t>(range->End() - range->Position())});
  }
  // One buffer serves all the calls. A procedure that wants to keep a text has to copy it, because
  // the next instruction overwrites it.
  std::vector<char> buffer(kInstructionBuffer);
  for (Instruction& instruction : found) {
    // Each instruction is handed whole, however long.
    if (instruction.text.size() + 1 > buffer.size()) buffer.resize(instruction.text.size() + 1);
    // The extra byte carries the closing zero, which the size test above has made room for.
    std::memcpy(buffer.data(), instruction.text.c_str(), instruction.text.size() + 1);
    // The procedure gets the address of three words: the text, its position and its length. They
    // live on this stack frame and hold only during the call.
    VmWord record[3] = {reinterpret_cast<VmWord>(buffer.data()), instruction.position, instruction.length};
    if (VmWord answer = CallHostProcedure(proc, reinterpret_cast<VmWord>(record), userData))
      return answer;
  }
  return 0;
}

VmWord VmEnumDocEnts(VmHDoc doc, VmEnumProc proc, VmWord userData) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !proc) return 0;
  // Unloading the document ends its entities' handles: the walk then stops.
  HandleSnapshot walk(Handles());
  // NextEntity takes no argument, so the document itself keeps the place in this walk. It has to
  // finish before host code runs, since another enumeration of the same document started there
  // would move that place.
  for (Entity* entity = document->FirstEntity(); entity; entity = document->NextEntity())
    walk.Add(Handles().RegisterDocEnt(document, entity));
  return walk.Walk<EntHandle>(HandleKind::kEnt, [&](uint32_t handle, EntHandle*) {
    return CallHostProcedure(proc, VmWord{handle}, userData);
  });
}

// Handle 0 leaves the request at its defaults. Otherwise the kind of the handle selects what is
// looked for: an anchor, the text of a tag's range, or the items of an entity; other kinds answer
// 0.
VmWord VmLocateInView(VmHWnd window, VmHandle handle, VmEnumProc proc, VmWord userData) {
  DocView* view = DocViewOf(window);
  if (!view || !proc) return 0;
  LocateRequest request;
  if (handle) {
    // Looked up without a fixed kind, since one parameter takes several sorts of handle; the casts
    // below rest on the tests of Kind().
    HandleEntry* entry = Handles().Lookup(HandleFromWord(handle));
    if (!entry) return 0;
    if (entry->Kind() == HandleKind::kAnchor) {
      request.kind = LocateRequest::kAnchor;
      request.object = static_cast<WebAnchor*>(entry->Object());
    } else if (entry->Kind() == HandleKind::kTag) {
      int64_t start = 0;
      int64_t end = 0;
      // The cursor is read once and only its offsets go into the request, so the search does not
      // depend on the cursor afterwards.
      static_cast<TagCursor*>(entry->Object())->GetRange(start, end);
      request.kind = LocateRequest::kTextInRange;
      request.from = static_cast<int32_t>(start);
      request.to = static_cast<int32_t>(end);
    } else if (entry->Kind() == HandleKind::kEnt) {
      // The items that show the entity's picture; an internal entity shows none.
      ExtId* entity = static_cast<EntHandle*>(entry->Object())->Entity();
      if (!entity) return 0;
      request.kind = LocateRequest::kOwnedElement;
      request.entity = entity;
    } else {
      return 0;
    }
  }
  // The hits are gathered first: the procedure may close the view or change what it shows.
  std::vector<std::array<VmWord, 7>> hits;
  request.callback = [&](const LocateHit& hit) {
    // The order of these seven words is what the host's procedure relies on: cursor shape, start,
    // length, x, top, width, height. Reordering them would break hosts without any compile error.
    hits.push_back({hit.cursorShape, hit.start, hit.length, hit.x, hit.top, hit.width, hit.height});
    return 0;
  };
  // Fills `hits` through the callback, which refers to local variables and so is good only while
  // this function runs. From here on the view is not touched.
  view->FindObject(request);
  // The procedure gets the address of each hit's words, which stay valid until this export
  // returns. Its first non-zero answer ends the loop and becomes the result; 0 means that no call
  // stopped it or that there were no hits.
  for (std::array<VmWord, 7>& values : hits)
    if (VmWord answer =
            CallHostProcedure(proc, reinterpret_cast<VmWord>(values.data()), userData))
      return answer;
  return 0;
}

}  // namespace vm::exports
