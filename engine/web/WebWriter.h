// Writing a web as a web file (document type WEB): the declarations of its notations and
// entities, the web name, each document entry with its anchors, and the links.
#pragma once

#include <optional>
#include <string>

namespace vm {

class WebImpl;

// The web file's text; none when it cannot be written so that it reads back (a system
// identifier holding both quote kinds cannot be a literal).
std::optional<std::string> WebFileText(WebImpl& web);

// The empty web file a new web starts as: the document type, the name ("&" and "<" escaped).
std::string NewWebFileText(const char* name);

// The document type definition web files name by default.
inline constexpr const char* kWebPublicId = "-//Merok Information AB//DTD Web v2.00//EN";

}  // namespace vm
