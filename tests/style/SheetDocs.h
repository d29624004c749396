// Style-sheet and navigator documents parsed in memory through the project's catalog, with the
// parser's messages kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/Catalog.h"

namespace vm::test {

// The project's catalog in the source tree.
inline const std::string kProjectCatalog = VM_DATA_DIR "/catalog/catalog";

class ParsedSheetDoc {
 public:
  // The text stays the object's; it is parsed at once.
  explicit ParsedSheetDoc(std::string text, const std::string& catalog = kProjectCatalog);
  ~ParsedSheetDoc();

  SgmlDoc* Doc() const;
  HostSgmlParser& Parser() const { return *parser_; }
  // "E<n>" or "W<n>" for each parser message, with its text.
  const std::vector<std::string>& Messages() const { return messages_; }
  bool HasMessage(int number) const;
  bool HasError() const;

 private:
  static int Procedure(const VmParseRecord* record, VmWord user);

  std::string text_;
  std::unique_ptr<Catalog> catalog_;
  std::unique_ptr<HostSgmlParser> parser_;
  std::vector<std::string> messages_;
  std::vector<int> numbers_;
  bool error_ = false;
};

std::string ReadFileText(const std::string& path);

}  // namespace vm::test
