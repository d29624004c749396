// Writing a web as a web file (document type WEB): the declarations of its notations and
// entities, the web name, each document entry with its anchors, and the links.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

class WebImpl;

// The web file's text; none when it cannot be written so that it reads back (a system
// identifier holding both quote kinds cannot be a literal).
std::optional<std::string> WebFileText(WebImpl& web);

// The empty web file a new web starts as: the document type, the name ("&" and "<" escaped).
std::string NewWebFileText(const char* name);

// A name or note as a web file keeps it: CR dropped (line ends are LF, as the writer writes
// them). None when it holds a byte no web file gives back: 0x01, the blank the reader keeps
// from collapsing, and 0x1A, which reads as a blank.
std::optional<std::string> WebFileKeeps(std::string_view text);

// The document type definition web files name by default.
inline constexpr const char* kWebPublicId = "-//Merok Information AB//DTD Web v2.00//EN";

}  // namespace vm
