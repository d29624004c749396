// Generated text: the templates of BEFORE and AFTER parts and of launch commands, expanded into a
// display text of at most 255 characters. Icons, host texts, page numbers and page counts stay
// in the text as ESC-delimited sequences for the flow objects to fill in:
//   ESC I name ESC, ESC G key ESC, ESC N style ESC, ESC M style ESC.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sgml/model/AttrValue.h"

namespace vm {

class AttrDefSet;
class Dictionary;
class ElemNode;

inline constexpr char kGenTextEsc = 27;
// The longest expansion; the plain characters of a template stop at kGenTextPlainLimit.
inline constexpr size_t kGenTextMax = 255;
inline constexpr size_t kGenTextPlainLimit = 250;
// Escape names, argument paths and comparison values keep this many characters; the rest are
// skipped.
inline constexpr size_t kEscapePartMax = 127;

// Expands the template for the current element (none for an entity reference) and its holder
// (the parent, or the element holding the reference), reading attributes from the values and
// definitions given (the element's, or the entity's data attributes and its notation's
// definitions). Further escape names are looked up in the dictionary when there is one.
std::string GenTextExpand(std::string_view templateText, ElemNode* current, ElemNode* holder,
                          const AttrValue* const* values, const AttrDefSet* defs,
                          const Dictionary* dictionary);

// The value of an attribute path ("par/next/ID"): steps par, prev, next and child (case-blind)
// from (current, holder), then the attribute by name (case-blind): specified, else its default.
// None when a step is unknown or finds nothing.
const char* AttrByPath(ElemNode* current, ElemNode* holder, std::string_view path,
                       const AttrValue* const* values, const AttrDefSet* defs);

// An escape's argument "( path [= value] )" at the start of text (after blanks). Answers the
// position after ")" with the path and the comparison value (empty for none), or none.
std::optional<size_t> ParseEscapeArg(std::string_view text, std::string& path,
                                     std::string& value);

// Appends the text when the result stays below kGenTextMax characters; otherwise fills the
// output to kGenTextMax - 1 with what fits, pads it to kGenTextMax and sets truncated, so that
// the expansion ends there with "...".
void AppendCapped(std::string& output, std::string_view text, bool& truncated);

}  // namespace vm
