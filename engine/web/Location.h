// Addressing a place of a document without changing it: an element (by ID, else the root), a
// tree path of position numbers below it (text gaps count as positions) and a run of
// blank-separated words from the start of the place the path reached, with character trims.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "web/DocRange.h"

namespace vm {

// A description of a text range, as a new anchor's location stores it. Positions are 32-bit: a
// paragraph of 70,000 words or an element of 70,000 children must not wrap.
struct RangeDesc {
  // The ID of the element the path starts at; empty for the root element.
  std::string id;
  // Position numbers, the first (1) for the element itself; empty without a tree path.
  std::vector<int32_t> markers;
  // 0: no word run.
  int32_t firstToken = 0;
  int32_t tokenCount = 0;
  int32_t narrowStart = 0;
  int32_t narrowEnd = 0;
};

class ExtId;
class NameSet;

// A description holds at most this many markers; deeper places go on with a word run.
constexpr size_t kMaxMarkers = 50;

// The node's number among its parent's places: the leading text gap is 1, and a gap before a
// sibling takes a number of its own.
int TreePositionNumber(const ElemNode* node);

// None when no element holds the start.
std::optional<RangeDesc> DescribeRange(const SgmlDoc& document, int64_t start, int64_t end);

// Moves the range to the place the markers address from its node; false when they leave the
// tree or the range is not exactly its node's (but the single marker 1 leaves any range as it
// is).
bool ApplyTreeLoc(const std::vector<int32_t>& markers, DocRange& range);

// Narrows the range to words first .. first + count - 1 counted from its start (count 0 is one
// word); false when the first word lies beyond the document's text. A number past the
// characters left fails without reading; a run that ends far from the place is found in the
// document's word index (WordIndex), read once, so that a web of many anchors, or of numbers near
// or past the end of a long element, costs one reading of the document and a search per anchor.
bool ApplyDataLoc(int32_t first, int32_t count, DocRange& range);

struct DataLoc {
  int32_t first = 1;
  int32_t count = 1;
  int32_t narrowStart = 0;
  int32_t narrowEnd = 0;
};
// The words from `from` that cover [start, end), and the characters to trim at both ends.
DataLoc CountDataLoc(const SgmlDoc& document, int64_t from, int64_t start, int64_t end);

// The range a description gives in the document: its element, path and words, then the trims;
// a length below 1 becomes 1. False when the ID is missing or the path or words do not resolve.
bool ResolveRangeDesc(SgmlDoc* document, const RangeDesc& desc, int64_t* start, int64_t* length);

// The words of the element's text (separator characters end them; pieces of at most 99
// characters), upper-cased when `fold` is set and the document's names are case-blind, added to
// the set (each once).
void SplitContentWords(const SgmlDoc& document, const ElemNode& element, NameSet& words, bool fold);
// The decimal numbers of the element's text, at most 50.
std::vector<int32_t> SplitContentNumbers(const SgmlDoc& document, const ElemNode& element);

// The entity a NAMELOC element of a web document names (the first NMLIST that names one), with
// the element ID it names inside it when the NMLIST is of type ELEMENT; none when no NMLIST
// names an entity with an external identifier.
ExtId* ResolveNameLoc(SgmlDoc& web, const ElemNode& nameLoc, std::string* elementName);

// The first two numbers of the element's text: (first, 0) when there is only one, (0, 0) when
// there are none.
struct DimList {
  int32_t first = 0;
  int32_t count = 0;
};
DimList ReadDimList(const SgmlDoc& document, const ElemNode& element);

}  // namespace vm
