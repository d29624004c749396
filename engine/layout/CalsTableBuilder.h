// Building a CALS table: the TGROUPs, COLSPECs and SPANSPECs, sections, rows and entries
// of a table element become one CalsTableBox, each entry's content formatted into its cell.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;
class Formatter;

// COLWIDTH to a fixed part in tenths of a point and a proportional part in tenths of a star.
// A number without a unit counts as inches; "pc" is no unit (picas are "pi"). A value that
// cannot be read, or none, is one star.
void ParseColWidth(const char* text, int32_t* fixed, int32_t* proportional);

// Formats the table element (its style already pushed) into a CalsTableBox added to the
// formatter's output; children before the first TGROUP are formatted as ordinary content
// ahead of it. Answers 1: the element's content is consumed.
int BuildCalsTable(Formatter& formatter, ElemNode* table);

}  // namespace vm
