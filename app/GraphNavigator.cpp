/*
 * Builds the picture navigator's pages as SGML text from the cursor's position and turns clicks on
 * them back into cursor moves. OpenPage names a page and asks for its load, ProvidePage returns
 * the text made by BuildPageText and BuildCells, and OnLink reads back the key, level, start and
 * doc attributes those builders wrote. The cursor, start index and highlight are shared by all
 * these steps. The engine's cursor event holds a raw pointer to the object, so the destructor
 * withdraws the registration the constructor made.
 */
#include "GraphNavigator.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "DataTip.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "TrevikDoc.h"

namespace trevik {
namespace {

// Leaves the doctype's internal subset open and kPageLinkType closes it, so the pieces form a page
// only in the order BuildPageText joins them.
constexpr const char* kPageHead =
    "<!DOCTYPE gndoc PUBLIC \"-//VORLAN//DTD GRAPHNAV//EN\" [";
constexpr const char* kPageLinkType = "]><?TAGLINK gnlink \"GRAPHNAV\">";
constexpr const char* kPageBody = "<gndoc><gntitle>TEST</gntitle><gntable>";
constexpr const char* kPageTail = "</gntable></gndoc>";

std::string Num(int value) { return std::to_string(value); }

int IntegerAttribute(const CEngineHandle& element, const char* name) {
  return std::atoi(element.GetAttrValue(name).c_str());
}

std::string CellStart(int row, int column) {
  return "<gncell rowstart='" + Num(row) + "' colstart='" + Num(column) + "'>";
}

}  // namespace

// The positions are the border of a 4 by 4 grid, corners first, which leaves rows 2 and 3 of
// columns 2 and 3 for the centre picture.
const GnCellPosition GnCellPositions[12] = {{1, 1}, {1, 4}, {4, 1}, {4, 4}, {1, 2}, {4, 3},
                                            {1, 3}, {4, 2}, {2, 1}, {3, 4}, {3, 1}, {2, 4}};

// Attribute values on the pages stand in apostrophes, so a raw one would end the value early.
// Writing to a separate string keeps an inserted "&" from being escaped again.
std::string GnEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&#38;"; break;
      case '<': out += "&#60;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

CGraphNavigator::CGraphNavigator(CTrevikDoc* document) : document_(document) {
  RegisterAnyObjectCallback(VM_EV_SET_CURSOR, &OnEngineCursor, reinterpret_cast<VmWord>(this));
  tip_ = std::make_unique<RKVDataTip>();
  if (document_ && tip_->Create(document_->PaneWindow(1))) {
    tip_->Enable(true);
    tip_->SetShowDelay(100);
  }
}

CGraphNavigator::~CGraphNavigator() {
  if (tip_) tip_->Destroy();
  RegisterAnyObjectCallback(VM_EV_SET_CURSOR, nullptr, 0);
}

void CGraphNavigator::SetCursorFrom(const CNavCursor& cursor) {
  // Compared before the copy, since afterwards the handles would match and the start index would
  // never be reset.
  if (!cursor_.Handle().IsSame(cursor.Handle())) startIndex_ = 0;
  cursor_ = cursor;
}

VmHDoc CGraphNavigator::OpenPage() {
  // A position with an anchor gets no page of its own: it becomes the highlight, and the cursor
  // climbs to the nearest ancestor without one, whose page can then mark it.
  if (cursor_.HasAnchor()) {
    highlight_.Assign(cursor_.Handle());
    while (cursor_.HasAnchor()) {
      const std::string before = cursor_.GetLocation();
      cursor_.GoUp();
      if (cursor_.GetLocation() == before) break;  // at the root: no parent to climb to
    }
    startIndex_ = 0;
  } else {
    highlight_.Reset();
  }
  lastPageName_ = "grnav://model=" + model_ + "&parentkey=" + cursor_.GetLocation() +
                  "&start=" + Num(startIndex_) + "&seq=" + Num(pageSequence_);
  ++pageSequence_;
  return CallVmLoadDoc(lastPageName_.c_str(), nullptr, 0, &OnQuietProgress,
                       reinterpret_cast<VmWord>(this));
}

// The requested name is not read. The page comes from the current cursor and start index, so
// neither may change between OpenPage and this request.
char* CGraphNavigator::ProvidePage(VmWord, const char*, std::uint32_t* flags) {
  char* page = BuildPage(startIndex_);
  if (page && flags) *flags |= VM_ANSWER_HOST_OWNED;
  return page;
}

char* CGraphNavigator::BuildPage(int start) {
  const std::string text = BuildPageText(start);
  if (text.empty()) return nullptr;
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string CGraphNavigator::BuildPageText(int start) {
  cells_.clear();
  internalSubset_.clear();
  switch (cursor_.Level()) {
    case 0: BuildCells(kMainGroupElement, start, 12, false, true); break;
    case 1: BuildCells(kSubGroupElement, start, 12, false, true); break;
    case 2: BuildCells(kTitleElement, start, 12, true, true); break;
    // Other levels give one list without pages: the caller's start is dropped, and a page size of
    // 0 means no limit.
    default: BuildCells(kTitleElement, 0, 0, true, false); break;
  }
  if (cells_.empty()) return "";
  return kPageHead + internalSubset_ + kPageLinkType + kPageBody + cells_ + kPageTail;
}

std::string CGraphNavigator::FindSectionFile(const CEngineHandle& entry) {
  if (!document_) return "";
  return document_->FindFileForLink(CNavCursor::SectionOf(entry), true, false);
}

bool CGraphNavigator::IsHighlight(const CEngineHandle& entry) const {
  return highlight_.IsValid() && highlight_.IsSame(entry);
}

void CGraphNavigator::BuildCells(const char* childName, int start, int pageSize, bool lookUp,
                                 bool grid) {
  CEngineHandle child;
  child.Assign(cursor_.Handle());
  // Pages after the first move one column right, which frees column 1 for the previous-page link.
  // The grid then covers columns 2 to 5, and the next-page link stands in column 6 instead of 5.
  pageShift_ = start > 0 ? 1 : 0;
  if (!child.MoveTo("CHILD (" + Num(start + 1) + " " + childName + ")")) return;
  if (!grid) cells_ += CellStart(1, 2);
  // A link's key is the child's place among all children of the name, the number the cursor
  // descends by: a child without a text takes no cell but keeps its place.
  int written = 0, visited = 0;
  bool more = false;
  for (;;) {
    CEngineHandle probe;
    probe.Assign(child);
    std::string text, doc;
    bool shown = true;
    if (probe.MoveTo("HERE CHILD (1 NAME)")) {
      text = probe.GetText();
    } else if (lookUp && probe.MoveTo("HERE CHILD (1 ANCHOR)")) {
      text = probe.GetText();
      doc = FindSectionFile(child);
    } else {
      shown = false;
    }
    if (shown) {
      // On the page starting at 12 the fourth child visited gets key 12 + 1 + 3 = 16.
      const std::string link = "<gnlink key='" + Num(start + 1 + visited) + "' level='1' doc='" +
                               GnEscape(doc) + "' hl='" + Num(IsHighlight(child) ? 1 : 0) + "'>";
      if (grid) {
        // The index stays below 12 because the grid callers pass a page size of 12 and written
        // never exceeds visited.
        const GnCellPosition& at = GnCellPositions[written];
        cells_ += CellStart(at.row, at.column + pageShift_) + link + "<img src='GR" +
                  GnEscape(CNavCursor::ChildImageKey(child)) + "-S'><desc>" + GnEscape(text) +
                  "</desc></gnlink></gncell>";
      } else {
        cells_ += link + "<desc>" + GnEscape(text) + "</desc>";
        AddNestedEntries(child, doc);
        cells_ += "</gnlink>";
      }
      ++written;
    }
    ++visited;
    // The step to the next child comes before the limit test, so a full page knows whether another
    // child follows. With exactly 12 children more ends false and no next-page link is written.
    more = child.MoveTo(std::string("NEXT (1 ") + childName + ")");
    if (!more || (pageSize != 0 && visited >= pageSize)) break;
  }
  if (!grid) {
    cells_ += "</gncell>";
    AddCentreCell("<gncell rowstart='1' colstart='1'>");
    return;
  }
  AddCentreCell(("<gncell rowstart='2' colstart='" + Num(2 + pageShift_) +
                 "' rowspan='2' colspan='2'>").c_str());
  // Positions no entry took still get a cell: five entries leave indexes 5 to 11 to fill.
  for (int free = written; free < 12; ++free)
    cells_ += CellStart(GnCellPositions[free].row, GnCellPositions[free].column + pageShift_) +
              "<noimg></gncell>";
  // Paging links carry level 0, so OnLink leaves the cursor alone and takes only their start: the
  // page at 12 offers 0 and 24.
  if (start > 0)
    cells_ += CellStart(4, 1) + "<gnlink key='0' level='0' start='" + Num(start - 12) +
              "'><img src='GNPREVPAGE'><desc>&GNPREVDESC;</desc></gnlink></gncell>";
  if (more)
    cells_ += CellStart(4, 5 + pageShift_) + "<gnlink key='0' level='0' start='" +
              Num(start + 12) + "'><img src='GNNEXTPAGE'><desc>&GNNEXTDESC;</desc></gnlink></gncell>";
}

// Writes the anchored titles below an entry as links within its link, to any depth. The same doc
// is handed down, so nested links open the entry's file. A title without an anchor is left out
// together with all below it.
void CGraphNavigator::AddNestedEntries(const CEngineHandle& entry, const std::string& doc) {
  CEngineHandle title;
  title.Assign(entry);
  if (!title.MoveTo("HERE CHILD (1 TITLE)")) return;
  // The key is the title's place among its siblings, the number a link descends by.
  int key = 1;
  do {
    CEngineHandle anchor;
    anchor.Assign(title);
    if (anchor.MoveTo("HERE CHILD (1 ANCHOR)")) {
      cells_ += "<gnlink key=" + Num(key) + " level='1' doc='" + GnEscape(doc) + "' hl='" +
                Num(IsHighlight(title) ? 1 : 0) + "'><desc>" + GnEscape(anchor.GetText()) +
                "</desc>";
      AddNestedEntries(title, doc);
      cells_ += "</gnlink>";
    }
    ++key;
  } while (title.MoveTo("HERE NEXT (1 TITLE)"));
}

void CGraphNavigator::AddCentreCell(const char* opening) {
  std::string key = cursor_.ImageKey();
  // A key "0" with model "M1" names the picture "GR0M1-L".
  if (!key.empty() && key[0] == '0') key += model_;
  const std::string& title = cursor_.Title().empty() ? model_ : cursor_.Title();
  cells_ += std::string(opening) + "<gnlink key='0' level='-1'>" +
            (key.empty() ? "" : "<img src='GR" + GnEscape(key) + "-L'>") + "<desc>" +
            GnEscape(title) + "</desc></gnlink></gncell>";
}

// Keys count from the enclosing link's entry, so the outermost link must be followed first. For a
// link with key 2 inside one with key 5, the recursion runs GoChild(5) and then GoChild(2).
void CGraphNavigator::Descend(const CEngineHandle& link) {
  CEngineHandle parent;
  parent.Assign(link);
  if (parent.GoParent() && strcasecmp(parent.GetName().c_str(), "GNLINK") == 0) Descend(parent);
  cursor_.GoChild(IntegerAttribute(link, "key"));
}

VmWord CGraphNavigator::OnLink(VmHWnd, const CEngineHandle& link, VmWord) {
  const int level = IntegerAttribute(link, "level");
  if (level > 0) {
    Descend(link);
  } else if (level < 0) {
    highlight_.Assign(cursor_.Handle());
    cursor_.GoUp();
  }
  const std::string doc = link.GetAttrValue("doc");
  if (!doc.empty()) {
    CEngineHandle desc;
    desc.Assign(link);
    const std::string text = desc.MoveTo("HERE CHILD (1 DESC)") ? desc.GetText() : cursor_.Title();
    // The cursor has already moved to the clicked entry, so InfoTypeOf answers for that entry and
    // not for the page's group.
    if (document_) document_->OpenSectionFile(doc, cursor_.InfoTypeOf(), text);
  } else {
    startIndex_ = static_cast<std::int16_t>(IntegerAttribute(link, "start"));
    if (document_) document_->ShowGraphNavPage();
  }
  if (document_) document_->NavCursor().SetTo(cursor_.Handle());
  return 1;
}

void CGraphNavigator::ShowTip(int x, int y, const std::string& text) {
  if (!tip_) return;
  if (text.empty())
    tip_->Hide();
  else
    tip_->Track(x, y, text);
}

void CGraphNavigator::HideTip() {
  if (tip_) tip_->Hide();
}

int CGraphNavigator::OnQuietProgress(const VmParseRecord*, VmWord) { return 1; }

VmWord CGraphNavigator::OnEngineCursor(VmWord object, VmWord, VmWord a, VmWord, VmWord userData) {
  const auto* request = reinterpret_cast<const VmCursorRequest*>(a);
  auto* navigator = reinterpret_cast<CGraphNavigator*>(userData);
  if (!request || !navigator || request->w != 1 || request->h != 0) return 0;
  // The text stays empty unless a picture inside a link lies under the mouse, and ShowTip hides
  // the tip for an empty text, so moving off a picture removes it.
  std::string text;
  if (request->hitKind == 1) {
    CEngineHandle element;
    element.SetAtPoint(static_cast<VmHWnd>(object), static_cast<int>(request->x),
                       static_cast<int>(request->y));
    if (strcasecmp(element.GetName().c_str(), "IMG") == 0 &&
        element.MoveTo("HERE ANCESTOR (1 GNLINK)") && element.MoveTo("HERE DESCENDANT (1 DESC)"))
      text = element.GetText();
  }
  navigator->ShowTip(static_cast<int>(request->x), static_cast<int>(request->y), text);
  return 0;
}

}  // namespace trevik
