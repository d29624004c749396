// CTrevikDoc's positioning: finding the element a link or a search asked for in the document
// shown, reopening the pane at its block, the information type and the pane arrangement for it,
// and the current procedure step with its figure, which follows the technician's scrolling.
#include <cctype>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "SearchHitPlaces.h"
#include "TextCase.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/App.h"

namespace trevik {
namespace {

// Figures are shown with the figure display flags.
constexpr VmWord kFigureFlags = 0x20;

// Builds a query for MoveTo: Following("Title") gives "here following (1 Title)". The search
// starts at the handle's own place, so repeating it walks from match to match.
std::string Following(const std::string& name) { return "here following (1 " + name + ")"; }
std::string Preceding(const std::string& name) { return "here preceding (1 " + name + ")"; }

// The text before the last "(" less the character before it, without trailing blanks. A count
// below 0 gives the empty text.
std::string StripTrailingParenthesis(const std::string& text) {
  // In "COVER (S1)" the parenthesis is at index 6, so the first 5 characters, "COVER", are kept.
  // Text with no parenthesis, or with one at the very start, gives the empty text.
  size_t open = text.rfind('(');
  if (open == std::string::npos || open == 0) return "";
  return TrimRight(text.substr(0, open - 1));
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Element names come from the profile's DTD section, so the code passes keys and never relies on
// the names themselves. A missing entry gives the empty text, which callers that build queries or
// compare names have to allow for.
std::string DtdName(const std::string& key) {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? app->GetProfileString("DTD", key, "") : "";
}

// The result is in upper case because PositionOnTarget compares it with GetName by plain
// inequality. A type that has no table entry falls back on the Title element.
std::string CTrevikDoc::GetTypeElementName() const {
  for (const DocTypeEntry& entry : kDocTypeTable)
    if (entry.type == docType_) return ToUpper(DtdName(entry.key));
  return ToUpper(DtdName("Title"));
}

// The type is reset first, so an element that matches no entry leaves kDocTypeNone, not the type
// of the previous document. The first matching entry wins.
void CTrevikDoc::SetTypeFromElement(const CEngineHandle& element) {
  const std::string name = element.GetName();
  docType_ = kDocTypeNone;
  for (const DocTypeEntry& entry : kDocTypeTable)
    if (SameName(name, DtdName(entry.key))) {
      docType_ = entry.type;
      return;
    }
}

// Unlike SetTypeFromElement this moves the caller's handle, to the ancestor that gave the type.
// Types are tried in table order, so when two typed blocks enclose the element the earlier entry
// wins, even if the other is nearer.
void CTrevikDoc::SetTypeFromAncestor(CEngineHandle* element) {
  docType_ = kDocTypeNone;
  for (const DocTypeEntry& entry : kDocTypeTable) {
    const std::string name = DtdName(entry.key);
    if (!name.empty() && element->MoveTo("here ancestor (1 " + name + ")")) {
      docType_ = entry.type;
      return;
    }
  }
}

// Picks the target in one of four ways, then shows its block, records the history and arranges the
// panes. It returns false only when a section link's block is missing, and then the pane, the
// history and linkText_ are untouched; a label that is not found still returns true.
bool CTrevikDoc::PositionOnTarget(const std::string& path, int procedure, const std::string& label,
                                  int addHistory) {
  CEngineHandle doc;
  doc.SetViewDoc(PaneWindow(3));
  CEngineHandle root;
  root.SetRoot(doc.Get());
  CEngineHandle target;
  int conditionFlag = 0;
  vm::afx::App* app = vm::afx::App::Current();
  const std::string specifications =
      app ? app->LoadString(kIdTextSpecifications).value_or("") : "";

  if (procedure == 0 && label.empty()) {
    // A section link: the block of the current type inside the first applicability block.
    target.Assign(root);
    if (target.MoveTo(Following(DtdName("Applic")))) {
      const std::string wanted = GetTypeElementName();
      // The walk tests the Applic element itself and then its following siblings, and gives up at
      // the last one.
      while (target.GetName() != wanted)
        if (!target.GoNextSibling()) return false;
    } else {
      target.Assign(root);
    }
  } else if (SameName(label, specifications)) {
    target.Assign(root);
    target.MoveTo(Following(DtdName("Specification")));
  } else if (procedure == 1) {
    // An SRO search comes here with an empty label and the number already in linkText_, which
    // FindLabelledTarget then matches against the steps' attribute.
    FindLabelledTarget(doc.Get(), Following(DtdName("Procstep")), label, &target);
  } else {
    // The first pass looks from the block of the current type onwards. If neither a title nor a
    // condition fits, the type is dropped and the second pass searches from the document's root.
    // conditionFlag ends as 1 only when the condition search made the match, and goes into the
    // history entry.
    for (int pass = 0; pass < 2 && !target.IsValid(); ++pass) {
      FindLabelledTarget(doc.Get(), Following(DtdName("Title")), label, &target);
      if (!target.IsValid()) {
        FindLabelledTarget(doc.Get(), Following(DtdName("Condition")), label, &target);
        conditionFlag = 1;
      }
      if (!target.IsValid()) {
        conditionFlag = 0;
        docType_ = kDocTypeNone;
      }
    }
  }
  // ShowTargetBlock sets docType_ from the block it finds, so it must run before
  // ArrangePanesForType, which chooses the layout by that type.
  ShowTargetBlock(&target, &root);
  if (addHistory) AddHistory(path, conditionFlag);
  ArrangePanesForType();
  // The number belongs to this one link; left in place it would be matched by a later search with
  // an empty label.
  linkText_.clear();
  return true;
}

void CTrevikDoc::PositionOnHit(const std::string& path, const VmRangeRecord& hit) {
  const VmHWnd pane = PaneWindow(3);
  CEngineHandle doc;
  doc.SetViewDoc(pane);
  CEngineHandle block;
  if (FindHitBlock(doc.Get(), hit, ProfileBlockNames(), &block)) {
    CEngineHandle typed;
    // A copy is used because SetTypeFromAncestor moves its handle, while block must stay where it
    // is for the display below.
    typed.Assign(block);
    SetTypeFromElement(typed);
    if (docType_ == kDocTypeNone) SetTypeFromAncestor(&typed);
    CEngineHandle root;
    root.SetRoot(doc.Get());
    CEngineHandle heading;
    heading.Assign(block);
    heading.GoFirstChild();
    // The document element's block is the whole document.
    ShowDocInWindow(pane, doc.Get(), 0, 0, 0, block.IsSame(root) ? nullptr : &block, &heading, displayOptions_);
  }
  AddHistory(path, 0);
  ArrangePanesForType();
  linkText_.clear();
  // A procedure shows the figure of the step group the hit lies in.
  CEngineHandle group;
  // This comes after ArrangePanesForType, which selects the document's first step group; the group
  // around the hit then replaces that selection.
  group.SetAtDocPos(doc.Get(), hit.start);
  if (IsProcedureType(docType_) && group.MoveTo("here ancestor (1 " + DtdName("Stepgrp") + ")")) {
    SelectStep(group);
    ShowStepFigure(pane, group);
  }
}

void CTrevikDoc::ScrollHitIntoView(VmHWnd pane, const VmRangeRecord& hit) {
  VmWord first = 0, length = 0;
  if (!CallVmGetVisibleRange(pane, &first, &length)) return;
  // The hit must lie wholly inside the visible range. With 1000 to 1500 visible, a hit of 20 at
  // 1450 stays put, while one at 1490 would end at 1510 and is scrolled to. The line up afterwards
  // leaves some text above it.
  if (first <= hit.start && hit.start + hit.length <= first + length) return;
  CallVmScrollToPos(pane, hit.start);
  ScrollCommand(pane, "lineup", 0);
}

// Leaves result on the matching text element, or invalid when the search runs out. docType_
// decides where the search starts and how the label is read. For some types the label is split
// into a number, stored in linkText_, and a title; an empty label means matching by attribute
// instead of by text.
void CTrevikDoc::FindLabelledTarget(VmHDoc doc, const std::string& query, std::string label,
                                    CEngineHandle* result) {
  result->SetRoot(doc);
  std::string search = query;
  std::string title;
  label = ToUpper(label);
  if (!label.empty()) {
    if (matchListOpen_) {
      // A hit title carries its section before "  :  ": keep what follows it.
      if (size_t colon = label.find(':'); colon != std::string::npos) {
        // The 3 stands for the colon and the two blanks after it. "12-3  :  COVER" has 14
        // characters with the colon at 6, so 5 are kept: "COVER".
        long keep = static_cast<long>(label.size()) - static_cast<long>(colon) - 3;
        label = keep > 0 ? label.substr(label.size() - static_cast<size_t>(keep)) : "";
      }
    }
    const std::string typeStep = Following(GetTypeElementName());
    switch (docType_) {
      case 5:
      case 6:
      case 8:
      case 9:
        result->MoveTo(typeStep);
        break;
      case 3:
      case 4:
      case 7: {
        result->MoveTo(typeStep);
        size_t open = label.rfind('(');
        // A parenthesis followed by a digit or S marks a step number. "COVER (10)" stores "10" in
        // linkText_, keeps "COVER" as the title and clears the label, which switches the loop
        // below to MatchSroAttribute on the Procstep elements. The label is already in upper case,
        // so testing for a capital S is enough.
        if (open != std::string::npos && open + 1 < label.size() &&
            (IsDigit(label[open + 1]) || label[open + 1] == 'S')) {
          size_t close = label.rfind(')');
          linkText_ = close != std::string::npos && close > open
                          ? label.substr(open + 1, close - open - 1)
                          : "";
          search = Following(DtdName("Procstep"));
          title = StripTrailingParenthesis(label);
          label.clear();
        }
        break;
      }
      default: {
        // "Cover (10.2)": the number in parentheses is not part of the title.
        size_t open = label.rfind('(');
        // Exactly two digits and a period are required after the parenthesis: "COVER (10.2)"
        // becomes "COVER", but "COVER (1.2)" is kept whole.
        if (open != std::string::npos && open + 4 < label.size() && IsDigit(label[open + 1]) &&
            IsDigit(label[open + 2]) && label[open + 3] == '.')
          label = open > 0 ? label.substr(0, open - 1) : "";
        break;
      }
    }
  }
  const std::string condition = DtdName("Condition");
  // The name must not be empty, because find reports an empty text as found in every query and
  // each search would then count as a condition search.
  const bool byCondition = !condition.empty() && search.find(condition) != std::string::npos;
  // Each round moves result on to the next candidate, so the walk ends when MoveTo finds no more.
  while (result->IsValid()) {
    if (!result->MoveTo(search)) {
      result->Reset();
      return;
    }
    if (label.empty()) {
      CEngineHandle candidate;
      // MatchSroAttribute moves the handle down to a child even when the title then differs.
      // Working on a copy keeps result on the step, from where the next round goes on.
      candidate.Assign(*result);
      if (MatchSroAttribute(title, &candidate)) {
        *result = std::move(candidate);
        return;
      }
      continue;
    }
    CEngineHandle text;
    text.Assign(*result);
    if (byCondition) {
      text.GoFirstChild();
      // The text of a condition is its first child or, if that is not a Ptxt element, the one
      // after it. The match returned is this text element, not the condition.
      if (!SameName(text.GetName(), DtdName("Ptxt"))) text.GoNextSibling();
    }
    std::string shown = TrimRight(text.GetText());
    if (SameName(shown, label) || ToUpper(shown) == label) {
      *result = std::move(text);
      return;
    }
  }
}

// Compares the step's attribute with linkText_, then the text of its first child with the title;
// an empty title accepts any text. The title has to arrive in upper case. On success the handle is
// left on that first child, which becomes the target.
bool CTrevikDoc::MatchSroAttribute(const std::string& title, CEngineHandle* element) {
  const std::string attribute = ToUpper(DtdName("SroAttrib"));
  std::string value;
  bool found = false;
  for (int i = 0, count = element->GetAttrCount(); i < count; ++i)
    if (!attribute.empty() && element->GetAttrName(i) == attribute) {
      value = element->GetAttrValueAt(i);
      found = true;
    }
  if (!found || value != linkText_) return false;
  element->GoFirstChild();
  return title.empty() || ToUpper(TrimRight(element->GetText())) == title;
}

// Looks among the siblings after Applic for the block that holds the target, and shows it. Both
// handles are moved: root ends on the block, target on the element to display. If no sibling fits,
// the pane and docType_ stay as they were.
void CTrevikDoc::ShowTargetBlock(CEngineHandle* target, CEngineHandle* root) {
  if (!root->MoveTo(Following(DtdName("Applic"))) || !root->GoNextSibling()) return;
  const VmHWnd documentPane = PaneWindow(3);
  do {
    const int relation = root->Compare(*target);
    // In a do-while loop, continue jumps to the condition, so the next sibling is still taken.
    if (relation < 0 || relation > 2) continue;
    SetTypeFromElement(*root);
    CEngineHandle position;
    // Remembers the original target, because target itself is moved up to the enclosing element
    // while the view is to be opened at this place.
    position.Assign(*target);
    if (docType_ == kDocTypeDescriptionAndOperation) {
      target->MoveTo(Preceding(DtdName("Proc")));
    } else if (docType_ == kDocTypeGeneralProcedures) {
      if (!target->MoveTo(Preceding(DtdName("Genprocstep"))))
        target->MoveTo(Preceding(DtdName("Procstep")));
    } else {
      if (relation == 2) target->GoParent();
      // Prevents going up twice. With relation 2 the line above has already moved target, so it
      // differs from position and stays; with relation 1 it is still the same and goes up once.
      // Relation 0 never goes up here, nor does a specification.
      if (docType_ != kDocTypeSpecification && relation != 0 && target->IsSame(position))
        target->GoParent();
      if (SameName(target->GetName(), DtdName("CONDITION"))) target->GoParent();
    }
    CEngineHandle doc;
    doc.SetViewDoc(documentPane);
    ShowDocInWindow(documentPane, doc.Get(), 0, 0, 0, target, &position, displayOptions_);
    position.GoParent();
    position.ShowInWindow(documentPane);
    return;
  } while (root->GoNextSibling());
}

// Reads docType_, so that must be set first. Both branches set fullScreen_, which leaves the two
// navigator commands unchecked and their buttons visible as the way back. Without a frame the step
// and the flag are still set.
void CTrevikDoc::ArrangePanesForType() {
  CMainFrame* frame = Frame();
  if (IsProcedureType(docType_)) {
    if (frame) {
      frame->ShowFigureLayout();
      frame->HideToolbarButton(kIdZoom200, false);
      frame->HideToolbarButton(kIdZoom50, false);
    }
    CEngineHandle doc;
    doc.SetViewDoc(PaneWindow(3));
    CEngineHandle step;
    step.SetRoot(doc.Get());
    if (step.MoveTo(Following(DtdName("Stepgrp")))) SelectStep(step);
    fullScreen_ = true;
  } else {
    if (frame) {
      frame->ShowDocumentOnly(true);
      frame->HideToolbarButton(kIdZoom200, true);
      frame->HideToolbarButton(kIdZoom50, true);
    }
    fullScreen_ = true;
  }
  if (frame) {
    frame->HideToolbarButton(kIdTextNavigator, false);
    frame->HideToolbarButton(kIdGraphicalNavigator, false);
    frame->HideToolbarButton(kIdFullScreen, true);
  }
}

// currentStep_ keeps the element as given, since OnEngineViewChange compares the first visible
// element with it, but the selection covers the whole step group. If the group has no range, the
// old selection stays.
void CTrevikDoc::SelectStep(const CEngineHandle& element) {
  currentStep_.Assign(element);
  CEngineHandle group;
  group.Assign(element);
  MoveToStepGroup(&group);
  VmWord start = 0;
  VmWord length = 0;
  if (group.GetRange(&start, &length)) SelectViewRange(PaneWindow(3), start, length);
}

void CTrevikDoc::MoveToStepGroup(CEngineHandle* element) const {
  const std::string stepGroup = ToUpper(DtdName("Stepgrp"));
  if (element->GetName() != stepGroup) element->MoveTo(Preceding(stepGroup));
}

// Works on the active document and returns 1 on every path. While the match list or the local
// search is open it does nothing, so scrolling there does not replace the marked hits with a step
// selection.
VmWord CTrevikDoc::OnEngineViewChange(VmWord, VmWord, VmWord, VmWord, VmWord) {
  CTrevikDoc* doc = Active();
  if (!doc || !doc->currentDocument_ || doc->matchListOpen_ || doc->localSearch_ ||
      !IsProcedureType(doc->docType_))
    return 1;
  const VmHWnd documentPane = doc->PaneWindow(3);
  CEngineHandle first;
  first.SetFirstVisible(documentPane);
  // Runs on every scroll: nothing more while the step shown is still the first one visible.
  if (first.IsSame(doc->currentStep_)) return 1;
  if (!doc->SyncStepFigure(&first, documentPane, true)) {
    CEngineHandle shown;
    shown.SetViewDoc(documentPane);
    CEngineHandle last;
    last.SetAtDocPos(shown.Get(), shown.GetDocLength() - 1);
    doc->SyncStepFigure(&last, documentPane, false);
  }
  return 1;
}

// Finds the next step group in the given direction and shows its figure if the group belongs to
// the element's step. False means only that the element is itself a step group and nothing was
// changed; true also covers finding no group that way.
bool CTrevikDoc::SyncStepFigure(CEngineHandle* element, VmHWnd view, bool forward) {
  const std::string stepGroup = DtdName("Stepgrp");
  if (SameName(element->GetName(), stepGroup)) return false;
  CEngineHandle step;
  step.Assign(*element);
  if (!element->MoveTo(forward ? Following(stepGroup) : Preceding(stepGroup))) return true;
  // step still stands at the original element, so this climbs to the procedure step around it,
  // trying Procstep before Genprocstep.
  bool found = step.MoveTo("here ancestor (1 " + DtdName("Procstep") + ")") ||
               step.MoveTo("here ancestor (1 " + DtdName("Genprocstep") + ")");
  const int relation = element->Compare(step);
  if (found && (relation == 3 || relation == 4)) {
    SelectStep(*element);
    ShowStepFigure(view, *element);
  } else {
    // The group found is not part of the step being read, so the figure and the selection are
    // removed, lest those of another step stay on screen.
    if (CMainFrame* frame = Frame()) frame->ActivatePane(2);
    CloseWindowView(PaneWindow(2));
    ClearViewSelection(view);
  }
  return true;
}

// Only the group's first child is looked at. The old figure is closed before the test, so a group
// that starts with something other than an illustration leaves the graphics pane empty, while a
// group without children leaves the pane as it was.
void CTrevikDoc::ShowStepFigure(VmHWnd view, const CEngineHandle& stepGroup) {
  CEngineHandle figure;
  figure.Assign(stepGroup);
  if (!figure.GoFirstChild()) return;
  if (CMainFrame* frame = Frame()) frame->ActivatePane(2);
  CloseWindowView(PaneWindow(2));
  if (SameName(figure.GetName(), DtdName("Illus")))
    ShowElementGraphic(view, PaneWindow(2), figure, kFigureFlags);
}

}  // namespace trevik
