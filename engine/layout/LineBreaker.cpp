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
    auto* first = static_cast<DisplayItem*>(items_.PopFirst());
    if (!first) return;
    LineBox* firstLine = nullptr;
    available_ = AvailableFor(first);
    leading_ = first->Leading();
    StartLine(first);
    firstLine = line_;
    if (!first->CanBreakAfter()) {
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
      if (blockStart || line_->Width() + runWidth > available_) {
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
    lines_.Append(line_);
  }

  void FinishLine() { line_->AddToDescent(leading_); }

  NodeList& items_;
  NodeList& lines_;
  const LineBreakRules& rules_;
  LineBox* line_ = nullptr;
  int available_ = 0;
  int leading_ = 0;
};

}  // namespace

void BreakIntoLines(NodeList& items, NodeList& lines, const LineBreakRules& rules) {
  Breaker(items, lines, rules).Run();
}

LayoutBox* BuildBlockLines(LayoutBox* first, int windowWidth, SgmlDoc* document, NodeList& lines) {
  if (!first) return nullptr;
  if (document) document->Locations().FindFrom(first->Position());
  NodeList items;
  LayoutBox* box = first;
  do {
    box->EmitItems(items);
    box = box->Next();
  } while (box && !box->IsBlockStart());
  LineBreakRules rules;
  rules.width = windowWidth;
  rules.leadingOnLastLine = true;
  BreakIntoLines(items, lines, rules);
  return box;
}

}  // namespace vm
