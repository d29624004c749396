// Reading SGML names and keywords through the parser's current name map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sgml/model/SgmlTables.h"

namespace vm {

// The parser's current name map: the upper-case map in SGML mode, the case-keeping map once a
// document has declared itself XML. Names of elements, attributes, declared values and notations
// go through it; keywords never do, so they stay case-blind in both modes.
class SgmlNameReader {
 public:
  SgmlNameReader() = default;

  void SetXmlMode(bool xml) { map_ = xml ? SgmlTables::CaseNameMap() : SgmlTables::UpperNameMap(); }
  bool XmlMode() const { return map_ == SgmlTables::CaseNameMap(); }

  // 256 entries: the byte as it goes into a name, or 0 when the byte ends the name.
  const unsigned char* Map() const { return map_; }

  // Replaces out with the name at the start of text, mapped; answers the bytes it took, 0 when
  // text does not start with a name character.
  size_t ReadName(std::string_view text, std::string& out) const;

  // Maps every name character of text in place; other bytes stay as they are.
  void FoldNames(std::string& text) const;

  // The reserved-name code of the name at the start of text, folded to upper case whatever the
  // mode; used is the name's length. An empty or unknown name answers 0.
  int32_t ReadKeyword(std::string_view text, size_t& used) const;

 private:
  const unsigned char* map_ = SgmlTables::UpperNameMap();
};

}  // namespace vm
