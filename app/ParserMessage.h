// Parse messages shown to the user while a document loads, and the wrapper document through
// which one figure is printed.
#pragma once

#include <optional>
#include <string>

#include "api/Vellumat.h"

namespace trevik {

// The parse message text of a number (0-53) with its argument; "" for any other number.
std::string ParseMessageText(VmWord number, const char* argument);

// The progress procedure of LoadDocFile (user data: the owner window). Shows messages in a box;
// answers 0 (stop the parse) only when a warning is cancelled.
int OnParserMessage(const VmParseRecord* record, VmWord ownerWindow);

// The wrapper text for a figure: its public identifier when it has one, the folder of the
// document's storage name (up to the last separator) with the figure's system identifier, and
// its notation. Each literal is quoted with the quote it does not contain; none when one contains
// both.
std::optional<std::string> GraphicWrapperText(const std::string& documentStorageName,
                                              const std::string& publicId,
                                              const std::string& systemId,
                                              const std::string& notation);

// The wrapper for the figure shown in the graphic window, below the folder of the document shown
// in the document window; false (text untouched) when the window shows no figure or it cannot be
// quoted.
bool BuildGraphicWrapper(VmHWnd docWindow, VmHWnd graphicWindow, std::string* text);

}  // namespace trevik
