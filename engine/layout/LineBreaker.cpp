// Line breaking.
#include "layout/LineBreaker.h"

#include <climits>
#include <cstddef>
#include <deque>
#include <vector>

#include "layout/DisplayItem.h"
#include "layout/LayoutBox.h"
#include "layout/LineBox.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

namespace {

class Breaker {
 public:
  Breaker(NodeList& items, NodeList& lines, const LineBreakRules& rules)
      : items_(items), lines_(lines), rules_(rules) {}

  void Run() {
    if (rules_.wrapWideRuns) JoinCuts();
    auto* first = static_cast<DisplayItem*>(items_.PopFirst());
    if (!first) return;
    LineBox* firstLine = nullptr;
    available_ = AvailableFor(first);
    leading_ = first->Leading();
    DisplayItem* firstRest = rules_.wrapWideRuns ? CutTo(first, available_) : nullptr;
    StartLine(first);
    firstLine = line_;
    if (rules_.wrapWideRuns) {
      // The first item's run goes through the same cut as any other.
      if (firstRest) ContinueWith(firstRest);
      std::vector<DisplayItem*> run{first};
      if (!first->CanBreakAfter()) {
        while (DisplayItem* next = Peek()) {
          if (next->IsBlockStart()) break;
          items_.PopFirst();
          Fit(next);
          run.push_back(next);
          if (next->CanBreakAfter()) break;
        }
      }
      PlaceWrapped(run, 1);
    } else if (!first->CanBreakAfter()) {
      // The run that must stay with the first item joins its line, fitting or not.
      while (DisplayItem* next = Peek()) {
        if (next->IsBlockStart()) break;
        items_.PopFirst();
        line_->AddItem(next);
        if (next->CanBreakAfter()) break;
      }
    }
    while (auto* item = static_cast<DisplayItem*>(items_.PopFirst())) {
      Fit(item);
      bool blockStart = rules_.blockStartsNewLine && item->IsBlockStart();
      std::vector<DisplayItem*> run{item};
      if (!item->CanBreakAfter()) {
        while (DisplayItem* next = Peek()) {
          if (next->IsBlockStart()) break;
          items_.PopFirst();
          Fit(next);
          run.push_back(next);
          if (next->CanBreakAfter()) break;
        }
      }
      // A table that opens a list item stands on its label's line, not under it.
      if (!blockStart && JoinsLabel(run)) {
        for (DisplayItem* member : run) line_->AddItem(member);
        continue;
      }
      // Tabs take their widths where the run would stand: on a line of its own, then after
      // what the line holds.
      const int runWidth = RunWidth(run, 0);
      if (rules_.wrapWideRuns && runWidth > available_ && runWidth - run.back()->TrailingBlankWidth() > available_) {
        WrapRun(run, blockStart, item);
        continue;
      }
      if (blockStart || line_->Width() + RunWidth(run, line_->Width()) > lineAvailable_) {
        FinishLine();
        if (blockStart) {
          available_ = AvailableFor(item);
          leading_ = item->Leading();
        }
        StartLine(run[0]);
        for (size_t i = 1; i < run.size(); ++i) line_->AddItem(run[i]);
      } else {
        for (DisplayItem* member : run) line_->AddItem(member);
      }
    }
    if (rules_.leadingOnLastLine) line_->AddToDescent(leading_);
    if (rules_.noSpaceBefore) return;
    if (!rules_.spaceBeforeOnBlockStarts) {
      firstLine->AddToAscent(firstLine->FirstItem()->SpaceBefore());
      return;
    }
    for (auto* line = firstLine; line; line = line->Next()) {
      if (line->IsBlockStart()) line->AddToAscent(line->FirstItem()->SpaceBefore());
    }
  }

 private:
  DisplayItem* Peek() const { return static_cast<DisplayItem*>(items_.First()); }

  int AvailableFor(DisplayItem* item) const {
    if (rules_.ignoreIndents) return rules_.width;
    return rules_.width - item->LeftIndent() - item->RightIndent();
  }

  void Fit(DisplayItem* item) const {
    if (rules_.fitEveryItem && item->Width() > available_) item->FitWidth(available_);
  }

  void StartLine(DisplayItem* item) {
    item->SetLineStart();
    line_ = rules_.newLine ? rules_.newLine(item, available_) : new LineBox(item, available_);
    lineAvailable_ = available_;
    lines_.Append(line_);
  }

  void FinishLine() { line_->AddToDescent(leading_); }

  // The run's last item stands on the line after a label: the line and the rest of the run hold
  // nothing of the document's text, only what is generated ahead of it (a list item's number or
  // bullet) and shows, and the item takes the room left (a table does).
  bool JoinsLabel(const std::vector<DisplayItem*>& run) const {
    bool shows = false;
    for (DisplayItem* item = line_->FirstItem(); item; item = item->Next()) {
      if (item->Length() != 0) return false;
      shows = shows || item->Width() > 0;
    }
    int width = line_->Width();
    for (size_t i = 0; i + 1 < run.size(); ++i) {
      if (run[i]->Length() != 0) return false;
      LineBox::PlaceAt(run[i], width);
      width += run[i]->Width();
      shows = shows || run[i]->Width() > 0;
    }
    return shows && run.back()->JoinLabelLine(lineAvailable_ - width);
  }

  // Words cut for an earlier width are whole again before this break.
  void JoinCuts() {
    for (auto* item = static_cast<DisplayItem*>(items_.First()); item;) {
      DisplayItem* next = item->Next();
      if (next && item->JoinCut(next)) {
        items_.Remove(next);
        delete next;
        continue;
      }
      item = next;
    }
  }

  // A run wider than a line: it begins on the current line as far as it fits there (a block
  // start begins a line of its own), and every line it goes on to is a continuation line.
  void WrapRun(std::vector<DisplayItem*>& run, bool blockStart, DisplayItem* item) {
    if (!blockStart) {
      PlaceWrapped(run, 0);
      return;
    }
    FinishLine();
    available_ = AvailableFor(item);
    leading_ = item->Leading();
    DisplayItem* rest = CutTo(run[0], available_);
    StartLine(run[0]);
    if (rest) ContinueWith(rest);
    PlaceWrapped(run, 1);
  }

  // The run's width from x on, each tab taking its width there.
  static int RunWidth(const std::vector<DisplayItem*>& run, int x) {
    int width = 0;
    for (DisplayItem* item : run) {
      LineBox::PlaceAt(item, x + width);
      width += item->Width();
    }
    return width;
  }

  // Places the run from `from` on; where a line is full, the run goes on to continuation lines.
  // The cut goes after the last blank of the line's last quarter whichever of the run's items
  // holds it (a tab is all blank), else inside the item that passes the line's end. Blanks that
  // end an item may pass the edge.
  void PlaceWrapped(const std::vector<DisplayItem*>& run, size_t from) {
    std::deque<DisplayItem*> pending(run.begin() + static_cast<std::ptrdiff_t>(from), run.end());
    // The run's first item on the current line (the line's last when the run began before).
    DisplayItem* runStart = from > 0 ? line_->LastItem() : nullptr;
    while (!pending.empty()) {
      DisplayItem* item = pending.front();
      pending.pop_front();
      line_->PlaceAtEnd(item);
      const int x = line_->Width();
      const int room = lineAvailable_ - x;
      if (item->Width() - item->TrailingBlankWidth() <= room) {
        line_->AddItem(item);
        if (!runStart) runStart = item;
        continue;
      }
      const int quarter = lineAvailable_ - lineAvailable_ / 4;
      std::vector<DisplayItem*> moved;
      if (DisplayItem* tail = item->SplitAtBlank(room, quarter - x)) {
        line_->AddItem(item);
        moved.push_back(tail);
      } else if (CutBehind(runStart, quarter, moved)) {
        moved.push_back(item);
      } else if (DisplayItem* piece = item->SplitAtWidth(room, false, INT_MAX)) {
        // As much as fits where the line ends (nothing when not even a character does).
        line_->AddItem(item);
        moved.push_back(piece);
      } else {
        moved.push_back(item);
      }
      pending.insert(pending.begin(), moved.begin() + 1, moved.end());
      ContinueWith(moved.front());
      runStart = line_->LastItem();
    }
  }

  // Cuts the current line after the last blank that starts in its last quarter (at `quarter` or
  // beyond) and that one of the run's items on it holds, from `first` on; what follows the cut
  // goes to `moved`, in order. False when no such blank is there.
  bool CutBehind(DisplayItem* first, int quarter, std::vector<DisplayItem*>& moved) {
    if (!first) return false;
    int right = line_->Width();
    for (DisplayItem* item = line_->LastItem(); item && right > quarter; item = item->Prev()) {
      const int left = right - item->Width();
      const int trailing = item->TrailingBlankWidth();
      DisplayItem* tail = nullptr;
      if ((trailing > 0 && right - trailing >= quarter) || (tail = item->SplitAtBlank(item->Width(), quarter - left))) {
        NodeList after;
        line_->TakeItemsAfter(item, after);
        if (tail) moved.push_back(tail);
        while (auto* next = static_cast<DisplayItem*>(after.PopFirst())) moved.push_back(next);
        return true;
      }
      if (item == first) break;
      right = left;
    }
    return false;
  }

  // Cuts the item to the width (at least one character stays); answers the rest, none when it
  // fitted or cannot be cut.
  static DisplayItem* CutTo(DisplayItem* item, int width) {
    return WiderThan(item, width) ? item->SplitAtWidth(width, true, BlankFrom(width, width)) : nullptr;
  }

  // Blanks that end an item may pass the line's edge: only a word the line cannot hold is cut.
  static bool WiderThan(DisplayItem* item, int width) {
    return item->Width() > width && item->Width() - item->TrailingBlankWidth() > width;
  }

  // A cut goes to a blank in the last quarter of the line: from the left of an item that has
  // `room` left of a line `available` wide, where that quarter begins.
  static int BlankFrom(int room, int available) { return room - available / 4; }

  // The item on continuation lines of its own, cut to their width. What cannot be cut (a table,
  // a picture) begins a line of its own as it would without wrapping, and is fitted there.
  void ContinueWith(DisplayItem* item) {
    const int width = available_ - rules_.continuationIndent;
    while (item) {
      DisplayItem* rest = CutTo(item, width);
      if (!rest && WiderThan(item, width)) {
        FinishLine();
        StartLine(item);
        return;
      }
      StartContinuation(item, width);
      item = rest;
    }
  }

  void StartContinuation(DisplayItem* item, int available) {
    FinishLine();
    line_ = rules_.newContinuationLine ? rules_.newContinuationLine(item, available) : new LineBox(item, available);
    lineAvailable_ = available;
    lines_.Append(line_);
  }

  NodeList& items_;
  NodeList& lines_;
  const LineBreakRules& rules_;
  LineBox* line_ = nullptr;
  int available_ = 0;
  int lineAvailable_ = 0;
  int leading_ = 0;
};

}  // namespace

LineBreakRules WrapRules(int indent) {
  LineBreakRules rules;
  rules.wrapWideRuns = true;
  rules.continuationIndent = indent;
  rules.newContinuationLine = [indent](DisplayItem* item, int available) {
    return new ContinuationLineBox(item, available, indent);
  };
  return rules;
}

void BreakIntoLines(NodeList& items, NodeList& lines, const LineBreakRules& rules) {
  Breaker(items, lines, rules).Run();
}

LayoutBox* BuildBlockLines(LayoutBox* first, int windowWidth, SgmlDoc* document, NodeList& lines) {
  return BuildBlockLines(first, windowWidth, document, lines, LineBreakRules{});
}

LayoutBox* BuildBlockLines(LayoutBox* first, int windowWidth, SgmlDoc* document, NodeList& lines,
                           const LineBreakRules& wrap) {
  if (!first) return nullptr;
  if (document) document->Locations().FindFrom(first->Position());
  NodeList items;
  LayoutBox* box = first;
  do {
    box->EmitItems(items);
    box = box->Next();
  } while (box && !box->IsBlockStart());
  LineBreakRules rules = wrap;
  rules.width = windowWidth;
  rules.leadingOnLastLine = true;
  BreakIntoLines(items, lines, rules);
  return box;
}

}  // namespace vm
