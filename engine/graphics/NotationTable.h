// The notation table: which graphic format each notation stands for.
//
// Placeholder: no built-in rules until the graphics readers exist.
#pragma once

namespace vm {

class NotationTable {
 public:
  NotationTable() = default;
  NotationTable(const NotationTable&) = delete;
  NotationTable& operator=(const NotationTable&) = delete;
};

}  // namespace vm
