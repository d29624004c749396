// The canonical form of public identifiers, in which they are stored and compared.
#pragma once

#include <string>

namespace vm {

// Upper case through the character table's map; separators (bytes 0 to 32) dropped at both ends
// and every run of them between other bytes made one blank. Works in place on a NUL-terminated
// text of any length; answers text.
char* ExtIdNormalize(char* text);
void ExtIdNormalize(std::string& text);
std::string ExtIdNormalized(const char* text);

}  // namespace vm
