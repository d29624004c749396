// The cells of a re-entry table: every trigger with every reaction, each named
// "<trigger>_<reaction>" for its test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vm::test {

template <typename Reaction>
struct ReentryCell {
  size_t trigger;
  Reaction reaction;
};

template <typename Reaction, size_t N>
std::vector<ReentryCell<Reaction>> AllReentryCells(size_t triggerCount,
                                                   const Reaction (&reactions)[N]) {
  std::vector<ReentryCell<Reaction>> cells;
  for (size_t trigger = 0; trigger < triggerCount; ++trigger)
    for (Reaction reaction : reactions) cells.push_back({trigger, reaction});
  return cells;
}

// The test name of a cell, from the table's trigger names and reaction names.
template <typename Reaction, typename TriggerName, typename ReactionName>
std::string ReentryCellName(const ReentryCell<Reaction>& cell, TriggerName triggerName,
                            ReactionName reactionName) {
  return std::string(triggerName(cell.trigger)) + "_" + reactionName(cell.reaction);
}

}  // namespace vm::test
