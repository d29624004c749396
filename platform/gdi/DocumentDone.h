// What a printer DC does with its file once EndDoc has given it its name: a printer that hands the
// file on (a print queue) sets a procedure that does so.
#pragma once

#include <functional>
#include <string>

#include "gdi/Gdi.h"

namespace vm::gdi {

// Called with the file's path and the name StartDoc was given; false fails EndDoc.
using DocumentDoneProc = std::function<bool(const std::string& path, const std::string& documentName)>;
// 1 when set, 0 for a DC that is not a printer's.
int SetDocumentDoneProc(HDC dc, DocumentDoneProc proc);

}  // namespace vm::gdi
