// Paper that cannot hold a table's columns even shrunk: what the reader is told of the columns
// left off.
#pragma once

#include <string>

namespace vm {

class ElemNode;
class TableBox;

// Says once per print job that the table lost `columns` (engine message 69, and the job's list
// of cut tables): the table is named by its TITLE child's text, else by its page and the text of
// `firstCell`. Nothing when `columns` is empty.
void ReportTableColumnsLost(TableBox* box, ElemNode* firstCell, const std::string& columns);

// "column 40 of 40" or "columns 31 to 40 of 40" (1-based) for the columns from `first` (0-based)
// on of `count`.
std::string ColumnsLostText(int first, int count);

}  // namespace vm
