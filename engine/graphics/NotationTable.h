// The notation table: which graphic format each notation stands for, and the format keys that
// widget names stand for (one record per name, made on first use, kept while the table lives).
//
// No built-in notation rules until the graphics readers exist.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "layout/FormatKey.h"

namespace vm {

class NotationTable {
 public:
  NotationTable();
  ~NotationTable();
  NotationTable(const NotationTable&) = delete;
  NotationTable& operator=(const NotationTable&) = delete;

  // The key of the name; the same record for the same name, whose text is the name.
  const FormatKey* InternFormat(const char* name);

 private:
  class NamedFormat;
  std::map<std::string, std::unique_ptr<NamedFormat>, std::less<>> formats_;
};

}  // namespace vm
