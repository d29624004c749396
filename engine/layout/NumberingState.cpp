// Numbering and visibility state.
#include "layout/NumberingState.h"

#include "style/CounterFormat.h"
#include "style/StyleFormat.h"

namespace vm {

namespace {

// Keeps list counters in step with a walk of the document: Push counts as an element starts,
// NumberText reads the result, and Pop takes back the level change as the element ends. Linear
// styles count in the style itself, hierarchical lists in counters_, where the current item's
// counter sits one below level_.
constexpr uint16_t kTypeBits = 0xE000;
constexpr uint16_t kCountBits = 0x1FFF;

uint16_t TypeBits(const StyleFormat& style) {
  return static_cast<uint16_t>((style.NumberType() & 7) << 13);
}

uint16_t CountUp(uint16_t word) {
  // Only the low 13 bits count up, so a full count wraps without touching the type: 0x3FFF becomes
  // 0x2000.
  return static_cast<uint16_t>((word & kTypeBits) | ((word + 1) & kCountBits));
}

}  // namespace

NumberingState::NumberingState() { Reset(); }

void NumberingState::Reset() {
  counters_.assign(8, 0);
  level_ = 0;
  groups_.assign(1, 0);
  visibility_.assign(1, 1);
}

uint16_t& NumberingState::At(int level) {
  if (level < 0) level = 0;
  // Growing may move the vector, so a reference from an earlier At call must not be used after
  // another one.
  if (static_cast<size_t>(level) >= counters_.size()) counters_.resize(level * 2 + 2, 0);
  return counters_[level];
}

void NumberingState::Push(StyleFormat& style) {
  switch (style.AutoNumber()) {
    case kLinear:
      style.SetCounter(CountUp(static_cast<uint16_t>((style.Counter() & kCountBits) |
                                                     TypeBits(style))));
      break;
    case kHZero:
      ++level_;
      At(level_) = TypeBits(style);
      groups_.push_back(level_);
      ++level_;
      At(level_) = 0;
      At(level_ + 1) = 0;
      break;
    case kHBlock: {
      uint16_t& counter = At(level_);
      // The count is kept, so a second block in the same item goes on numbering; Pop of the
      // enclosing HItem clears it.
      counter = static_cast<uint16_t>((counter & kCountBits) | TypeBits(style));
      ++level_;
      At(level_) = 0;
      At(level_ + 1) = 0;
      break;
    }
    case kHItem:
      if (level_ != 0) At(level_ - 1) = CountUp(At(level_ - 1));
      break;
    default:
      break;
  }
}

void NumberingState::Pop(const StyleFormat& style) {
  switch (style.AutoNumber()) {
    case kHZero:
      level_ = groups_.back() - 1;
      if (groups_.size() > 1) groups_.pop_back();
      break;
    case kHBlock:
      if (level_ > 0) --level_;
      break;
    case kHItem:
      At(level_) = 0;
      break;
    default:
      break;
  }
  if (level_ < 0) level_ = 0;
}

std::string NumberingState::NumberText(const StyleFormat& style) const {
  std::string text;
  if (style.AutoNumber() == kLinear) {
    text = FormatCounter(style.Counter());
    text += ". ";
  } else if (style.AutoNumber() == kHItem && level_ > 0) {
    // After an HZero at level 0 the group starts at 1 and level_ is 2, so an item shows one
    // number; an HBlock inside it adds a second.
    for (int level = groups_.back(); level < level_; ++level) {
      text += FormatCounter(CounterAt(level));
      text += '.';
    }
    text += ' ';
  }
  return text;
}

}  // namespace vm
