// The one way a font's face is chosen, so the screen and the printer agree.
#pragma once

#include <string>

namespace vm {

// The family to open for a face: the installed family of that name; else the SETUP font map's
// replacement (installed, else through the alias table); else the alias table; else the fallback
// face (installed, else through the alias table); else the font system's best sans-serif, so text
// always draws.
std::string ResolveFace(const char* face, int codePage, const char* fallbackFace);

}  // namespace vm
