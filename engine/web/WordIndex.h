// The words of a whole document as word counting reads them (TextCursor): the text of marks is
// passed over and every start and end of an element separates words as a blank does. Read once,
// in one pass over runs of the text store, and kept with the document, so that word numbers far
// from their place cost a search each instead of a reading of the words before them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sgml/model/SgmlDoc.h"

namespace vm {

class WordIndex final : public SgmlDoc::Derived {
 public:
  struct Word {
    int32_t start;
    int32_t end;
  };

  explicit WordIndex(const SgmlDoc& document);
  // The document's index, read on the first call (8 bytes a word) and kept until the document
  // goes or a merge changes it.
  static const WordIndex& Of(SgmlDoc& document);

  // In text order.
  const std::vector<Word>& Words() const { return words_; }
  // The number (from 0) of the first word starting at or after the position: the first word a
  // reading from there meets. None when a word runs across the position (a reading from there
  // would meet a piece of it), or for a document whose words an index does not hold.
  std::optional<size_t> FirstFrom(int64_t position) const;

 private:
  std::vector<Word> words_;
  // False for a document with text before its root element, where a reading meets no element
  // edges.
  bool whole_ = true;
};

}  // namespace vm
