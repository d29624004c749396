// The coverage check of vmtool boxes --check.
#include "BoxCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/CalsTableBox.h"
#include "layout/DisplayNode.h"
#include "layout/GraphicBox.h"
#include "layout/LayoutBox.h"
#include "layout/MathBoxes.h"
#include "layout/StyleTableBox.h"
#include "layout/TextRunBox.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "style/Format.h"
#include "style/Style.h"
#include "style/StyleSheet.h"

namespace vmtool {

using namespace vm;

namespace {

constexpr uint8_t kNoContent = 0x08;

class Coverage {
 public:
  Coverage(int64_t start, int64_t end)
      : start_(start), counts_(static_cast<size_t>(end > start ? end - start : 0), 0) {}

  void Add(int64_t from, int64_t to) {
    for (int64_t p = std::max(from, start_); p < to && p - start_ < Size(); ++p) ++counts_[p - start_];
  }
  // Positions inside elements without content may be covered any number of times.
  void Excuse(int64_t from, int64_t to) {
    for (int64_t p = std::max(from, start_); p < to && p - start_ < Size(); ++p)
      counts_[p - start_] = 1;
  }
  // Positions inside elements the sheet may hide are covered once (shown) or not at all.
  void AllowUncovered(int64_t from, int64_t to) {
    for (int64_t p = std::max(from, start_); p < to && p - start_ < Size(); ++p) {
      if (counts_[p - start_] == 0) counts_[p - start_] = 1;
    }
  }
  int64_t Size() const { return static_cast<int64_t>(counts_.size()); }
  int Count(int64_t position) const { return counts_[position - start_]; }
  int64_t Start() const { return start_; }

 private:
  int64_t start_;
  std::vector<int> counts_;
};

// Walks the runs in box order, sub-displays where their boxes stand; the first run that goes
// back ends the walk.
class RunWalk {
 public:
  explicit RunWalk(Coverage& coverage) : coverage_(coverage) {}

  std::optional<std::string> Walk(LayoutBox* first) {
    for (LayoutBox* box = first; box; box = box->Next()) {
      if (auto* run = dynamic_cast<TextRunBox*>(box)) {
        ++runs_;
        if (run->Position() < lastEnd_ || run->End() < run->Position()) {
          return "run " + std::to_string(runs_) + " [" + std::to_string(run->Position()) + "," +
                 std::to_string(run->End()) + ") starts before the previous run's end " +
                 std::to_string(lastEnd_);
        }
        lastEnd_ = run->End();
        coverage_.Add(run->Position(), run->End());
      }
      if (auto* graphic = dynamic_cast<GraphicBox*>(box)) {
        if (DisplayNode* node = graphic->SubDisplay()) {
          if (std::optional<std::string> fault = Walk(node->FirstBox())) return fault;
        }
      }
      // A table's cells hold the runs of its entries. A foot written before the body comes
      // after it, so runs are in order only within a cell; the coverage count still finds
      // any text two cells share.
      if (auto* table = dynamic_cast<CalsTableBox*>(box)) {
        for (CalsGrid* grid = table->FirstGrid(); grid; grid = grid->Next()) {
          for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next()) {
            if (std::optional<std::string> fault = WalkCell(cell->FirstBox())) return fault;
          }
        }
      }
      if (auto* table = dynamic_cast<StyleTableBox*>(box)) {
        for (StyleTableCell* cell = table->FirstCell(); cell; cell = cell->Next()) {
          if (std::optional<std::string> fault = WalkCell(cell->FirstBox())) return fault;
        }
      }
      // A math box's parts come in copy order (a radical's index may follow its content).
      if (auto* math = dynamic_cast<MathBox*>(box)) {
        std::optional<std::string> fault;
        math->VisitParts([&](const char*, const MathPartList& part) {
          if (!fault) fault = WalkCell(part.FirstBox());
        });
        if (fault) return fault;
      }
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> WalkCell(LayoutBox* first) {
    const int32_t outer = lastEnd_;
    lastEnd_ = 0;
    std::optional<std::string> fault = Walk(first);
    lastEnd_ = std::max(outer, lastEnd_);
    return fault;
  }

  Coverage& coverage_;
  int runs_ = 0;
  int32_t lastEnd_ = 0;
};

// Whether the element's style, its qualified styles applied, hides it or leaves it to the host.
bool MayBeHidden(StyleSheet* sheet, SgmlDoc& document, ElemNode* element, DisplayNode* display) {
  Style* style = sheet ? sheet->FindStyle(element) : nullptr;
  if (!style) return false;
  std::unique_ptr<StyleFormat> qualified = ApplyQualifiedStyles(*style, &document, element, display);
  const uint8_t visible = (qualified ? qualified.get() : style)->Visible();
  return visible == Format::kVisibleHide || visible == Format::kVisibleQuery;
}

void ExcuseElements(Coverage& coverage, SgmlDoc& document, ElemNode* element, StyleSheet* sheet,
                    DisplayNode* display) {
  // Iterative: documents may nest deeper than the stack likes.
  std::vector<ElemNode*> pending{element};
  while (!pending.empty()) {
    ElemNode* node = pending.back();
    pending.pop_back();
    if (node->Flags() & kNoContent) {
      coverage.Excuse(node->Start(), node->End());
      continue;
    }
    if (MayBeHidden(sheet, document, node, display)) coverage.AllowUncovered(node->Start(), node->End());
    for (ElemNode* child = node->FirstChild(); child; child = child->NextSibling())
      pending.push_back(child);
  }
}

}  // namespace

std::optional<std::string> CheckBoxCoverage(SgmlDoc& document, ElemNode* element,
                                            LayoutBox* first, StyleSheet* sheet,
                                            DisplayNode* display) {
  Coverage coverage(element->Start(), element->End());
  if (std::optional<std::string> fault = RunWalk(coverage).Walk(first)) return fault;
  for (TextMark* mark = document.Marks().First(); mark; mark = mark->NextMark()) {
    switch (mark->Kind()) {
      case TextMark::kLineEnd:
      case TextMark::kTab:
        coverage.Add(mark->Position(), mark->Position() + 1);
        break;
      case TextMark::kNotationRun:
      case TextMark::kEntityRef:
      case TextMark::kContentPi:
        coverage.Add(mark->Position(), mark->End());
        break;
      default:
        break;
    }
  }
  ExcuseElements(coverage, document, element, sheet, display);
  for (int64_t p = coverage.Start(); p < coverage.Start() + coverage.Size(); ++p) {
    if (coverage.Count(p) != 1) {
      return "position " + std::to_string(p) + " covered " + std::to_string(coverage.Count(p)) +
             " times";
    }
  }
  return std::nullopt;
}

}  // namespace vmtool
