// CTrevikDoc's history: adding the place shown, telling whether an entry is the document shown,
// showing an entry again and Go Back.
#include <algorithm>
#include <cstdlib>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "TextCase.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"

namespace trevik {

void CTrevikDoc::RegisterHistoryCommands() {
  OnCommand(kIdGoBack, [this](unsigned) { OnGoBack(); });
  OnUpdate(kIdGoBack, [this](vm::afx::CmdUI& ui) { ui.Enable(backAvailable_); });
}

// The title and location come from what pane 3 shows at the time of the call, so the document has
// to be on display before it is added. A nonzero conditionFlag takes the title from the condition
// element.
void CTrevikDoc::AddHistory(const std::string& path, int conditionFlag) {
  CEngineHandle element;
  element.SetViewRoot(PaneWindow(3));
  element.MoveTo("here following (1 " + DtdName(conditionFlag ? "Condition" : "Title") + ")");
  HistoryEntry entry{path, HistoryTitle(element.GetText()), element.GetLocation(), docType_};

  const auto position = static_cast<size_t>(historyPosition_);
  // A new place after Go Back discards the entries ahead: at position 1 of four entries, two
  // remain.
  if (forwardAvailable_ && position < history_.size()) history_.resize(position + 1);
  // A first entry leaves backAvailable_ alone, as there is no earlier place to return to.
  if (history_.empty()) {
    history_.push_back(std::move(entry));
    historyPosition_ = 0;
    return;
  }
  if (history_.back() == entry) return;
  // An older equal entry is removed before the new one is appended, so a place revisited moves to
  // the end and is not listed twice.
  if (auto earlier = std::find(history_.begin(), history_.end(), entry); earlier != history_.end())
    history_.erase(earlier);
  history_.push_back(std::move(entry));
  historyPosition_ = static_cast<int>(history_.size()) - 1;
  backAvailable_ = true;
  forwardAvailable_ = false;
}

std::string CTrevikDoc::GetShownTitle() const {
  CEngineHandle title;
  title.SetViewRoot(PaneWindow(3));
  if (!title.MoveTo("here following (1 TITLE)")) return "";
  return title.GetText();
}

bool CTrevikDoc::IsCurrentEntry(const HistoryEntry& entry) const {
  // The shown title is cut as the entry's was, so a long title still finds its entry.
  return ToLower(entry.file) == ToLower(currentFile_) &&
         ToLower(entry.title) == ToLower(HistoryTitle(GetShownTitle())) && entry.type == docType_;
}

// Finds its place by comparing entries with the document shown, not by trusting historyPosition_.
// With four entries and the last one shown, match is 3 and entry 2 is displayed. A match at 1, or
// none, leads to entry 0 and switches Go Back off.
void CTrevikDoc::OnGoBack() {
  if (!backAvailable_ || history_.empty()) return;
  if (CMainFrame* frame = Frame()) frame->ActivatePane(2);
  CloseWindowView(PaneWindow(2));
  // The newest entry that is the document shown; the oldest is never tested.
  size_t match = 0;
  // The list is known to be non-empty here, so the unsigned start value cannot wrap; with a single
  // entry the loop does not run.
  for (size_t i = history_.size() - 1; i > 0; --i)
    if (IsCurrentEntry(history_[i])) {
      match = i;
      break;
    }
  historyPosition_ = match > 1 ? static_cast<int>(match) - 1 : 0;
  if (historyPosition_ == 0) backAvailable_ = false;
  ShowHistoryEntry();
  forwardAvailable_ = true;
}

void CTrevikDoc::ShowHistoryEntry() {
  if (historyPosition_ < 0 || static_cast<size_t>(historyPosition_) >= history_.size()) return;
  // Copied, so the entry remains valid if a later call changes history_.
  const HistoryEntry entry = history_[static_cast<size_t>(historyPosition_)];
  docType_ = entry.type;
  currentFile_ = entry.file;
  if (!CheckCd()) return;
  const VmHWnd documentPane = PaneWindow(3);
  CEngineHandle doc(LoadDocFile(entry.file, 0, false));
  ShowDocInWindowRaw(documentPane, doc.Get(), 0, 0, 0, 0, 0, displayOptions_);
  CEngineHandle start;
  CEngineHandle position;
  // A specification ignores the stored location and starts at its SPEC element with the first
  // child as position. Other types use the stored location as position and its parent as start.
  if (docType_ == kDocTypeSpecification) {
    start.SetRoot(doc.Get());
    start.MoveTo("here following (1 SPEC)");
    position.Assign(start);
    position.GoFirstChild();
  } else {
    position.SetRoot(doc.Get());
    position.MoveTo(entry.location);
    start.Assign(position);
    start.GoParent();
  }
  ShowDocInWindow(documentPane, doc.Get(), 0, 0, 0, &start, &position, displayOptions_);
  ArrangePanesForType();
  // Here linkText_ holds the ladder that OpenCrossReference saved, not the link's words. It is
  // cleared after one use, found or not, so a later Go Back does not jump to an old link.
  if (!linkText_.empty()) {
    // Back to the link that was followed: two levels above its element.
    CEngineHandle link;
    link.SetRoot(doc.Get());
    if (link.MoveTo(linkText_)) {
      link.GoParent();
      link.GoParent();
      link.ShowInWindow(documentPane);
    }
    linkText_.clear();
  }
  AdjustShownTarget();
  SyncNavigatorCursor("", entry.title);
}

}  // namespace trevik
