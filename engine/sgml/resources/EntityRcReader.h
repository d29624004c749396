// The reader of ENTITYRC statements into an EntityRc.
#pragma once

#include <string>

#include "core/KeywordTable.h"
#include "sgml/resources/ResTokenizer.h"

namespace vm {

class EntityRc;
class InStream;
struct DocTypeEntry;

// Statements: PUBLIC id (the current entry), STYLESPEC name file, NAVIGATOR name file,
// DOCTITLE path, VERBATIM names, ENTITYRC path. Words are upper-cased, so keywords are
// case-blind; any other token where a statement begins is skipped. Inside double-quoted literals
// "&Q;" stands for a double quote and "&A;" for an ampersand, as the writer puts them.
class EntityRcReader {
 public:
  EntityRcReader(EntityRc& file, InStream& input);

  // Reads to the end; false (message 14 shown) when reading stopped at a syntax error or a
  // missing operand. What was read before stays.
  bool Run();
  // What kept the file from being read as written; empty when nothing did.
  const std::string& Problem() const { return tokens_.Problem(); }

 private:
  // The next token as an operand; false (error set) at the end of input.
  bool Operand(std::string& text);
  void Public();
  void Association(int kind);
  void Text(bool title);
  void Include();

  EntityRc& file_;
  KeywordTable keywords_;
  ResTokenizer tokens_;
  // The file that receives entries: this one, none after an include, then the anonymous file
  // linked after that include.
  EntityRc* receiving_;
  DocTypeEntry* current_ = nullptr;
};

}  // namespace vm
