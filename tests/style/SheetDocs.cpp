// Parsing documents in memory through the project's catalog.
#include "SheetDocs.h"

#include <fstream>
#include <sstream>

#include "sgml/parser/ParseMessages.h"
#include "sgml/resources/MemInStream.h"

namespace vm::test {

// Parses a text held in memory and keeps what the parser reports. The text moves into a member
// first because the input stream is given a pointer into it. Parsing runs inside the constructor,
// and Procedure gets the object back through the user word.
ParsedSheetDoc::ParsedSheetDoc(std::string text, const std::string& catalog)
    : text_(std::move(text)), catalog_(std::make_unique<Catalog>(catalog.c_str())) {
  parser_ = std::make_unique<HostSgmlParser>(&ParsedSheetDoc::Procedure,
                                             reinterpret_cast<VmWord>(this), catalog_.get(),
                                             nullptr, nullptr, nullptr);
  parser_->ParseDocStream(std::make_unique<MemInStream>(text_.data(), text_.size()), false);
}

ParsedSheetDoc::~ParsedSheetDoc() = default;

SgmlDoc* ParsedSheetDoc::Doc() const { return parser_->Document(); }

int ParsedSheetDoc::Procedure(const VmParseRecord* record, VmWord user) {
  auto* self = reinterpret_cast<ParsedSheetDoc*>(user);
  // Progress records are dropped before anything is stored, so they never count as messages.
  if (record->number == HostSgmlParser::kProgress) return 1;
  int number = static_cast<int>(record->number);
  self->numbers_.push_back(number);
  // Severity 0 is a warning: it is listed with W but leaves the error flag alone.
  if (record->severity) self->error_ = true;
  self->messages_.push_back(
      std::string(record->severity ? "E" : "W") + std::to_string(number) + " " +
      ParseMessageText(number, reinterpret_cast<const char*>(record->text)));
  return 1;
}

bool ParsedSheetDoc::HasMessage(int number) const {
  for (int n : numbers_)
    if (n == number) return true;
  return false;
}

bool ParsedSheetDoc::HasError() const { return error_; }

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vm::test
