// Line breaking.
#include "layout/LineBreaker.h"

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
      std::vector<DisplayItem*> run;
      if (!first->CanBreakAfter()) {
        while (DisplayItem* next = Peek()) {
          if (next->IsBlockStart()) break;
          items_.PopFirst();
          Fit(next);
          run.push_back(next);
          if (next->CanBreakAfter()) break;
        }
      }
      PlaceWrapped(run, 0);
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
      int runWidth = item->Width();
      if (!item->CanBreakAfter()) {
        while (DisplayItem* next = Peek()) {
          if (next->IsBlockStart()) break;
          items_.PopFirst();
          Fit(next);
          run.push_back(next);
          runWidth += next->Width();
          if (next->CanBreakAfter()) break;
        }
      }
      if (rules_.wrapWideRuns && runWidth > available_ && runWidth - run.back()->TrailingBlankWidth() > available_) {
        WrapRun(run, blockStart, item);
        continue;
      }
      if (blockStart || line_->Width() + runWidth > lineAvailable_) {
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

  void PlaceWrapped(const std::vector<DisplayItem*>& run, size_t from) {
    for (size_t i = from; i < run.size(); ++i) {
      DisplayItem* rest = run[i];
      const int room = lineAvailable_ - line_->Width();
      if (rest->Width() <= room) {
        line_->AddItem(rest);
        continue;
      }
      // As much as fits where the line ends (nothing when not even a character does).
      if (DisplayItem* tail = rest->SplitAtWidth(room, false, BlankFrom(room, lineAvailable_))) {
        line_->AddItem(rest);
        rest = tail;
      }
      ContinueWith(rest);
    }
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
