// Horizontal rules: two device lines as wide as the line they stand on once it fits them.
// BeforeRuleBox and AfterRuleBox are the rules a style draws above and below an element.
#pragma once

#include "layout/DisplayItem.h"
#include "layout/LayoutBox.h"

namespace vm {

class RuleBox : public LayoutBox {
 public:
  static constexpr int16_t kUnfittedWidth = 31000;
  // Set when the rule emits its item; the line then fits it.
  static constexpr int16_t kEmittedWidth = 30000;

  RuleBox(int32_t position, int16_t thickness, CharFormat* format)
      : LayoutBox(position, format), thickness_(thickness) {}

  int Ascent() override { return 1; }
  int Descent() override { return 1; }
  int Width() override { return ruleWidth_; }
  void FitWidth(int width) override { ruleWidth_ = static_cast<int16_t>(width); }
  void EmitItems(NodeList& items) override;
  void Paint(int x, int y) override;

  int16_t Thickness() const { return thickness_; }

 private:
  int16_t thickness_;
  int16_t ruleWidth_ = kUnfittedWidth;
};

class BeforeRuleBox : public RuleBox {
 public:
  using RuleBox::RuleBox;
  int Ascent() override { return Thickness() + 1; }
  int Descent() override { return 1; }
};

class AfterRuleBox : public RuleBox {
 public:
  using RuleBox::RuleBox;
  int Ascent() override { return 1; }
  int Descent() override { return Thickness() + 1; }
  int IsGenerated() override { return 1; }
};

// A rule's item: it may shrink to a single unit, so a narrow line never pushes it out.
class RuleItem : public DisplayItem {
 public:
  explicit RuleItem(LayoutBox* box) : DisplayItem(box) {}
  int MinWidth() override { return 1; }
};

}  // namespace vm
