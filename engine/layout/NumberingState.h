// Automatic numbering and visibility while a document is walked: the counters of hierarchical
// lists with their current level, the levels at which numbering groups start, and the stack of
// visible/hidden states. The text export and the formatter keep one each.
//
// A counter word holds the number type in its top 3 bits and the count in the low 13 (the
// encoding stored style sheets use), so a count wraps after 8191. Every stack grows with the
// document's depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

class StyleFormat;

class NumberingState {
 public:
  // AUTO-NUMB kinds of a style's numbering byte.
  enum Kind : uint8_t { kNone = 0, kLinear = 1, kHZero = 2, kHBlock = 3, kHItem = 4 };

  NumberingState();

  // Counters back to 0, level 0, one numbering group at level 0, visible.
  void Reset();

  // Counts for the style as its element starts (whether visible or not); a Linear style counts
  // in its own counter word.
  void Push(StyleFormat& style);
  // Undoes Push's level changes as the style's element ends.
  void Pop(const StyleFormat& style);

  // The number written before the element's content: "3. " for a Linear style, "1.2. " for an
  // HItem inside a group; empty for the other kinds and for an HItem at level 0.
  std::string NumberText(const StyleFormat& style) const;

  void PushVisible(bool visible) { visibility_.push_back(visible ? 1 : 0); }
  void PopVisible() {
    if (visibility_.size() > 1) visibility_.pop_back();
  }
  bool Visible() const { return visibility_.back() != 0; }

  int Level() const { return level_; }
  // The level at which the innermost numbering group starts.
  int GroupLevel() const { return groups_.back(); }
  uint16_t CounterAt(int level) const {
    return level >= 0 && static_cast<size_t>(level) < counters_.size() ? counters_[level] : 0;
  }

 private:
  uint16_t& At(int level);

  std::vector<uint16_t> counters_;
  int level_ = 0;
  std::vector<int> groups_;           // entry 0 is level 0
  std::vector<uint8_t> visibility_;   // entry 0 is visible
};

}  // namespace vm
